#pragma once
// The multiplier colour dialog: the text colours of the in-state window's
// state and province grid for a multiplier worked and one still to work.

#include <QColor>
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace pal {

class Dialogs;
class Session;
struct QsoPrefs;

// The platform's colour numbers keep red in the lowest byte.
QColor colorFromNumber(quint32 number);

class MultiplierColorDialog : public QDialog {
    Q_OBJECT
public:
    // Changes WorkedColor and RemainingColor of `prefs` as the operator
    // chooses; saves nothing.
    MultiplierColorDialog(QsoPrefs &prefs, Dialogs &dialogs, QWidget *parent = nullptr);

    void chooseWorked();
    void chooseRemaining();

    QLabel *workedLabel() const { return m_workedLabel; }
    QLabel *remainingLabel() const { return m_remainingLabel; }
    QPushButton *workedButton() const { return m_workedButton; }
    QPushButton *remainingButton() const { return m_remainingButton; }
    QPushButton *doneButton() const { return m_done; }

private:
    // Offers the colour dialog from the current colour; Cancel keeps it.
    void choose(qint32 &color, QLabel *label);

    QsoPrefs &m_prefs;
    Dialogs &m_dialogs;
    QLabel *m_workedLabel;
    QLabel *m_remainingLabel;
    QPushButton *m_workedButton;
    QPushButton *m_remainingButton;
    QPushButton *m_done;
};

// The Colors menu command of the in-state window: shows the dialog modally;
// when it closes (Done or the close box), saves QSOpref.txt and runs
// `recount`, which redraws the grid in the new colours.
void ShowMultiplierColors(Session &session, QWidget *parent, const std::function<void()> &recount);

} // namespace pal
