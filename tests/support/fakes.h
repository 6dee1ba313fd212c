#pragma once
// Fakes of the platform interfaces: scripted dialog answers and a fixed clock.

#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QStringList>
#include <deque>

namespace pal::test {

class FakeDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "input", "open", "save", "color"
        QString text;
        QString title;
        QString details{}; // a message box's details
    };

    std::deque<Answer> answers;          // for message(); Ok when empty
    std::deque<QString> inputs;          // for input(); empty (Cancel) when empty
    std::deque<QString> fileNames;       // for open/saveFileName(); empty when empty
    std::deque<std::optional<quint32>> colors;
    std::vector<quint32> colorStarts;    // the colour each colour dialog started from
    std::vector<Shown> shown;
    int beeps = 0;

    Answer message(const QString &text, const QString &title, Buttons, Icon, const QString &details) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFileName(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &dir, const QString &filter) override;
    std::optional<quint32> color(quint32 initial) override;
    void beep() override { ++beeps; }

    // Titles of all dialogs shown so far, in order.
    QStringList titles() const;
    QString lastDefault; // default text of the last input box
    QString lastFileDir;    // folder or proposed path of the last file dialog
    QString lastFileFilter; // filter of the last file dialog
};

class FakeClock : public Clock {
public:
    QDateTime local = QDateTime(QDate(2026, 9, 12), QTime(14, 0, 0), Qt::UTC);
    QDateTime utc = QDateTime(QDate(2026, 9, 12), QTime(19, 0, 0), Qt::UTC);
    QDateTime localNow() const override { return local; }
    QDateTime utcNow() const override { return utc; }
    void advance(qint64 secs)
    {
        local = local.addSecs(secs);
        utc = utc.addSecs(secs);
    }
};

// A fresh temporary folder tree for one test: work/, documents/, home/ and
// data/ below a temporary root, removed at the end.
class TempTree {
public:
    TempTree();
    ~TempTree();
    QString root;
    QString work() const;
    QString documents() const;
    QString home() const;
    QString appData() const;
    // Writes a file under the root (relative path) with the given bytes.
    QString write(const QString &relative, const QByteArray &data) const;
    QByteArray read(const QString &relative) const;
    // Copies a shipped data file into work/.
    void installData(const QString &name) const;
};

} // namespace pal::test
