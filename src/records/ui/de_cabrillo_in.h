#pragma once
// "Summary Sheet Information": what the submission file needs beyond the log
// (category, power, mode, operators, name, address, e-mail, club, soapbox,
// bonus points), and the command that writes the file.

#include "records/submission.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pal {

class Session;

class DECabrilloIn : public QDialog {
    Q_OBJECT
public:
    // Lays the dialog out, computes the bonus boxes from the log and fills
    // the name and address remembered from the last submission. `mults` are
    // the logging window's multipliers at the time it opens the dialog.
    DECabrilloIn(Session &session, const MultiplierCounts &mults, QWidget *parent = nullptr);

    // The answers as the dialog shows them now.
    SummarySheet sheet() const;

    // "Write Cabrillo File".
    SubmissionResult Command4_Click();
    // "Done".
    void Command3_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRadioButton *option(const char *name, const QString &caption, QWidget *parent, double left, double top,
                         double width);
    QLineEdit *textBox(const char *name, double left, double top, double width);

    Session &m_session;
    MultiplierCounts m_mults;

    QRadioButton *m_singleOp = nullptr, *m_multiOp = nullptr, *m_multiMulti = nullptr, *m_mobile = nullptr;
    QRadioButton *m_high = nullptr, *m_low = nullptr, *m_qrp = nullptr;
    QRadioButton *m_cw = nullptr, *m_ssb = nullptr, *m_mixed = nullptr;
    QLineEdit *m_stationBonus = nullptr; // Text4
    QLineEdit *m_countyBonus = nullptr;  // Text3
    QLineEdit *m_operators = nullptr;    // Text1
    QLineEdit *m_name = nullptr, *m_address1 = nullptr, *m_address2 = nullptr, *m_email = nullptr,
              *m_club = nullptr;
    QLineEdit *m_soapbox = nullptr;      // Text11
    QCheckBox *m_abbreviations = nullptr;
    QPushButton *m_write = nullptr;
    QPushButton *m_done = nullptr;
};

// The "&Write Submission File" menu command: shows the summary sheet modally
// over `parent` and discards it when it closes.
void ShowSummarySheet(Session &session, const MultiplierCounts &mults, QWidget *parent);

} // namespace pal
