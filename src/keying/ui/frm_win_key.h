#pragma once
// The WinKeyer window " WinKey Setup": a view over WinKeySetup. Loaded when
// the WinKey keying option is chosen, shown modally by "Configure Winkey";
// Done saves WK.txt and hides it, the window staying loaded and the keyer
// open or closed as it was; its close box unloads it (the keyer closes,
// WK.txt is not written).

#include "keying/winkey_setup.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pal {

class Dialogs;

class frmWinKey : public QDialog {
    Q_OBJECT
public:
    // Loads the window: WK.txt and the CW speed (`cwSpeed`).
    frmWinKey(WinKeySetup &setup, const QString &cwSpeed, Dialogs &dialogs, QWidget *parent = nullptr);
    ~frmWinKey() override;

    void refresh();

    std::array<QLineEdit *, 6> fields{}; // in WinKeySetup::Field order
    std::array<QRadioButton *, 4> pins{};  // PTT, Tone, P5 Off P3 Key Out, P5 Key Out P3 Off
    std::array<QRadioButton *, 4> modes{}; // Iambic A, Iambic B, Ultimatic, Bug Keyer
    QLabel *lblOpenStatus = nullptr;
    QLabel *lblVersion = nullptr;
    QPushButton *cmdOpenWinkey = nullptr;
    QPushButton *cmdCloseWinkey = nullptr;
    QPushButton *cmdTest = nullptr;
    QPushButton *cmdStop = nullptr;
    QPushButton *cmdDone = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    WinKeySetup &m_setup;
    bool m_refreshing = false;
};

} // namespace pal
