#pragma once
// The command test window: a command typed by hand goes to the radio as its
// characters or as hexadecimal pairs, and a frequency in MHz goes through the
// rig controller's own frequency change. A view over the rig controller; it
// owns no port. A status line under the buttons tells what went out or why
// nothing did.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pal {

class RigController;

class frmFrequencyTest : public QDialog {
    Q_OBJECT
public:
    explicit frmFrequencyTest(RigController &rig, QWidget *parent = nullptr);

    void Command1_Click(); // "Send" the raw command
    void Command2_Click(); // "Send" the frequency

    QLineEdit *Text1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *Command1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *Command2 = nullptr;
    QLabel *lblStatus = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    RigController &m_rig;
    bool m_placed = false;
};

} // namespace pal
