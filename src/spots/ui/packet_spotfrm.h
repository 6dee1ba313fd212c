#pragma once
// " DX Spotting Setup": the spot source window, a view over the spot
// service. It shows the source choice, the settings of each source, the
// receive log and the send line; the service keeps receiving while it is
// hidden.

#include <QDialog>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace pal {

class SpotService;

class PacketSpotfrm : public QDialog {
    Q_OBJECT
public:
    // `lastLoggedCall` gives the call of the last logged contact (Spot Last).
    PacketSpotfrm(SpotService &service, std::function<QString()> lastLoggedCall, QWidget *parent = nullptr);
    ~PacketSpotfrm() override;

    // Shows the service's settings in the controls (after the load).
    void showSettings();

    // The buttons and events, callable from tests.
    void Command1_Click(); // Open Port
    void Command2_Click(); // Close Port
    void Command3_Click(); // Spot Last
    void cmdDone_Click();
    void List1_Click(int row);
    void txtSent_Enter();
    void txtSent_Change();
    void Form_Activate();

    // Controls (named as the window's parts).
    QLabel *Label1 = nullptr;
    QListWidget *List1 = nullptr;
    QCheckBox *chkDX = nullptr;
    QGroupBox *fraPort = nullptr, *fraBaud = nullptr, *fraParity = nullptr, *fraData = nullptr,
              *fraStop = nullptr, *fraPower = nullptr, *fraHandshaking = nullptr, *fraDisplay = nullptr;
    std::array<QRadioButton *, 10> optComm{};
    QRadioButton *optBaud12 = nullptr, *optBaud24 = nullptr, *optBaud48 = nullptr, *optBaud96 = nullptr,
                 *optBaud144 = nullptr, *optBaud192 = nullptr;
    QRadioButton *optParityOdd = nullptr, *optParityNone = nullptr, *optParityEven = nullptr;
    QRadioButton *optData7 = nullptr, *optData8 = nullptr, *optStop1 = nullptr, *optStop2 = nullptr;
    QRadioButton *optPowerNone = nullptr, *optPowerRTS = nullptr, *optPowerDTR = nullptr;
    QRadioButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr, *Option4 = nullptr;
    QRadioButton *OptList = nullptr, *OptBand = nullptr;
    QPushButton *cmdDone = nullptr, *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;
    QLabel *Label4 = nullptr; // "Listening"
    QLabel *Label2 = nullptr, *Label7 = nullptr, *Label3 = nullptr, *Label6 = nullptr;
    QLineEdit *txtHex = nullptr, *txtTelnetHost = nullptr, *txtTelnetPort = nullptr, *txtSent = nullptr;
    QFrame *Line1 = nullptr;
    QPlainTextEdit *txtUnProcessed = nullptr;
    QCheckBox *chkConvToHex = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void build();
    void wire();
    void refreshLog();
    void scheduleLogRefresh();
    void enableForSource();
    void setPromptForSource();
    void serialOptionClicked();
    void collectSerialChoice();
    bool formKeyDown(QKeyEvent *event);

    static constexpr int LogRefreshMs = 50;

    SpotService &m_service;
    QString m_shownLog; // the receive log as the view last showed it
    std::function<QString()> m_lastLoggedCall;
    bool m_settingsLoading = false;
    bool m_logDirty = false;
    bool m_logScroll = false;
};

} // namespace pal
