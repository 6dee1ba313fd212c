// Timings of the operations that must not stall the window, on a log of
// 11,000 contacts. Run with `make bench`.

#include "logwindow/log_window_core.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "shell/log_store.h"
#include "shell/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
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
