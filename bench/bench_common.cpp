/*
 * Shared helpers for the log benchmarks. The timing functions run a callable several times and
 * report the median in milliseconds; `timeAlternated` interleaves the program and its baseline and
 * records both wall-clock and thread processor time. The print functions turn a `Timing` into
 * report lines. The rest builds a deterministic sample log for a fixed station and converts the
 * program's records and tables into the baselines' plain form so that results can be compared.
 */
#include "bench_common.h"

#include "contest/spc_table.h"
#include "shell/log_store.h"
#include "shell/session.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace pal::bench {

namespace {
// Processor time of the calling thread only, in ms: for example 2 s and 500,000 ns give 2000.5.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Takes a copy so the caller's order is kept. With an even count it returns the upper middle (four
// values give index 2), and it needs at least one value, so `runs` must be at least 1.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

// Each run gets a fresh timer around `f` alone; nanoseconds are divided by 1e6 to give ms.
double timeMs(int runs, const std::function<void()> &f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(t);
}

double timeMs(int runs, const std::function<void()> &prepare, const std::function<void()> &f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        // `prepare` runs before the timer starts, so its cost stays out of the figure.
        prepare();
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(t);
}

Timing timeAlternated(int runs, const std::function<void()> &program, const std::function<void()> &baseline,
                      int perRun)
{
    std::vector<double> p, b, pc, bc;
    // Runs `f` `perRun` times under one timer and divides both figures by `perRun`; 200 keys
    // taking 1 ms of wall clock record 0.005 ms per key.
    auto once = [perRun](const std::function<void()> &f, std::vector<double> &wall, std::vector<double> &cpu) {
        const double c0 = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < perRun; ++i)
            f();
        wall.push_back(double(timer.nsecsElapsed()) / 1e6 / perRun);
        cpu.push_back((threadCpuMs() - c0) / perRun);
    };
    for (int i = 0; i < runs; ++i) {
        // Even runs time the program first and odd runs the baseline first, so neither always gets
        // the same slot.
        if (i % 2 == 0) {
            once(program, p, pc);
            once(baseline, b, bc);
        } else {
            once(baseline, b, bc);
            once(program, p, pc);
        }
    }
    // The order follows the fields of `Timing`: program, baseline, programCpu, baselineCpu.
    return {median(p), median(b), median(pc), median(bc)};
}

void printRow(const char *name, const Timing &t, double goal, const char *baseline, bool same)
{
    // Short operations in microseconds.
    const bool micro = t.program < 0.1 && t.baseline < 0.1;
    // Both figures switch to microseconds only when both are under 0.1 ms; 0.004 ms is printed as
    // 4.000 us.
    const double scale = micro ? 1000 : 1;
    const char *unit = micro ? "us" : "ms";
    std::printf("  %-20s %9.3f %s   baseline %9.3f %s", name, t.program * scale, unit, t.baseline * scale, unit);
    if (!same) {
        std::printf("   NO RATIO: the baseline's bytes or result differ\n");
    } else {
        // A ratio below 1 means the program took less wall-clock time than its baseline.
        const double ratio = t.program / t.baseline;
        std::printf("   ratio %5.2f", ratio);
        if (t.baselineCpu > 0)
            std::printf(" (processor time %5.2f)", t.programCpu / t.baselineCpu);
        if (goal > 0)
            std::printf("   goal %.1fx %s", goal, ratio <= goal ? "met" : "MISSED");
        // A program faster than the least a plain program must do means the
        // baseline does more than that. Medians of the same work differ by a
        // few per cent from run to run, and on the disk the flushes vary: the
        // processor time must say so too.
        constexpr double parity = 0.97;
        // The mark needs a wall ratio under 0.97 and a processor ratio under 0.97 too, unless no
        // processor time was taken. A wall ratio of 0.95 with a processor ratio of 0.99 is not
        // marked.
        if (ratio < parity && (t.baselineCpu <= 0 || t.programCpu < parity * t.baselineCpu))
            std::printf("   BELOW 1.0: the baseline is not minimal");
        std::printf("\n");
    }
    std::printf("  %-20s   baseline: %s\n", "", baseline);
}

void printReference(const char *name, const Timing &t, const char *what, bool same)
{
    const bool micro = t.program < 0.1 && t.baseline < 0.1;
    const double scale = micro ? 1000 : 1;
    const char *unit = micro ? "us" : "ms";
    // No ratio is printed; the closing words only say whether the outputs matched.
    std::printf("  %-20s %9.3f %s   reference %8.3f %s   %s\n", name, t.program * scale, unit, t.baseline * scale,
                unit, same ? "no ratio: not the minimal way" : "its bytes or result differ");
    std::printf("  %-20s   reference: %s\n", "", what);
}

void setUpStation(Session &session)
{
    session.station().OwnCall = QStringLiteral("K0BNC");
    session.station().PartyState = QStringLiteral("KM");
    session.station().OwnCounty = BenchCounty;
    session.station().CurrentBand = QStringLiteral("40");
    session.station().CurrentMode = QStringLiteral("CW");
}

