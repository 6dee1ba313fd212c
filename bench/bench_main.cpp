// Timings of the operations that must not stall the window, on a log of
// 11,000 contacts. Run with `make bench`.

#include "bench_dialogs.h"
#include "logwindow/log_window_core.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "contest/score.h"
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
#include <array>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

// The station of the benchmarks: in-state, on 40 m CW, in the county its
// contacts were logged from.
const QString BenchCounty = QStringLiteral("Ashbury");

void setUpStation(pal::Session &session)
{
    session.station().OwnCall = QStringLiteral("K0BNC");
    session.station().PartyState = QStringLiteral("KM");
    session.station().OwnCounty = BenchCounty;
    session.station().CurrentBand = QStringLiteral("40");
    session.station().CurrentMode = QStringLiteral("CW");
}

// A contact as the in-state window writes it: the call in capitals, the
// county received by its name, the station's own county as the county sent.
// A third are Kestmark stations, a third in another state, a third DX. With
// `allOnSlot`, every contact is on the station's band and mode.
pal::ContactRecord sampleContact(int i, bool allOnSlot = false)
{
    static const char *const counties[] = {"Ashbury", "Bellhaven", "Birch Hollow", "Blackwater", "Brannock"};
    pal::ContactRecord r;
    r.LogCall = QStringLiteral("K%1AB").arg(i % 10) + QString::number(i);
    r.LogRstSent = QStringLiteral("599");
    r.LogRstRcvd = QStringLiteral("599");
    switch (i % 3) {
    case 0:
        r.LogSpc = QStringLiteral("KM");
        r.LogCounty = QString::fromLatin1(counties[i % 5]);
        break;
    case 1:
        r.LogSpc = QStringLiteral("OH");
        break;
    default:
        r.LogSpc = QStringLiteral("Germany");
        break;
    }
    r.LogCountySent = BenchCounty;
    r.LogDate = QStringLiteral("2026/09/12");
    r.LogTime = QStringLiteral("14:%1:%2").arg(i % 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
    r.LogMode = allOnSlot || i % 2 ? QStringLiteral("CW") : QStringLiteral("PH");
    r.LogBand = QStringLiteral("40");
    r.LogFreq = QStringLiteral("7.035");
    return r;
}

// Answers nothing: the benchmark runs without an operator.
using SilentDialogs = pal::bench::BenchDialogs;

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

// The least a logging program keeps of a contact for its checks: the keys in
// capitals, in place, without heap strings.
struct MinContact {
    using Key = std::array<char, 24>;
    Key call{}, band{}, mode{}, spc{}, county{}, countySent{};
    bool phone = false;
};

MinContact::Key minKey(const QString &text)
{
    MinContact::Key k{};
    const int n = std::min<int>(int(text.size()), int(k.size()) - 1);
    for (int i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        k[size_t(i)] = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    return k;
}

MinContact minContact(const pal::ContactRecord &r)
{
    MinContact m;
    m.call = minKey(r.LogCall);
    m.band = minKey(r.LogBand);
    m.mode = minKey(r.LogMode);
    m.spc = minKey(r.LogSpc);
    m.county = minKey(r.LogCounty);
    m.countySent = minKey(r.LogCountySent);
    m.phone = m.mode == minKey(QStringLiteral("PH"));
    return m;
}

// The partial-call line of a minimal program: every contact compared, the
// matches on the slot put in front, the scan stopped once the line is full.
QString baselinePartialLine(const std::vector<MinContact> &log, const QString &typed, const MinContact &slot)
{
    const MinContact::Key t = minKey(typed);
    const size_t n = std::strlen(t.data());
    std::string line;
    for (const MinContact &c : log) {
        if (c.band != slot.band || c.mode != slot.mode || c.countySent != slot.countySent)
            continue;
        if (std::strncmp(c.call.data(), t.data(), n) == 0) {
            line.insert(0, std::string(c.call.data()) + ' ');
            if (line.size() > 100)
                break;
        }
    }
    return QString::fromLatin1(line);
}

// The standing a minimal program keeps: the points, the mode counts, the
// states, counties and DX countries worked, the contacts of each call.
struct MinStanding {
    double points = 0;
    int phone = 0, cw = 0;
    std::unordered_set<std::string> states, counties, dx;
    std::unordered_map<std::string, std::vector<int>> byCall;
    void count(const MinContact &c, int number)
    {
        (c.phone ? phone : cw) += 1;
        points += c.phone ? 1 : 2;
        const std::string spc(c.spc.data());
        if (spc.size() == 2)
            states.insert(spc);
        else if (spc.size() > 2)
            dx.insert(spc + c.band.data());
        if (c.county[0])
            counties.insert(c.county.data());
        byCall[c.call.data()].push_back(number);
    }
};

// Reload and recount of a minimal program: the file parsed into records, the
// keys taken and everything counted.
size_t baselineRecount(const QString &path, std::vector<MinContact> &keys)
{
    const std::vector<pal::ContactRecord> records = baselineParse(path);
    keys.clear();
    keys.reserve(records.size());
    MinStanding standing;
    for (const pal::ContactRecord &r : records) {
        keys.push_back(minContact(r));
        standing.count(keys.back(), int(keys.size()));
    }
    return standing.byCall.size() + standing.states.size() + standing.counties.size() + standing.dx.size();
}

// A contact's line appended to the minimal program's log and flushed.
bool appendFlushed(const QString &path, const pal::ContactRecord &r)
{
    const QByteArray line = baselineFormat({r});
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, line.constData(), size_t(line.size())) == ssize_t(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The commit of a minimal program: the required fields, the dupe test over
// the whole log, the line appended and flushed, the record kept and counted.
bool baselineCommit(const QString &path, std::vector<pal::ContactRecord> &records, std::vector<MinContact> &keys,
                    MinStanding &standing, const pal::ContactRecord &r)
{
    if (r.LogCall.size() < 3 || r.LogRstRcvd.isEmpty() || r.LogRstSent.isEmpty() || r.LogSpc.isEmpty())
        return false;
    const MinContact m = minContact(r);
    for (const MinContact &c : keys) {
        if (c.call == m.call && c.band == m.band && c.mode == m.mode && c.countySent == m.countySent
            && c.county == m.county)
            return false;
    }
    if (!appendFlushed(path, r))
        return false;
    records.push_back(r);
    keys.push_back(m);
    standing.count(m, int(keys.size()));
    return true;
}

// A contact's moment in seconds of the Julian day count, from the log's own
// "yyyy/mm/dd" and "hh:mm:ss"; -1 for another form.
qint64 minSeconds(const pal::ContactRecord &r)
{
    const QString &d = r.LogDate;
    const QString &t = r.LogTime;
    if (d.size() != 10 || t.size() != 8)
        return -1;
    auto num = [](const QString &s, int at, int n) {
        int v = 0;
        for (int i = at; i < at + n; ++i)
            v = v * 10 + (s.at(i).unicode() - '0');
        return v;
    };
    const QDate date(num(d, 0, 4), num(d, 5, 2), num(d, 8, 2));
    return date.toJulianDay() * 86400 + num(t, 0, 2) * 3600 + num(t, 3, 2) * 60 + num(t, 6, 2);
}

// What the window of a minimal program shows after a commit: the 20 newest
// contacts, the counts and score, the contacts of the last 20 and 60
// minutes.
struct MinWindow {
    std::vector<QStringList> rows;
    QString phone, cw, multipliers, score, rate20, rate60;
};

// A row of the list as the window shows it.
QStringList minRow(int number, const pal::ContactRecord &r)
{
    const QString when = r.LogDate.mid(5, 2) + QLatin1Char('/') + r.LogDate.mid(8, 2) + QLatin1Char(' ') + r.LogTime.left(5);
    return {QString::number(number), r.LogCall, r.LogRstRcvd, r.LogSpc, r.LogCounty, r.LogRstSent, when, r.LogMode,
            r.LogBand};
}

// The commit of a minimal program that keeps its contacts by call (as its
// standing does) and shows what the logging window shows: the checks, the
// dupe test on the contacts with the call, the line appended and flushed,
// the record kept and counted, the new row on top of the list, the counts
// and the rates.
bool baselineCommitShown(const QString &path, std::vector<pal::ContactRecord> &records,
                         std::vector<MinContact> &keys, std::vector<qint64> &times, MinStanding &standing,
                         MinWindow &window, const pal::ContactRecord &r)
{
    if (r.LogCall.size() < 3 || r.LogRstRcvd.isEmpty() || r.LogRstSent.isEmpty() || r.LogSpc.isEmpty())
        return false;
    const MinContact m = minContact(r);
    if (const auto it = standing.byCall.find(m.call.data()); it != standing.byCall.end()) {
        for (int n : it->second) {
            const MinContact &c = keys[size_t(n - 1)];
            if (c.band == m.band && c.mode == m.mode && c.countySent == m.countySent && c.county == m.county)
                return false;
        }
    }
    if (!appendFlushed(path, r))
        return false;
    records.push_back(r);
    keys.push_back(m);
    times.push_back(minSeconds(r));
    standing.count(m, int(keys.size()));

    window.rows.insert(window.rows.begin(), minRow(int(records.size()), r));
    if (window.rows.size() > 20)
        window.rows.pop_back();
    window.phone = pal::formatGrouped(standing.phone);
    window.cw = pal::formatGrouped(standing.cw);
    window.multipliers = pal::formatGrouped(double(standing.states.size() + standing.counties.size() + standing.dx.size()));
    window.score = pal::formatGrouped(standing.points);
    const qint64 now = QDateTime::currentSecsSinceEpoch() + qint64(2440588) * 86400;
    int c20 = 0;
    int c60 = 0;
    for (auto t = times.rbegin(); t != times.rend() && now - *t < 3600; ++t) {
        ++c60;
        c20 += now - *t < 1200 ? 1 : 0;
    }
    window.rate20 = QString::number(c20 * 3);
    window.rate60 = QString::number(c60);
    return true;
}

// A log of 11,000 contacts (less `fewer`) written in `dir`, with the county
// table beside it.
void writeSampleLog(const QString &dir, bool allOnSlot, int fewer = 0)
{
    pal::LogStore log(dir, dir);
    log.LoadLog();
    for (int i = 1; i <= pal::LogStore::MaxRecords - fewer; ++i)
        log.addRecord(sampleContact(i, allOnSlot));
    log.RewriteLog();
    QFile::copy(QStringLiteral(PAL_DATA_DIR "/county2.txt"), dir + QStringLiteral("/county2.txt"));
}

// One key typed into the call field of the in-state window, against the
// minimal program's partial-call line over the same log.
void benchKeystrokes(bool allOnSlot)
{
    QTemporaryDir work;
    writeSampleLog(work.path(), allOnSlot);
    SilentDialogs dialogs;
    pal::SystemClock clock;
    pal::Session session(pal::Folders{work.path(), work.path(), work.path()}, dialogs, clock);
    setUpStation(session);
    pal::LogWindowCore core(session, pal::LogWindowVariant::InState);
    core.LoadCountyTable();
    core.ReloadAndRecount();
    core.cmdLogOn_Click();
    core.moveFocus(pal::EntryField::txtCall);
    std::vector<MinContact> keys;
    for (const pal::ContactRecord &r : session.log.records())
        keys.push_back(minContact(r));
    MinContact slot;
    slot.band = minKey(session.station().CurrentBand);
    slot.mode = minKey(session.station().CurrentMode);
    slot.countySent = minKey(session.station().OwnCounty);
    // A call that matches none scans every contact on the slot; one that
    // matches many stops once the line is full.
    for (const char *typed : {"W9Z", "k1a"}) {
        const QString start = QString::fromLatin1(typed).left(2);
        const int key = typed[2];
        const double ms = timeMs(201, [&] {
            core.setText(pal::EntryField::txtCall, start);
            core.keyPress(pal::EntryField::txtCall, key);
        });
        const QString full = QString::fromLatin1(typed);
        const double base = timeMs(201, [&] { baselinePartialLine(keys, full, slot); });
        if (core.view.lblDupe != baselinePartialLine(keys, full, slot))
            std::printf("  (the baseline's partial-call line differs from the window's)\n");
        const QByteArray name = QStringLiteral("key \"%1\"%2").arg(full, allOnSlot ? QStringLiteral(" all") : QString()).toLatin1();
        row(name.constData(), ms, base, core.view.lblDupe.isEmpty() ? "partial-call line, no match"
                                                                    : "partial-call line, many matches", 2);
    }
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
    std::printf("the logging window on a log of %d contacts against a minimal program\n", pal::LogStore::MaxRecords);
    {
        QTemporaryDir work;
        writeSampleLog(work.path(), false);
        SilentDialogs dialogs;
        pal::SystemClock clock;
        pal::Session session(pal::Folders{work.path(), work.path(), work.path()}, dialogs, clock);
        setUpStation(session);
        pal::LogWindowCore core(session, pal::LogWindowVariant::InState);
        core.LoadCountyTable();
        const double reload = timeMs(runs, [&] { core.ReloadAndRecount(); });
        std::vector<MinContact> keys;
        const double base = timeMs(runs, [&] { baselineRecount(session.log.logPath(), keys); });
        row("ReloadAndRecount", reload, base, "parse + count", 2);
    }
    benchKeystrokes(false);
    benchKeystrokes(true);

    // The commit of one contact (Mains) into a log of 11,000: the checks and
    // the dupe test, the append, the counts, the list and the rates. The log
    // lies in memory-backed storage, so the disk flush is left out; the flush
    // itself is timed on the disk. A commit takes microseconds: the medians
    // are taken over the last 201 contacts.
    {
        const int commits = 201;
        QTemporaryDir shm(QStringLiteral("/dev/shm/pallistor-bench-XXXXXX"));
        QTemporaryDir disk;
        const bool inMemory = shm.isValid();
        const QString dir = inMemory ? shm.path() : disk.path();
        writeSampleLog(dir, false, commits);
        SilentDialogs dialogs;
        pal::SystemClock clock;
        pal::Session session(pal::Folders{dir, dir, dir}, dialogs, clock);
        setUpStation(session);
        pal::LogWindowCore core(session, pal::LogWindowVariant::InState);
        core.LoadCountyTable();
        core.ReloadAndRecount();
        core.cmdLogOn_Click();
        int next = 0;
        const double commit = timeMs(commits, [&] {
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
        // The minimal program commits the same contacts into its own copy.
        std::vector<pal::ContactRecord> records(session.log.records().begin(), session.log.records().end() - commits);
        std::vector<MinContact> keys;
        MinStanding standing;
        for (const pal::ContactRecord &r : records) {
            keys.push_back(minContact(r));
            standing.count(keys.back(), int(keys.size()));
        }
        const QString basePath = dir + QStringLiteral("/baseline.txt");
        QFile::copy(session.log.logPath(), basePath);
        int k = 0;
        int written = 0;
        const double base = timeMs(commits, [&] {
            pal::ContactRecord r = session.log.record(pal::LogStore::MaxRecords - commits + 1 + k++);
            written += baselineCommit(basePath, records, keys, standing, r) ? 1 : 0;
        });
        if (written != commits)
            std::printf("  (the baseline committed %d contacts, not %d)\n", written, commits);

        // The same commits by a minimal program that finds the earlier
        // contacts of a call in its standing and shows what the window shows.
        std::vector<pal::ContactRecord> shownRecords(session.log.records().begin(), session.log.records().end() - commits);
        std::vector<MinContact> shownKeys;
        std::vector<qint64> times;
        MinStanding shownStanding;
        for (const pal::ContactRecord &r : shownRecords) {
            shownKeys.push_back(minContact(r));
            times.push_back(minSeconds(r));
            shownStanding.count(shownKeys.back(), int(shownKeys.size()));
        }
        MinWindow window;
        for (int i = int(shownRecords.size()); i > int(shownRecords.size()) - 20; --i) {
            const pal::ContactRecord &r = shownRecords[size_t(i - 1)];
            window.rows.push_back(minRow(i, r));
        }
        const QString shownPath = dir + QStringLiteral("/baseline-shown.txt");
        QFile::copy(session.log.logPath(), shownPath);
        int s = 0;
        int shown = 0;
        const double shownBase = timeMs(commits, [&] {
            const pal::ContactRecord &r = session.log.record(pal::LogStore::MaxRecords - commits + 1 + s++);
            shown += baselineCommitShown(shownPath, shownRecords, shownKeys, times, shownStanding, window, r) ? 1 : 0;
        });
        if (shown != commits)
            std::printf("  (the baseline committed %d contacts, not %d)\n", shown, commits);
        if (window.rows != core.view.contactRows || window.rate60 != core.view.lblAQSO60)
            std::printf("  (the baseline's list or rates differ from the window's)\n");
        row("Mains", commit, shownBase,
            inMemory ? "checks + dupe test by call + append + list, counts, rates; in memory" : "the same, on the disk", 2);
        std::printf("  %-18s %8.3f ms   (the baseline before: the dupe test scans the whole log, nothing shown; ratio %.2f)\n",
                    "", base, commit / base);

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
