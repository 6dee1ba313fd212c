// The commit of one contact (Mains) into a log of 11,000: the checks and the
// dupe test, the append, the counts, the list and the rates, against a
// minimal program that shows what the window shows.

#include "bench_common.h"
#include "contest/score.h"
#include "logwindow/log_window_core.h"
#include "platform/clock.h"
#include "shell/log_store.h"
#include "shell/session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pal::bench {

namespace {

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

MinContact minContact(const plain::Contact &c)
{
    MinContact m;
    m.call = minKey(QString::fromStdString(c.call));
    m.band = minKey(QString::fromStdString(c.band));
    m.mode = minKey(QString::fromStdString(c.mode));
    m.spc = minKey(QString::fromStdString(c.spc));
    m.county = minKey(QString::fromStdString(c.county));
    m.countySent = minKey(QString::fromStdString(c.countySent));
    m.phone = m.mode == minKey(QStringLiteral("PH"));
    return m;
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

// A contact's line appended to the minimal program's log and flushed.
bool appendFlushed(const std::string &path, const plain::Contact &c)
{
    const std::string line = plain::formatLog({c});
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, line.data(), line.size()) == ssize_t(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The commit of a minimal program: the required fields, the dupe test over
// the whole log, the line appended and flushed, the record kept and counted.
bool baselineCommit(const std::string &path, std::vector<plain::Contact> &records, std::vector<MinContact> &keys,
                    MinStanding &standing, const plain::Contact &r)
{
    if (r.call.size() < 3 || r.rstRcvd.empty() || r.rstSent.empty() || r.spc.empty())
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
qint64 minSeconds(const plain::Contact &r)
{
    const std::string &d = r.date;
    const std::string &t = r.time;
    if (d.size() != 10 || t.size() != 8)
        return -1;
    auto num = [](const std::string &s, int at, int n) {
        int v = 0;
        for (int i = at; i < at + n; ++i)
            v = v * 10 + (s[size_t(i)] - '0');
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
QStringList minRow(int number, const plain::Contact &r)
{
    auto q = [](const std::string &s) { return QString::fromStdString(s); };
    const QString when = q(r.date.substr(5, 2) + '/' + r.date.substr(8, 2) + ' ' + r.time.substr(0, 5));
    return {QString::number(number), q(r.call), q(r.rstRcvd), q(r.spc), q(r.county), q(r.rstSent), when,
            q(r.mode), q(r.band)};
}

// The commit of a minimal program that keeps its contacts by call (as its
// standing does) and shows what the logging window shows: the checks, the
// dupe test on the contacts with the call, the line appended and flushed,
// the record kept and counted, the new row on top of the list, the counts
// and the rates.
bool baselineCommitShown(const std::string &path, std::vector<plain::Contact> &records,
                         std::vector<MinContact> &keys, std::vector<qint64> &times, MinStanding &standing,
                         MinWindow &window, const plain::Contact &r)
{
    if (r.call.size() < 3 || r.rstRcvd.empty() || r.rstSent.empty() || r.spc.empty())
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
    window.phone = formatGrouped(standing.phone);
    window.cw = formatGrouped(standing.cw);
    window.multipliers = formatGrouped(double(standing.states.size() + standing.counties.size() + standing.dx.size()));
    window.score = formatGrouped(standing.points);
    const QDateTime local = QDateTime::currentDateTime();
    const qint64 now = local.date().toJulianDay() * 86400 + local.time().msecsSinceStartOfDay() / 1000;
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

} // namespace

// The log lies in memory-backed storage, so the disk flush is left out; the
// flush itself is timed on the disk. A commit takes microseconds: the
// medians are taken over the last 201 contacts.
void benchCommit(int runs)
{
    const int commits = 201;
    QTemporaryDir shm(QStringLiteral("/dev/shm/pallistor-bench-XXXXXX"));
    QTemporaryDir disk;
    const bool inMemory = shm.isValid();
    const QString dir = inMemory ? shm.path() : disk.path();
    writeSampleLog(dir, false, commits);
    BenchDialogs dialogs;
    SystemClock clock;
    Session session(Folders{dir, dir, dir}, dialogs, clock);
    setUpStation(session);
    LogWindowCore core(session, LogWindowVariant::InState);
    core.LoadCountyTable();
    core.ReloadAndRecount();
    core.cmdLogOn_Click();
    int next = 0;
    const double commit = timeMs(commits, [&] {
        core.setText(EntryField::txtCall, QStringLiteral("K0ZZ") + QString::number(++next));
        core.setText(EntryField::txtRSTR, QStringLiteral("599"));
        core.setText(EntryField::txtCntry, QStringLiteral("KM"));
        core.setText(EntryField::txtSec, QStringLiteral("ash"));
        core.setText(EntryField::txtRSTS, QStringLiteral("599"));
        core.Mains();
    });
    if (session.log.LogCount() != LogStore::MaxRecords)
        std::printf("  (the commit benchmark logged %d contacts, not %d)\n", session.log.LogCount(),
                    LogStore::MaxRecords);
    const std::vector<plain::Contact> logged = toPlain(session.log.records());
    // The minimal program commits the same contacts into its own copy.
    std::vector<plain::Contact> records(logged.begin(), logged.end() - commits);
    std::vector<MinContact> keys;
    MinStanding standing;
    for (const plain::Contact &r : records) {
        keys.push_back(minContact(r));
        standing.count(keys.back(), int(keys.size()));
    }
    const std::string basePath = utf8(dir) + "/baseline.txt";
    QFile::copy(session.log.logPath(), QString::fromStdString(basePath));
    int k = 0;
    int written = 0;
    const double base = timeMs(commits, [&] {
        const plain::Contact &r = logged[size_t(LogStore::MaxRecords - commits + k++)];
        written += baselineCommit(basePath, records, keys, standing, r) ? 1 : 0;
    });
    if (written != commits)
        std::printf("  (the baseline committed %d contacts, not %d)\n", written, commits);

    // The same commits by a minimal program that finds the earlier contacts
    // of a call in its standing and shows what the window shows.
    std::vector<plain::Contact> shownRecords(logged.begin(), logged.end() - commits);
    std::vector<MinContact> shownKeys;
    std::vector<qint64> times;
    MinStanding shownStanding;
    for (const plain::Contact &r : shownRecords) {
        shownKeys.push_back(minContact(r));
        times.push_back(minSeconds(r));
        shownStanding.count(shownKeys.back(), int(shownKeys.size()));
    }
    MinWindow window;
    for (int i = int(shownRecords.size()); i > int(shownRecords.size()) - 20; --i)
        window.rows.push_back(minRow(i, shownRecords[size_t(i - 1)]));
    const std::string shownPath = utf8(dir) + "/baseline-shown.txt";
    QFile::copy(session.log.logPath(), QString::fromStdString(shownPath));
    int s = 0;
    int shown = 0;
    const double shownBase = timeMs(commits, [&] {
        const plain::Contact &r = logged[size_t(LogStore::MaxRecords - commits + s++)];
        shown += baselineCommitShown(shownPath, shownRecords, shownKeys, times, shownStanding, window, r) ? 1 : 0;
    });
    if (shown != commits)
        std::printf("  (the baseline committed %d contacts, not %d)\n", shown, commits);
    const bool same = window.rows == core.view.contactRows && window.rate60 == core.view.lblAQSO60;
    Timing t;
    t.program = commit;
    t.baseline = shownBase;
    printRow("Mains", t, 2,
             inMemory ? "checks + dupe test by call + append + list, counts, rates; in memory (medians, not alternated)"
                      : "the same, on the disk",
             same);
    std::printf("  %-20s %9.3f us   (the baseline that scans the whole log for dupes and shows nothing; ratio %.2f)\n",
                "", base * 1000, commit / base);

    LogStore onDisk(disk.path(), disk.path());
    onDisk.LoadLog();
    onDisk.addRecord(sampleContact(1));
    std::printf("  %-20s %9.3f ms (one contact appended to log.txt on the disk)\n", "the flush",
                timeMs(runs, [&] { onDisk.AppendLogRecord(); }));
}

} // namespace pal::bench
