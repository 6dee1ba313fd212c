// Timings of the operations that must not stall the window, on a log of
// 11,000 contacts. Run with `make bench`.

#include "logwindow/log_window_core.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "records/submission.h"
#include "shell/adif_export.h"
#include "shell/log_store.h"
#include "shell/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <functional>
#include <vector>

namespace {

// Median of several runs, in milliseconds.
double timeMs(int runs, const std::function<void()> &f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

pal::ContactRecord sampleContact(int i)
{
    pal::ContactRecord r;
    r.LogCall = QStringLiteral("K%1AB").arg(i % 10) + QString::number(i);
    r.LogRstSent = QStringLiteral("599");
    r.LogRstRcvd = QStringLiteral("599");
    r.LogSpc = i % 3 ? QStringLiteral("OH") : QStringLiteral("Germany");
    r.LogCounty = QStringLiteral("Red Oak");
    r.LogCountySent = QStringLiteral("Ashford");
    r.LogDate = QStringLiteral("2026/09/12");
    r.LogTime = QStringLiteral("14:%1:%2").arg(i % 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
    r.LogMode = i % 2 ? QStringLiteral("CW") : QStringLiteral("PH");
    r.LogBand = QStringLiteral("40");
    r.LogFreq = QStringLiteral("7.035");
    return r;
}

// Answers nothing: the benchmark runs without an operator.
class SilentDialogs : public pal::Dialogs {
public:
    Answer message(const QString &, const QString &, Buttons, Icon) override { return Answer::Ok; }
    QString input(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<quint32> color(quint32) override { return std::nullopt; }
    void beep() override {}
};

// The least a whole-file write can do: write the bytes to a temporary file,
// flush it and rename it over the target.
bool writeBytes(const QString &path, const QByteArray &data)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".bench";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char *p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t w = ::write(fd, p, size_t(left));
        if (w <= 0) {
            ::close(fd);
            return false;
        }
        p += w;
        left -= w;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok && ::rename(temp.constData(), target.constData()) == 0;
}

// The least a log reader can do: the whole file in, each line cut at the
// commas outside quotes, each value into its place in the record.
std::vector<pal::ContactRecord> baselineParse(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    std::vector<pal::ContactRecord> out;
    out.reserve(size_t(data.size() / 80));
    const char *p = data.constData();
    const char *end = p + data.size();
    while (p < end) {
        pal::ContactRecord r;
        QString *const fields[19] = {&r.LogCall, &r.LogRstSent, &r.LogRstRcvd, &r.LogSpc, &r.LogCounty,
                                     &r.LogSpare6, &r.LogCountySent, &r.LogSpare8, &r.LogSpare9, &r.LogSpare10,
                                     &r.LogSpare11, &r.LogDate, &r.LogTime, &r.LogMode, &r.LogBand, nullptr,
                                     &r.LogSpare17, &r.LogSpare18, &r.LogFreq};
        for (int i = 0; i < 19 && p < end; ++i) {
            const char *b = p;
            const char *e = p;
            if (*p == '"') {
                b = ++p;
                while (p < end && *p != '"')
                    ++p;
                e = p;
                ++p;
            } else {
                while (p < end && *p != ',' && *p != '\r')
                    ++p;
                e = p;
            }
            if (fields[i])
                *fields[i] = QString::fromUtf8(b, e - b);
            else
                r.LogSpare16 = std::strtod(b, nullptr);
            if (p < end && *p == ',')
                ++p;
        }
        while (p < end && (*p == '\r' || *p == '\n'))
            ++p;
        out.push_back(std::move(r));
    }
    return out;
}

// The least a log writer can do: each value in quotes, the number, the line
// end; then the bytes written as above.
QByteArray baselineFormat(const std::vector<pal::ContactRecord> &records)
{
    QByteArray out;
    out.reserve(qsizetype(records.size()) * 110);
    for (const pal::ContactRecord &r : records) {
        for (const QString *t : {&r.LogCall, &r.LogRstSent, &r.LogRstRcvd, &r.LogSpc, &r.LogCounty, &r.LogSpare6,
                                 &r.LogCountySent, &r.LogSpare8, &r.LogSpare9, &r.LogSpare10, &r.LogSpare11,
                                 &r.LogDate, &r.LogTime, &r.LogMode, &r.LogBand}) {
            out += '"';
            out += t->toUtf8();
            out += "\",";
        }
        out += QByteArray::number(r.LogSpare16, 'g', 15);
        for (const QString *t : {&r.LogSpare17, &r.LogSpare18, &r.LogFreq}) {
            out += ",\"";
            out += t->toUtf8();
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

void row(const char *name, double ms, double baseMs, const char *base, double goal)
{
    std::printf("  %-18s %8.3f ms   baseline %8.3f ms (%s)   ratio %5.2f (goal within %.0fx)\n", name, ms, baseMs,
                base, ms / baseMs, goal);
}

// The program's own readers and writers of whole files against the minimal
// baselines above, in the same run on the same folder. On the disk the flush
// takes most of the time; in memory-backed storage the work of the program
// itself shows.
void fileBaselines(int runs, const QString &where)
{
    QTemporaryDir dir(where + QStringLiteral("/pallistor-bench-XXXXXX"));
    if (!dir.isValid())
        return;
    SilentDialogs dialogs;
    pal::SystemClock clock;
    pal::Session session(pal::Folders{dir.path(), dir.path(), dir.path()}, dialogs, clock);
    session.station().OwnCall = QStringLiteral("K0BNC");
    session.station().PartyState = QStringLiteral("KM");
    session.log.LoadLog();
    for (int i = 1; i <= pal::LogStore::MaxRecords; ++i)
        session.log.addRecord(sampleContact(i));
    session.log.RewriteLog();
    QFile::copy(QStringLiteral(PAL_DATA_DIR "/county2.txt"), dir.path() + QStringLiteral("/county2.txt"));
    session.counties.LoadCountyTable(dir.path(), QStringLiteral("KM"));
    const QString logPath = session.log.logPath();

    std::printf("whole files of %d contacts against a minimal baseline, in %s\n", pal::LogStore::MaxRecords,
                qPrintable(where));
    const double load = timeMs(runs, [&] { session.log.LoadLog(); });
    const double loadBase = timeMs(runs, [&] { baselineParse(logPath); });
    row("LoadLog", load, loadBase, "read + parse into records", 2);
    const double rewrite = timeMs(runs, [&] { session.log.RewriteLog(); });
    const QString basePath = dir.path() + QStringLiteral("/baseline.txt");
    const double rewriteBase = timeMs(runs, [&] { writeBytes(basePath, baselineFormat(session.log.records())); });
    // The baselines do the same work: the same bytes, the same records.
    {
        QFile f(logPath);
        f.open(QIODevice::ReadOnly);
        if (f.readAll() != baselineFormat(session.log.records()) || baselineParse(logPath) != session.log.records())
            std::printf("  (the baselines differ from the program's own file or records)\n");
    }
    row("RewriteLog", rewrite, rewriteBase, "format + write + fsync + rename", 2);

    pal::AdifCountryTable countries;
    countries.load(QStringLiteral(PAL_DATA_DIR "/ADIFCnt.txt"));
    pal::AdifOptions options;
    options.power = QStringLiteral("100");
    options.comment = QStringLiteral("Pallistor Contest");
    options.partyState = QStringLiteral("KM");
    options.exportedAt = QStringLiteral("9/12/26 8:00 PM");
    const QString adifPath = dir.path() + QStringLiteral("/KM.adi");
    const double adif = timeMs(runs, [&] {
        pal::writeFileAtomic(adifPath, pal::formatAdif(session.log.records(), options, countries));
    });
    const QByteArray adifBytes = pal::formatAdif(session.log.records(), options, countries);
    const double adifBase = timeMs(runs, [&] { writeBytes(adifPath, adifBytes); });
    row("ADIF export", adif, adifBase, "writing the same bytes", 3);
    std::printf("  %-18s %8.3f ms (%lld bytes)\n", "  of it formatting",
                timeMs(runs, [&] { pal::formatAdif(session.log.records(), options, countries); }),
                static_cast<long long>(adifBytes.size()));

    pal::SummarySheet sheet;
    sheet.name = QStringLiteral("Ann Example");
    const pal::MultiplierCounts mults{40, 90};
    const QString cabrilloPath = dir.path() + QStringLiteral("/K0BNC.log");
    const double cabrillo = timeMs(runs, [&] {
        pal::writeFileAtomic(cabrilloPath, pal::FormatSubmission(session, sheet, mults));
    });
    const QByteArray cabrilloBytes = pal::FormatSubmission(session, sheet, mults);
    const double cabrilloBase = timeMs(runs, [&] { writeBytes(cabrilloPath, cabrilloBytes); });
    row("Cabrillo file", cabrillo, cabrilloBase, "writing the same bytes", 3);
    std::printf("  %-18s %8.3f ms (%lld bytes)\n", "  of it formatting",
                timeMs(runs, [&] { pal::FormatSubmission(session, sheet, mults); }),
                static_cast<long long>(cabrilloBytes.size()));
    // The program's whole-file writes also flush the folder after the rename,
    // which the baselines leave out.
    const QString probe = dir.path() + QStringLiteral("/probe.txt");
    std::printf("  %-18s %8.3f ms   the same bytes through the program's own write (folder flushed too)\n",
                "Cabrillo bytes", timeMs(runs, [&] { pal::writeFileAtomic(probe, cabrilloBytes); }));
}

} // namespace

void benchRigTuning(); // rig_bench.cpp

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int runs = 21;

    pal::LogStore store(dir.path(), dir.path());
    store.LoadLog();
    for (int i = 1; i <= pal::LogStore::MaxRecords; ++i)
        store.addRecord(sampleContact(i));
    store.RewriteLog();

    std::printf("log of %d contacts\n", pal::LogStore::MaxRecords);
    std::printf("  LoadLog            %8.3f ms\n", timeMs(runs, [&] { store.LoadLog(); }));
    std::printf("  RewriteLog         %8.3f ms\n", timeMs(runs, [&] { store.RewriteLog(); }));
    std::printf("  AppendLogRecord    %8.3f ms (with the flush to disk)\n",
                timeMs(runs, [&] { store.AppendLogRecord(); }));
    fileBaselines(runs, QDir::tempPath());
    fileBaselines(runs, QStringLiteral("/dev/shm"));

    // The logging window's reload and recount of the whole log, in-state (the
    // larger of the two: states, counties and DX countries).
    {
        QTemporaryDir work;
        pal::LogStore log(work.path(), work.path());
        log.LoadLog();
        for (int i = 1; i <= pal::LogStore::MaxRecords; ++i)
            log.addRecord(sampleContact(i));
        log.RewriteLog();
        QFile::copy(QStringLiteral(PAL_DATA_DIR "/county2.txt"), work.path() + QStringLiteral("/county2.txt"));
        SilentDialogs dialogs;
        pal::SystemClock clock;
        pal::Session session(pal::Folders{work.path(), work.path(), work.path()}, dialogs, clock);
        pal::LogWindowCore core(session, pal::LogWindowVariant::InState);
        core.LoadCountyTable();
        std::printf("  ReloadAndRecount   %8.3f ms (in-state window, goal under 50 ms)\n",
                    timeMs(runs, [&] { core.ReloadAndRecount(); }));

        // One key typed into the call field: the partial-call line over the
        // whole log. A call that matches nothing scans every contact; one
        // that matches many stops once the line is full.
        core.cmdLogOn_Click();
        core.moveFocus(pal::EntryField::txtCall);
        session.station().CurrentBand = QStringLiteral("40");
        session.station().CurrentMode = QStringLiteral("CW");
        for (const char *typed : {"W9Z", "K1A"}) {
            const QString start = QString::fromLatin1(typed).left(2);
            const int key = typed[2];
            const double ms = timeMs(201, [&] {
                core.setText(pal::EntryField::txtCall, start);
                core.keyPress(pal::EntryField::txtCall, key);
            });
            std::printf("  call-field key     %8.3f ms (\"%s\": partial-call line over 11,000; goal under 1 ms)\n", ms,
                        typed);
        }
    }

    // The commit of one contact (Mains) into a log of 11,000: the checks and
    // the dupe test over the whole log, the append, the counts and the rates.
    // The log lies in memory-backed storage, so the disk flush is left out;
    // the flush itself is timed on the disk.
    {
        QTemporaryDir shm(QStringLiteral("/dev/shm/pallistor-bench-XXXXXX"));
        QTemporaryDir disk;
        const bool inMemory = shm.isValid();
        const QString dir = inMemory ? shm.path() : disk.path();
        {
            pal::LogStore log(dir, dir);
            log.LoadLog();
            for (int i = 1; i <= pal::LogStore::MaxRecords - runs; ++i)
                log.addRecord(sampleContact(i));
            log.RewriteLog();
        }
        QFile::copy(QStringLiteral(PAL_DATA_DIR "/county2.txt"), dir + QStringLiteral("/county2.txt"));
        SilentDialogs dialogs;
        pal::SystemClock clock;
        pal::Session session(pal::Folders{dir, dir, dir}, dialogs, clock);
        session.station().CurrentMode = QStringLiteral("CW");
        pal::LogWindowCore core(session, pal::LogWindowVariant::InState);
        core.LoadCountyTable();
        core.ReloadAndRecount();
        core.cmdLogOn_Click();
        int next = 0;
        const double commit = timeMs(runs, [&] {
            core.setText(pal::EntryField::txtCall, QStringLiteral("K0ZZ") + QString::number(++next));
            core.setText(pal::EntryField::txtRSTR, QStringLiteral("599"));
            core.setText(pal::EntryField::txtCntry, QStringLiteral("KM"));
            core.setText(pal::EntryField::txtSec, QStringLiteral("ash"));
            core.setText(pal::EntryField::txtRSTS, QStringLiteral("599"));
            core.Mains();
        });
        if (session.log.LogCount() != pal::LogStore::MaxRecords)
            std::printf("  (the commit benchmark logged %d contacts, not %d)\n", session.log.LogCount(),
                        pal::LogStore::MaxRecords);
        std::printf("  Mains              %8.3f ms (one contact into 11,000, without the disk flush%s; goal under 2 ms)\n",
                    commit, inMemory ? "" : " - no memory-backed folder, flush included");

        pal::LogStore onDisk(disk.path(), disk.path());
        onDisk.LoadLog();
        onDisk.addRecord(sampleContact(1));
        std::printf("  the flush          %8.3f ms (one contact appended to log.txt on the disk)\n",
                    timeMs(runs, [&] { onDisk.AppendLogRecord(); }));
    }

    // One call typed into the in-state window: the country lookup over the
    // shipped country table, with the field and the captions it fills.
    {
        SilentDialogs dialogs;
        pal::SystemClock clock;
        pal::Session session(pal::Folders{QStringLiteral(PAL_DATA_DIR), QString(), QString()}, dialogs, clock);
        session.countries.LoadCountryTable(session.folders);
        pal::LogWindowCore core(session, pal::LogWindowVariant::InState);
        const QStringList calls = {QStringLiteral("DL1ABC"), QStringLiteral("JA1XYZ"), QStringLiteral("W1AW/KH6"),
                                   QStringLiteral("ZS6AA"), QStringLiteral("3B8CF"), QStringLiteral("VK2ABC"),
                                   QStringLiteral("GM3ABC"), QStringLiteral("QQ1ZZ")};
        core.setText(pal::EntryField::txtCall, calls.last()); // the index is built here
        const int perRun = 1000;
        int next = 0;
        const double lookup = timeMs(101, [&] {
            for (int i = 0; i < perRun; ++i)
                core.setText(pal::EntryField::txtCall, calls.at(++next % calls.size()));
        });
        std::printf("  LookupPrefix       %8.3f us (one call typed, %d prefixes)\n", lookup * 1000.0 / perRun,
                    session.countries.CountryCount());
    }

    benchRigTuning();
    return 0;
}
