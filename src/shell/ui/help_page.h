#pragma once
// The help page: the text of ReadSQSO.txt from the working folder, read anew
// each time the page opens.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace pal {

class Session;

class HelpPage : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *FileName = "ReadSQSO.txt";

    explicit HelpPage(const QString &workDir, QWidget *parent = nullptr);

    QPlainTextEdit *textBox() const { return m_text; }
    QPushButton *closeButton() const { return m_close; }

    // The help text, or an empty text when the file is missing or unreadable.
    static QString readHelpText(const QString &workDir);

private:
    QPlainTextEdit *m_text;
    QPushButton *m_close;
};

// The Help menu command: shows the page modally until it is closed.
void ShowHelpPage(Session &session, QWidget *parent);

} // namespace pal
