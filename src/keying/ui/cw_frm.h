#pragma once
// The CW keyer settings window "CW String Selections": a view over
// CwKeyerSetup. It exists for the whole run; Done and the frame's close box
// hide it, and its fields stay in the session's keyer settings.

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pal {

class CwKeyerSetup;

class CWFrm : public QDialog {
    Q_OBJECT
public:
    CWFrm(CwKeyerSetup &setup, QWidget *parent = nullptr);

    // "Send Code Practice" and "Configure Winkey" open other windows.
    std::function<void()> openCodePractice;
    std::function<void()> openWinKey;

    // Shows the fields as the settings hold them.
    void refresh();

    std::array<QLineEdit *, 11> messages{}; // F1 to F11
    std::array<QRadioButton *, 5> options{}; // RTS, DTR, Printer, None, WinKey
    QLineEdit *Text10 = nullptr;   // serial port
    QLineEdit *Text14 = nullptr;   // parallel address
    QLineEdit *Text11 = nullptr;   // speed
    QLineEdit *txtSpace = nullptr;
    QLineEdit *txtCWLoop = nullptr;
    QLineEdit *txtLoop = nullptr;
    QCheckBox *Check1 = nullptr;
    QRadioButton *optTimer = nullptr;
    QRadioButton *optLoop = nullptr;
    QRadioButton *OptSleep = nullptr;
    QLabel *lblLoop = nullptr;
    QLabel *Label23 = nullptr;
    QPushButton *cmdLoopFaster = nullptr;
    QPushButton *cmdLoopSlower = nullptr;
    QPushButton *Command2 = nullptr; // Faster
    QPushButton *Command3 = nullptr; // Slower
    QPushButton *Command6 = nullptr; // More
    QPushButton *Command5 = nullptr; // Less
    QPushButton *Command4 = nullptr; // Test
    QPushButton *Command7 = nullptr; // Send Code Practice
    QPushButton *cmdConfWinkey = nullptr;
    QPushButton *Command1 = nullptr; // Done

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Command1_Click();
    void Command4_Click();

    CwKeyerSetup &m_setup;
    bool m_refreshing = false;
};

} // namespace pal
