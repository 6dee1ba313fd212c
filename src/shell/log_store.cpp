#include "shell/log_store.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "shell/valuecodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace pal {

namespace {
LogStore::Result failure(const QString &text) { return {false, text}; }

// Values repeat from contact to contact (reports, modes, bands, dates,
// counties, frequencies): each distinct short value read becomes one string
// that the records share, instead of a string of its own per field.
class TextPool {
public:
    QString get(const char *b, qsizetype n)
    {
        if (n == 0)
            return QString();
        if (n > MaxKey)
            return QString::fromUtf8(b, n);
        quint32 h = 2166136261u;
        for (qsizetype i = 0; i < n; ++i)
            h = (h ^ quint8(b[i])) * 16777619u;
        Slot &slot = m_slots[h % Slots];
        if (slot.length != n || std::memcmp(slot.key, b, size_t(n)) != 0) {
            std::memcpy(slot.key, b, size_t(n));
            slot.length = n;
            slot.value = QString::fromUtf8(b, n);
        }
        return slot.value;
    }

private:
    static constexpr qsizetype MaxKey = 32;
    static constexpr quint32 Slots = 509;
    struct Slot {
        char key[MaxKey];
        qsizetype length = -1;
        QString value;
    };
    Slot m_slots[Slots];
};

void appendQuoted(ByteSink &out, const QString &s)
{
    appendText(out, s);
    out.append(',');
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

void LogStore::appendRecordLine(QByteArray &out, const ContactRecord &r)
{
    ByteSink sink(out);
    appendRecordLine(sink, r);
}

void LogStore::appendRecordLine(ByteSink &out, const ContactRecord &r)
{
    appendQuoted(out, r.LogCall);
    appendQuoted(out, r.LogRstSent);
    appendQuoted(out, r.LogRstRcvd);
    appendQuoted(out, r.LogSpc);
    appendQuoted(out, r.LogCounty);
    appendQuoted(out, r.LogSpare6);
    appendQuoted(out, r.LogCountySent);
    appendQuoted(out, r.LogSpare8);
    appendQuoted(out, r.LogSpare9);
    appendQuoted(out, r.LogSpare10);
    appendQuoted(out, r.LogSpare11);
    appendQuoted(out, r.LogDate);
    appendQuoted(out, r.LogTime);
    appendQuoted(out, r.LogMode);
    appendQuoted(out, r.LogBand);
    appendNumber(out, r.LogSpare16, 15);
    out.append(',');
    appendQuoted(out, r.LogSpare17);
    appendQuoted(out, r.LogSpare18);
    appendText(out, r.LogFreq);
    out.append("\r\n", 2);
}

QByteArray LogStore::formatRecord(const ContactRecord &r)
{
    QByteArray out;
    appendRecordLine(out, r);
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
    std::vector<ContactRecord> records;
    records.reserve(size_t(qMin<qsizetype>(MaxRecords, data.size() / 40 + 16)));
    // Blank lines carry nothing the program writes and are passed over; a
    // line the program could not have written is reported, not loaded.
    ValueReader in(data, {.skipBlankLines = true, .strict = true});
    const auto pool = std::make_unique<TextPool>();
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
        ContactRecord r;
        // The call and the time differ from contact to contact; the rest
        // mostly repeats and is shared.
        QString *const texts[] = {&r.LogCall, &r.LogRstSent, &r.LogRstRcvd, &r.LogSpc,
                                  &r.LogCounty, &r.LogSpare6, &r.LogCountySent, &r.LogSpare8,
                                  &r.LogSpare9, &r.LogSpare10, &r.LogSpare11, &r.LogDate,
                                  &r.LogTime, &r.LogMode, &r.LogBand};
        for (QString *t : texts) {
            const char *b = nullptr;
            const char *e = nullptr;
            if (!in.nextBytes(b, e))
                return bad(QStringLiteral("the record is cut short"));
            *t = (t == &r.LogCall || t == &r.LogTime) ? QString::fromUtf8(b, e - b) : pool->get(b, e - b);
        }
        if (in.atEnd())
            return bad(QStringLiteral("the record is cut short"));
        const auto spare = in.nextNumber();
        if (!spare)
            return bad(QStringLiteral("field 16 is not a number"));
        r.LogSpare16 = *spare;
        QString *const tail[] = {&r.LogSpare17, &r.LogSpare18, &r.LogFreq};
        for (QString *t : tail) {
            const char *b = nullptr;
            const char *e = nullptr;
            if (!in.nextBytes(b, e))
                return bad(QStringLiteral("the record is cut short"));
            *t = pool->get(b, e - b);
        }
        records.push_back(std::move(r));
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
    QByteArray line;
    appendRecordLine(line, m_records.back());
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
