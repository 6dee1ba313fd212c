#pragma once
// The tuning panel: band buttons, a typed frequency and "&Go", up and down
// steps, mode buttons and an upward scan on its own timer. A view over the
// rig controller (ChangeFrequency, ChangeMode); it owns no port. Any key
// typed in the panel stops the scan. A scan tick that comes while a
// frequency change is still going out is skipped, so the text never runs
// ahead of the radio. A frequency that cannot be sent is refused on the
// panel's status line.

#include "platform/scheduler.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pal {

class RigController;

class frmRigTune : public QDialog {
    Q_OBJECT
public:
    // `rigType` gives the program's RigType ("None": nothing is tuned).
    frmRigTune(RigController &rig, Scheduler &scheduler, std::function<QString()> rigType,
               QWidget *parent = nullptr);
    ~frmRigTune() override;

    void Command1_Click();              // "&Go"
    void cmdBand_Click(int index);
    void cmdTune_Click(int index);
    void cmdMode_Click(const QString &mode);
    void chkScan_Click();
    void Timer1_Timer();
    void cmdDone_Click();

    std::array<QPushButton *, 16> cmdBand{};
    std::array<QPushButton *, 10> cmdTune{};
    QPushButton *cmdCW = nullptr, *cmdUSB = nullptr, *cmdLSB = nullptr, *cmdAM = nullptr, *cmdFM = nullptr,
                *cmdRTTY = nullptr;
    QLineEdit *txtFreq = nullptr;
    QPushButton *Command1 = nullptr;
    QCheckBox *chkScan = nullptr;
    QLineEdit *txtFrom = nullptr;
    QLineEdit *txtTo = nullptr;
    // The scan steps in the order of the frame: "2.5 KHz" ... "10 Hz".
    std::array<QRadioButton *, 5> optScanStep{};
    QPushButton *cmdDone = nullptr;
    QLabel *lblStatus = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void txtFreq_Change();
    void go(bool fromScan);

    RigController &m_rig;
    Scheduler &m_scheduler;
    std::function<QString()> m_rigType;
    Scheduler::TimerId m_timer = 0;
    bool m_placed = false;
};

} // namespace pal
