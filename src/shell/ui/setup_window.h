#pragma once
// The station setup window, the second window of every run: the operator
// reviews the station data, says whether the station is in Kestmark and
// whether it is a rover, and Done saves everything and hands over to the
// logging window that suits the station.

#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pal {

class Session;

// Key filters of the setup window's fields; the key code is changed in place,
// 0 drops the key. Cap3 capitalises a to z (as KeyToUpper); NumBerr lets
// Backspace, "-", ".", "/" and the digits through.
void Cap3(int &keyAscii);
void NumBerr(int &keyAscii);

class StationSetupWindow : public QWidget {
    Q_OBJECT
public:
    // The captions of the state entries, four columns top to bottom.
    static const QStringList StateCaptions;
    // The entries that can be chosen; the rest are greyed.
    static const QStringList EnabledStates;
    static constexpr int TimeFieldMaxLength = 7;

    explicit StationSetupWindow(Session &session, QWidget *parent = nullptr);

    // Scales the window, reads the settings, the tables and the keyer
    // settings, and fills the fields. Each file is read on its own: one that
    // is missing or bad is reported and the others are still read. Runs once,
    // before the window is shown.
    void load();

    // The Done button: stores the fields, saves QSOpref.txt and the shared
    // preferences, closes the window and reports completed().
    void done();
    bool isDone() const { return m_done; }

    // Fields, labels and options (the left column top to bottom, then the
    // hidden fields).
    QLineEdit *Text1;  // call
    QLineEdit *Text5;  // state / province
    QLineEdit *Text8;  // county
    QLineEdit *Text6;  // hours added for UTC
    QLineEdit *Text2;  // country
    QLineEdit *Text3;  // longitude
    QLineEdit *Text4;  // latitude
    QLineEdit *Text7;  // continent
    QLineEdit *Text9;  // ARRL section
    QLineEdit *Text10; // name (hidden)
    QLineEdit *Text11; // category (hidden)
    QLineEdit *Text12; // city (hidden)
    QGroupBox *Frame1;
    QButtonGroup *optState;
    QGroupBox *Frame2;
    QRadioButton *Option1; // in Kestmark: Yes
    QRadioButton *Option2; // in Kestmark: No
    QGroupBox *Frame3;
    QRadioButton *Option4; // rover: Yes
    QRadioButton *Option3; // rover: No
    QPushButton *Command1; // Done

signals:
    // Done has saved everything; the logging window of this kind opens next.
    void completed(bool outOfState);
    // The window was closed without Done.
    void closedWithoutDone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *addField(const QString &label, int row, const char *name, bool hidden = false);
    void buildStateOptions();
    void setTabOrderChain();

    void reportFailure(const QString &detail);
    void selectPartyState();
    void inKestmarkClicked();
    void notInKestmarkClicked();
    void stateClicked(int index);
    void fillFields();

    // Key handling; true when the key was consumed.
    bool keyPressed(QLineEdit *field, QKeyEvent *event);
    bool completeCountry(int &keyAscii);
    void checkTimeField(Qt::FocusReason reason);

    Session &m_session;
    bool m_done = false;
};

} // namespace pal