ContactRecord sampleContact(int i, bool allOnSlot)
{
    static const char *const counties[] = {"Ashbury", "Bellhaven",  "Birch Hollow", "Blackwater",
                                           "Calder",  "Dunmore",    "Eastwold",     "Hickory Flat",
                                           "Juniper", "Mill Valley", "Red Oak",     "Wyndham"};
    static const char *const dx[] = {"Germany", "Japan", "England", "Brazil", "Italy", "Australia"};
    static const char *const states[] = {"OH", "TX", "CA", "NY", "ON", "MN", "FL"};
    // Ten seconds apart, the newest now: the rates count the last hour's.
    static const QDateTime first = QDateTime::currentDateTime().addSecs(-10 * LogStore::MaxRecords);
    const QDateTime at = first.addSecs(10 * qint64(i));
    ContactRecord r;
    // For example, i = 12 gives "K2AB12".
    QString call = QStringLiteral("K%1AB").arg(i % 10) + QString::number(i);
    // Only multiples of 291 get the "/M" suffix.
    if (i % 3 == 0 && i % 97 == 0)
        call += QStringLiteral("/M");
    r.setLogCall(call);
    r.setLogRstSent(QStringLiteral("599"));
    r.setLogRstRcvd(QStringLiteral("599"));
    // i % 3 picks the kind of contact, and i / 3 walks the chosen table, so successive contacts of
    // one kind cycle through its names.
    switch (i % 3) {
    case 0:
        r.setLogSpc(QStringLiteral("KM"));
        r.setLogCounty(QString::fromLatin1(counties[i / 3 % std::size(counties)]));
        break;
    case 1:
        r.setLogSpc(QString::fromLatin1(states[i / 3 % std::size(states)]));
        break;
    default:
        r.setLogSpc(QString::fromLatin1(dx[i / 3 % std::size(dx)]));
        break;
    }
    r.setLogCountySent(BenchCounty);
    r.setLogDate(at.toString(QStringLiteral("yyyy/MM/dd")));
    r.setLogTime(at.toString(QStringLiteral("HH:mm:ss")));
    // An odd i, or `allOnSlot`, gives CW. Likewise any i not divisible by 5, or `allOnSlot`, gives
    // 40 m at 7.035.
    r.setLogMode(allOnSlot || i % 2 ? QStringLiteral("CW") : QStringLiteral("PH"));
    const bool forty = allOnSlot || i % 5;
    r.setLogBand(forty ? QStringLiteral("40") : QStringLiteral("20"));
    r.setLogFreq(forty ? QStringLiteral("7.035") : QStringLiteral("14.035"));
    return r;
}

void writeSampleLog(const QString &dir, bool allOnSlot, int fewer)
{
    LogStore log(dir, dir);
    log.LoadLog();
    // Records are numbered from 1, so `fewer` = 201 writes contacts 1 to MaxRecords − 201.
    for (int i = 1; i <= LogStore::MaxRecords - fewer; ++i)
        log.addRecord(sampleContact(i, allOnSlot));
    log.RewriteLog();
    // The county table is placed beside the log so a session opened on `dir` can load it.
    QFile::copy(QStringLiteral(PAL_DATA_DIR "/county2.txt"), dir + QStringLiteral("/county2.txt"));
}

std::string utf8(const QString &s) { return s.toUtf8().toStdString(); }

plain::Contact toPlain(const ContactRecord &r)
{
    // Keeps the field counts in step so the loop below never indexes past `text`.
    static_assert(int(plain::Contact::Fields) == ContactRecord::TextFields);
    plain::Contact c;
    for (int f = 0; f < ContactRecord::TextFields; ++f) {
        const QByteArrayView t = r.utf8(LogField(f));
        // The view refers to the record's own bytes; no text is copied.
        c.text[size_t(f)] = std::string_view(t.data(), size_t(t.size()));
    }
    c.spare16 = r.LogSpare16();
    return c;
}

bool sameContacts(const std::vector<plain::Contact> &log, const std::vector<ContactRecord> &records)
{
    // A size mismatch fails at once, before any conversion is done.
    if (log.size() != records.size())
        return false;
    for (size_t i = 0; i < log.size(); ++i) {
        const plain::Contact r = toPlain(records[i]);
        if (r.text != log[i].text || r.spare16 != log[i].spare16)
            return false;
    }
    return true;
}

std::vector<plain::Contact> toPlain(const std::vector<ContactRecord> &records)
{
    std::vector<plain::Contact> out;
    out.reserve(records.size());
    for (const ContactRecord &r : records)
        out.push_back(toPlain(r));
    return out;
}

plain::Tables plainTables(const Session &session)
{
    plain::Tables t;
    // Regions are numbered from 1 to SpcCount inclusive.
    for (int r = 1; r <= SpcCount; ++r)
        t.addState(utf8(SpcAbbrev(r)));
    for (const CountyRow &row : session.counties.rows)
        t.addCounty(utf8(row.CountyName), utf8(row.CountyAbbrev));
    // Sorting runs once, after every county has been added.
    t.sortCounties();
    return t;
}

} // namespace pal::bench
