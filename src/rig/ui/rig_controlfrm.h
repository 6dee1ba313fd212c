#pragma once
// The rig interface setup window: a view over the rig controller. Hiding or
// closing it never stops polling; the controller outlives it.

#include <QWidget>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace pal {

class Dialogs;
class RigController;

class RigControlfrm : public QWidget {
    Q_OBJECT
public:
    RigControlfrm(RigController &rig, Dialogs &dialogs, QWidget *parent = nullptr);

    // The serial devices the machine has, offered beside the port number.
    std::function<QStringList()> presentPorts;
    // Opens the command test window (while polling).
    std::function<void()> openFrequencyTest;

    // Buttons.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void cmdDone_Click();

    QListWidget *List1 = nullptr;
    QLabel *Label10 = nullptr;
    std::vector<QRadioButton *> optBaud;   // 1.2 ... 56
    QRadioButton *optParityOdd = nullptr, *optParityNone = nullptr, *optParityEven = nullptr;
    QRadioButton *optData7 = nullptr, *optData8 = nullptr;
    QRadioButton *optStop1 = nullptr, *optStop2 = nullptr;
    std::vector<QRadioButton *> optComm;   // ports 1 to 10
    QComboBox *cboDevice = nullptr;        // the device of the chosen port
    QRadioButton *optPowerNone = nullptr, *optPowerRTS = nullptr, *optPowerDTR = nullptr;
    QRadioButton *optPollFast = nullptr, *optPollMed = nullptr, *optPollSlow = nullptr, *optReallySlow = nullptr;
    QLineEdit *txtFreq = nullptr;
    QLineEdit *txtMode = nullptr;
    // The folder of the Pegasus exchange files, shown for "Ten Tec Pegasus".
    QLabel *lblPegasusFolder = nullptr;
    QLineEdit *txtPegasusFolder = nullptr;
    QCheckBox *chkConvToHex = nullptr;
    QCheckBox *ChkConvHex = nullptr;
    QCheckBox *chkFrequency = nullptr;
    QRadioButton *OptRig = nullptr, *OptFreq = nullptr, *OptDont = nullptr;
    QLabel *lblFreq = nullptr;
    QLabel *lblMode = nullptr;
    QLabel *lblUnProcess = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *cmdDone = nullptr;

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void showSettings();
    void showDevice();
    void List1_Click();
    void optionChosen();
    void showReply(const QByteArray &raw);
    void showPegasusFolder();

    RigController &m_rig;
    Dialogs &m_dialogs;
    bool m_settingsLoading = false;
    bool m_placed = false;
};

} // namespace pal
