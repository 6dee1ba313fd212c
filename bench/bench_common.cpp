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
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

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

Timing timeAlternated(int runs, const std::function<void()> &program, const std::function<void()> &baseline)
{
    std::vector<double> p, b, pc, bc;
    auto once = [](const std::function<void()> &f, std::vector<double> &wall, std::vector<double> &cpu) {
        const double c0 = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        f();
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMs() - c0);
    };
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            once(program, p, pc);
            once(baseline, b, bc);
        } else {
            once(baseline, b, bc);
            once(program, p, pc);
        }
    }
    return {median(p), median(b), median(pc), median(bc)};
}

void printRow(const char *name, const Timing &t, double goal, const char *baseline, bool same)
{
    if (!same) {
        std::printf("  %-20s %9.3f ms   baseline %9.3f ms   NO RATIO: the baseline's bytes or result differ\n", name,
                    t.program, t.baseline);
    } else {
        const double ratio = t.program / t.baseline;
        const double cpuRatio = t.baselineCpu > 0 ? t.programCpu / t.baselineCpu : 0;
        std::printf("  %-20s %9.3f ms   baseline %9.3f ms   ratio %5.2f (processor time %5.2f)", name, t.program,
                    t.baseline, ratio, cpuRatio);
        if (goal > 0)
            std::printf("   goal %.1fx %s\n", goal, ratio <= goal ? "met" : "MISSED");
        else
            std::printf("\n");
    }
    std::printf("  %-20s   baseline: %s\n", "", baseline);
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
    QString call = QStringLiteral("K%1AB").arg(i % 10) + QString::number(i);
    if (i % 3 == 0 && i % 97 == 0)
        call += QStringLiteral("/M");
    r.LogCall = call;
    r.LogRstSent = QStringLiteral("599");
    r.LogRstRcvd = QStringLiteral("599");
    switch (i % 3) {
    case 0:
        r.LogSpc = QStringLiteral("KM");
        r.LogCounty = QString::fromLatin1(counties[i / 3 % std::size(counties)]);
        break;
    case 1:
        r.LogSpc = QString::fromLatin1(states[i / 3 % std::size(states)]);
        break;
    default:
        r.LogSpc = QString::fromLatin1(dx[i / 3 % std::size(dx)]);
        break;
    }
    r.LogCountySent = BenchCounty;
    r.LogDate = at.toString(QStringLiteral("yyyy/MM/dd"));
    r.LogTime = at.toString(QStringLiteral("HH:mm:ss"));
    r.LogMode = allOnSlot || i % 2 ? QStringLiteral("CW") : QStringLiteral("PH");
    r.LogBand = allOnSlot || i % 5 ? QStringLiteral("40") : QStringLiteral("20");
    r.LogFreq = r.LogBand == QLatin1String("40") ? QStringLiteral("7.035") : QStringLiteral("14.035");
    return r;
}

void writeSampleLog(const QString &dir, bool allOnSlot, int fewer)
{
    LogStore log(dir, dir);
    log.LoadLog();
    for (int i = 1; i <= LogStore::MaxRecords - fewer; ++i)
        log.addRecord(sampleContact(i, allOnSlot));
    log.RewriteLog();
    QFile::copy(QStringLiteral(PAL_DATA_DIR "/county2.txt"), dir + QStringLiteral("/county2.txt"));
}

std::string utf8(const QString &s) { return s.toUtf8().toStdString(); }

plain::Contact toPlain(const ContactRecord &r)
{
    plain::Contact c;
    c.call = utf8(r.LogCall);
    c.rstSent = utf8(r.LogRstSent);
    c.rstRcvd = utf8(r.LogRstRcvd);
    c.spc = utf8(r.LogSpc);
    c.county = utf8(r.LogCounty);
    c.spare6 = utf8(r.LogSpare6);
    c.countySent = utf8(r.LogCountySent);
    c.spare8 = utf8(r.LogSpare8);
    c.spare9 = utf8(r.LogSpare9);
    c.spare10 = utf8(r.LogSpare10);
    c.spare11 = utf8(r.LogSpare11);
    c.date = utf8(r.LogDate);
    c.time = utf8(r.LogTime);
    c.mode = utf8(r.LogMode);
    c.band = utf8(r.LogBand);
    c.spare16 = r.LogSpare16;
    c.spare17 = utf8(r.LogSpare17);
    c.spare18 = utf8(r.LogSpare18);
    c.freq = utf8(r.LogFreq);
    return c;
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
    for (int r = 1; r <= SpcCount; ++r)
        t.addState(utf8(SpcAbbrev(r)));
    for (const CountyRow &row : session.counties.rows)
        t.addCounty(utf8(row.CountyName), utf8(row.CountyAbbrev));
    t.sortCounties();
    return t;
}

} // namespace pal::bench
