#pragma once
// The code practice window " On the Air Code Practice": a view over
// CodePractice. Shown modally by the CW keyer settings window.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace pal {

class CodePractice;
class CwEngine;

class frmCodePractice : public QDialog {
    Q_OBJECT
public:
    frmCodePractice(CwEngine &engine, QWidget *parent = nullptr);
    ~frmCodePractice() override;

    QPlainTextEdit *Text1 = nullptr; // Text to Send
    QPlainTextEdit *Text2 = nullptr; // Text Sent
    QLineEdit *Text3 = nullptr;      // groups
    QLineEdit *Text4 = nullptr;      // characters per group
    QRadioButton *Option1 = nullptr; // Letters Only
    QRadioButton *Option2 = nullptr; // All
    QLineEdit *Text5 = nullptr;      // live typing
    QLabel *Label8 = nullptr;        // speed
    QPushButton *cmdPaste = nullptr, *cmdGenerate = nullptr, *cmdSend = nullptr, *cmdStop = nullptr,
                *cmdClearSent = nullptr, *cmdClearText = nullptr, *cmdFaster = nullptr, *cmdSlower = nullptr;

    CodePractice &practice() { return *m_practice; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    CodePractice *m_practice;
};

} // namespace pal
