/*
 * Scripted platform fakes for tests. FakeDialogs records each dialog in `shown` and answers with
 * the front of the matching queue, falling back to a fixed answer when the queue is empty.
 * TempTree makes a fresh, uniquely named root with work, documents, home and data folders, reads
 * and writes files below it, and removes the whole tree when it is destroyed.
 */
#include "support/fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

namespace pal::test {

// The details are recorded too; with no scripted answer left the reply is Ok.
Dialogs::Answer FakeDialogs::message(const QString &text, const QString &title, Buttons, Icon,
                                     const QString &details)
{
    shown.push_back({QStringLiteral("message"), text, title, details});
    if (answers.empty())
        return Answer::Ok;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

QString FakeDialogs::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    shown.push_back({QStringLiteral("input"), prompt, title});
    lastDefault = defaultText;
    // An exhausted queue yields an empty string, which stands for Cancel.
    if (inputs.empty())
        return QString();
    const QString s = inputs.front();
    inputs.pop_front();
    return s;
}

// The open and save dialogs share one fileNames queue, so their answers come from one sequence in
// call order.
QString FakeDialogs::openFileName(const QString &title, const QString &dir, const QString &filter)
{
    shown.push_back({QStringLiteral("open"), QString(), title});
    lastFileDir = dir;
    lastFileFilter = filter;
    if (fileNames.empty())
        return QString();
    const QString s = fileNames.front();
    fileNames.pop_front();
    return s;
}

QString FakeDialogs::saveFileName(const QString &title, const QString &dir, const QString &filter)
{
    shown.push_back({QStringLiteral("save"), QString(), title});
    lastFileDir = dir;
    lastFileFilter = filter;
    if (fileNames.empty())
        return QString();
    const QString s = fileNames.front();
    fileNames.pop_front();
    return s;
}

// The starting colour is recorded even without an answer. An entry may itself be nullopt, to
// script a cancelled dialog.
std::optional<quint32> FakeDialogs::color(quint32 initial)
{
    shown.push_back({QStringLiteral("color"), QString(), QString()});
    colorStarts.push_back(initial);
    if (colors.empty())
        return std::nullopt;
    const auto c = colors.front();
    colors.pop_front();
    return c;
}

QStringList FakeDialogs::titles() const
{
    QStringList t;
    for (const Shown &s : shown)
        t << s.title;
    return t;
}

TempTree::TempTree()
{
    // The UUID without braces makes the root unique for each test.
    root = QDir::tempPath() + QStringLiteral("/pal-test-") + QUuid::createUuid().toString(QUuid::Id128);
    for (const char *sub : {"work", "documents", "home", "data"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
}

// This removes everything below the root, including files the test wrote.
TempTree::~TempTree() { QDir(root).removeRecursively(); }

QString TempTree::work() const { return root + QStringLiteral("/work"); }
QString TempTree::documents() const { return root + QStringLiteral("/documents"); }
QString TempTree::home() const { return root + QStringLiteral("/home"); }
QString TempTree::appData() const { return root + QStringLiteral("/data"); }

QString TempTree::write(const QString &relative, const QByteArray &data) const
{
    // Parent folders are created first. If the open fails, nothing is written but the path is
    // still returned.
    const QString path = root + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
    return path;
}

QByteArray TempTree::read(const QString &relative) const
{
    QFile f(root + QLatin1Char('/') + relative);
    // A missing or unreadable file gives an empty array, just as an empty file does.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void TempTree::installData(const QString &name) const
{
    // QFile::copy does not overwrite an existing target, and its result is not checked.
    QFile::copy(QStringLiteral(PAL_DATA_DIR_SUPPORT) + QLatin1Char('/') + name, work() + QLatin1Char('/') + name);
}

} // namespace pal::test
