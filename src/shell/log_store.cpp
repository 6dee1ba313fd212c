#include "shell/log_store.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "shell/valuecodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <sys/stat.h>

namespace pal {

namespace {
LogStore::Result failure(const QString &text) { return {false, text}; }

// A text in quotes and the comma after it; nothing is escaped.
Q_ALWAYS_INLINE char *putQuoted(char *d, QByteArrayView text)
{
    *d++ = '"';
    for (char c : text)
        *d++ = c;
    *d++ = '"';
    *d++ = ',';
    return d;
}
// A log whose every line stands as the program writes it: 18 texts in
// quotes and the number as bare digits after the 15th, separated by commas,
// each line ended by CR LF (empty lines between are passed over). Such a log
// is read in one pass over the bytes; false as soon as a line stands in any
// other way, and the caller then reads the log value by value.
bool parseWrittenLog(const QByteArray &data, std::vector<ContactRecord> &out)
{
    std::vector<ContactRecord> records;
    records.reserve(size_t(qMin<qsizetype>(LogStore::MaxRecords, data.size() / 40 + 16)));
    std::array<QByteArrayView, ContactRecord::TextFields> texts;
    const char *p = data.constData();
    const char *const end = p + data.size();
    // A quoted text and the byte after it; false when the text is not
    // closed on its line.
    auto quoted = [&](QByteArrayView &text) {
        if (p == end || *p != '"')
            return false;
        const char *const b = ++p;
        // The quote, CR and LF all sort at or below '"'.
        while (p < end && (static_cast<unsigned char>(*p) > '"' || (*p != '"' && *p != '\r' && *p != '\n')))
            ++p;
        if (p == end || *p != '"')
            return false;
        text = QByteArrayView(b, p - b);
        ++p;
        return true;
    };
    auto comma = [&] {
        if (p == end || *p != ',')
            return false;
        ++p;
        return true;
    };
    while (p < end) {
        if (end - p >= 2 && p[0] == '\r' && p[1] == '\n') {
            p += 2;
            continue;
        }
        if (records.size() >= size_t(LogStore::MaxRecords))
            return false;
        for (int f = int(LogField::Call); f <= int(LogField::Band); ++f) {
            if (!quoted(texts[size_t(f)]) || !comma())
                return false;
        }
        qint64 spare = 0;
        const char *const digits = p;
        while (p < end && *p >= '0' && *p <= '9' && p - digits < 15)
            spare = spare * 10 + (*p++ - '0');
        if (p == digits || !comma())
            return false;
        if (!quoted(texts[size_t(LogField::Spare17)]) || !comma() || !quoted(texts[size_t(LogField::Spare18)])
            || !comma() || !quoted(texts[size_t(LogField::Freq)]))
            return false;
        if (p < end) {
            if (end - p < 2 || p[0] != '\r' || p[1] != '\n')
                return false;
            p += 2;
        }
        records.emplace_back().assign(texts, double(spare));
    }
    out = std::move(records);
    return true;
}
} // namespace

LogStore::LogStore(QString workDir, QString userDataDir)
    : m_workDir(std::move(workDir)), m_userDataDir(std::move(userDataDir)),
      m_exactLogPath(QDir(m_workDir).filePath(QString::fromLatin1(FileName))),
      m_exactLogName(QFile::encodeName(m_exactLogPath))
{
}

QString LogStore::logPath() const
{
    // Asked before every append: the name as written is looked for with one
    // stat, another letter case only when it is not there.
    struct stat st {};
    if (::stat(m_exactLogName.constData(), &st) == 0)
        return m_exactLogPath;
    return resolveFile(m_workDir, QString::fromLatin1(FileName));
}

// A backup folder already there in another letter case is the one used.
QString LogStore::backupDir() const { return resolveFile(m_userDataDir, QStringLiteral("BACKUP")); }

void LogStore::appendRecordLine(ByteSink &out, const ContactRecord &r)
{
    // The texts' bytes as the record holds them, each in quotes and followed
    // by a comma; the number stands between the 15th and the 16th text.
    char *d = out.claim(r.allUtf8().size() + 3 * ContactRecord::TextFields);
    for (int f = int(LogField::Call); f <= int(LogField::Band); ++f)
        d = putQuoted(d, r.utf8(LogField(f)));
    out.commit(d);
    appendNumber(out, r.LogSpare16(), 15);
    d = out.claim(r.allUtf8().size() + 3 * ContactRecord::TextFields + 2);
    *d++ = ',';
    d = putQuoted(d, r.utf8(LogField::Spare17));
    d = putQuoted(d, r.utf8(LogField::Spare18));
    d = putQuoted(d, r.utf8(LogField::Freq));
    d[-1] = '\r'; // the last text has no comma after it
    *d++ = '\n';
    out.commit(d);
}

QByteArray LogStore::formatRecord(const ContactRecord &r)
{
    QByteArray out;
    {
        ByteSink sink(out);
        appendRecordLine(sink, r);
    }
    return out;
}

LogStore::Result LogStore::LoadLog()
{
    m_records.clear();
    m_loaded = false;
    const QString path = logPath();
    if (!QFileInfo::exists(path)) {
        // A first start has no log yet: create the empty file.
        QString err;
        if (!writeFileAtomic(path, QByteArray(), &err))
            return failure(QStringLiteral("Error opening file.\r\n\r\n%1: %2").arg(path, err));
    }
    QByteArray data;
    QString err;
    if (!readWholeFile(path, data, &err))
        return failure(QStringLiteral("Error opening file.\r\n\r\n%1: %2").arg(path, err));

    std::vector<ContactRecord> records;
    if (Result r = parseLog(data, path, records); !r)
        return r;
    m_records = std::move(records);
    m_loaded = true;
    if (m_countAtLoad == 0)
        m_countAtLoad = count();
    return {};
}

LogStore::Result LogStore::parseLog(const QByteArray &data, const QString &shownPath,
                                   std::vector<ContactRecord> &out)
{
    // A log as the program writes it is read the quick way; any other
    // (edited by hand, damaged) value by value, each fault named.
    if (parseWrittenLog(data, out))
        return {};
    std::vector<ContactRecord> records;
    records.reserve(size_t(qMin<qsizetype>(MaxRecords, data.size() / 40 + 16)));
    // Blank lines carry nothing the program writes and are passed over; a
    // line the program could not have written is reported, not loaded.
    ValueReader in(data, {.skipBlankLines = true, .strict = true});
    std::array<QByteArrayView, ContactRecord::TextFields> texts;
    in.skipBlankLines();
    // The first record that ended inside a line: one cut short took the
    // values of the next line, or one with values to spare gave them to the
    // next record, and every record after it is read from the wrong places.
    int misalignedStart = 0;
    int misalignedEnd = 0;
    while (!in.atEnd()) {
        const int line = in.line();
        auto badAt = [&](int at, const QString &why) {
            return failure(QStringLiteral("Error opening file.\r\n\r\n%1, line %2: %3")
                               .arg(shownPath).arg(at).arg(why));
        };
        auto bad = [&](const QString &why) {
            if (!in.damage().isEmpty())
                return badAt(in.damageLine(), QStringLiteral("the line is damaged (%1)").arg(in.damage()));
            // What fails further on comes from where the records lost their lines.
            if (misalignedStart == misalignedEnd && misalignedStart != 0)
                return badAt(misalignedStart, QStringLiteral("the line holds more values than one contact"));
            if (misalignedStart != 0)
                return badAt(misalignedStart, QStringLiteral("the record is cut short"));
            return badAt(line, why);
        };
        if (int(records.size()) >= MaxRecords)
            return bad(QStringLiteral("more than %1 contacts").arg(MaxRecords));
        // The record keeps the texts' bytes as they stand in the file.
        for (int f = int(LogField::Call); f <= int(LogField::Band); ++f) {
            const char *b = nullptr;
            const char *e = nullptr;
            if (!in.nextBytes(b, e))
                return bad(QStringLiteral("the record is cut short"));
            texts[size_t(f)] = QByteArrayView(b, e - b);
        }
        if (in.atEnd())
            return bad(QStringLiteral("the record is cut short"));
        const auto spare = in.nextNumber();
        if (!spare)
            return bad(QStringLiteral("field 16 is not a number"));
        for (LogField f : {LogField::Spare17, LogField::Spare18, LogField::Freq}) {
            const char *b = nullptr;
            const char *e = nullptr;
            if (!in.nextBytes(b, e))
                return bad(QStringLiteral("the record is cut short"));
            texts[size_t(f)] = QByteArrayView(b, e - b);
        }
        records.emplace_back().assign(texts, *spare);
        if (misalignedStart == 0 && !in.atLineStart() && !in.atEnd()) {
            misalignedStart = line;
            misalignedEnd = in.line();
        }
        in.skipBlankLines();
    }
    out = std::move(records);
    return {};
}

ContactRecord &LogStore::addRecord(const ContactRecord &r)
{
    m_records.push_back(r);
    return m_records.back();
}

void LogStore::removeLastRecord()
{
    if (!m_records.empty())
        m_records.pop_back();
}

LogStore::Result LogStore::AppendLogRecord()
{
    if (m_records.empty())
        return failure(QStringLiteral("There is no contact to write."));
    // A log beyond the limit would no longer load.
    if (count() > MaxRecords)
        return failure(QStringLiteral("The log is full (%1 contacts); the contact was not written to %2.")
                           .arg(MaxRecords).arg(logPath()));
    const QString path = logPath();
    const QByteArray line = formatRecord(m_records.back());
    QString err;
    // A log edited by hand may end inside a line: the record starts one of its own.
    if (!appendDurably(path, line, &err, AppendStart::OwnLine))
        return failure(QStringLiteral("The contact could not be written to %1: %2").arg(path, err));
    return {};
}

LogStore::Result LogStore::RewriteLog()
{
    if (!m_loaded)
        return failure(QStringLiteral("The log was not loaded; log.txt is left as it is."));
    QByteArray out;
    out.reserve(qsizetype(m_records.size()) * 96);
    {
        ByteSink sink(out);
        for (const ContactRecord &r : m_records)
            appendRecordLine(sink, r);
    }
    QString err;
    const QString path = logPath();
    if (!writeFileAtomic(path, out, &err))
        return failure(QStringLiteral("The log could not be written to %1: %2").arg(path, err));
    return {};
}

LogStore::Result LogStore::DeleteLogRecord(int n)
{
    if (n < 1 || n > count())
        return {};
    if (!m_loaded)
        return failure(QStringLiteral("The log was not loaded; log.txt is left as it is."));
    m_records.erase(m_records.begin() + (n - 1));
    return RewriteLog();
}

LogStore::Result LogStore::eraseLog()
{
    QString err;
    const QString path = logPath();
    if (!writeFileAtomic(path, QByteArray(), &err))
        return failure(QStringLiteral("The log could not be emptied (%1): %2").arg(path, err));
    m_records.clear();
    m_loaded = true;
    return {};
}

bool LogStore::BackupLog(const Clock &clock, bool force, QString *error)
{
    if (!force && (double(count()) == m_countAtLoad || count() <= 0))
        return false;
    const QString path = logPath();
    if (QFileInfo(path).size() <= 0)
        return false;
    const QString dir = backupDir();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("%1: the folder cannot be made").arg(dir);
        return false;
    }
    const QString name = clock.localNow().toString(QStringLiteral("yyyyMMddHHmm")) + QStringLiteral(".log");
    const QString target = resolveFile(dir, name);
    QString why;
    if (!copyFileAtomic(path, target, &why)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(target, why);
        return false;
    }
    return true;
}

} // namespace pal
