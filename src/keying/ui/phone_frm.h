#pragma once
// The voice keyer window " Phone Wave Selections": a view over the voice
// keyer's settings (wave2.txt). Its fields change the settings as they are
// edited, so a change counts at the next message key; Done saves wave2.txt
// and hides the window, the close box only hides it.

#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pal {

class Dialogs;
class VoiceKeyer;
struct KeyerSettings;

class PhoneFrm : public QDialog {
    Q_OBJECT
public:
    PhoneFrm(KeyerSettings &keyer, VoiceKeyer &voice, Dialogs &dialogs, QString workDir, QWidget *parent = nullptr);

    // Shows the fields as the settings hold them.
    void refresh();

    std::array<QLineEdit *, 9> Text{};       // wave files of F1 to F9 (Text1 to Text9)
    std::array<QPushButton *, 9> Browse{};   // Command2 to Command10
    QLineEdit *txtPHLoop = nullptr;          // F1 repeat, seconds
    QLineEdit *Text10 = nullptr;             // PTT serial port
    std::array<QRadioButton *, 3> Option{};  // RTS, DTR, Parallel
    QLineEdit *Text11 = nullptr;             // parallel port address
    QPushButton *Command11 = nullptr;        // Test
    QPushButton *Command1 = nullptr;         // Done

    void Command1_Click();
    void Command11_Click();
    void browse(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void portLeft();
    void repeatLeft();

    KeyerSettings &m_keyer;
    VoiceKeyer &m_voice;
    Dialogs &m_dialogs;
    QString m_workDir;
    bool m_refreshing = false;
};

} // namespace pal
