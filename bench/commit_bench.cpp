// The commit of one contact (Mains) into a log of 11,000: the checks and the
// dupe test, the append, the counts, the list and the rates, against a
// minimal program that shows what the window shows.

#include "bench_common.h"
#include "bench_desk.h"
#include "plain_log.h"
#include "logwindow/log_window_core.h"
#include "platform/clock.h"
#include "shell/log_store.h"
#include "shell/session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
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

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

char upperChar(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// A contact as the minimal program keeps it: its texts in strings of its own.
struct Kept {
    std::array<std::string, plain::Contact::Fields> text;
    double spare16 = 0;
    explicit Kept(const plain::Contact &c) : spare16(c.spare16)
    {
        for (size_t f = 0; f < text.size(); ++f)
            text[f] = c.text[f];
    }
    const std::string &operator[](plain::Contact::Field f) const { return text[size_t(f)]; }
};

// The least a logging program keeps of a contact for its checks: the keys in
// capitals, in place, without heap strings.
struct MinContact {
    using Key = std::array<char, 24>;
    Key call{}, band{}, mode{}, spc{}, county{}, countySent{};
    bool phone = false;
};

MinContact::Key minKey(std::string_view text)
{
    MinContact::Key k{};
    const size_t n = std::min(text.size(), k.size() - 1);
    for (size_t i = 0; i < n; ++i)
        k[i] = upperChar(text[i]);
    return k;
}

MinContact minContact(const plain::Contact &c)
{
    MinContact m;
    m.call = minKey(c.call());
    m.band = minKey(c.band());
    m.mode = minKey(c.mode());
    m.spc = minKey(c.spc());
    m.county = minKey(c.county());
    m.countySent = minKey(c.countySent());
    m.phone = m.mode == minKey("PH");
    return m;
}

// The standing a minimal program keeps: the points, the mode counts, the
// states, counties and DX countries worked, the contacts of each call.
struct MinStanding {
    double points = 0;
    long phone = 0, cw = 0;
    std::unordered_set<std::string> states, counties, dx;
    std::unordered_map<std::string, std::vector<int>> byCall;
    void count(const MinContact &c, int number)
    {
        (c.phone ? phone : cw) += 1;
        points += c.phone ? 1 : 2;
        const std::string_view spc(c.spc.data());
        if (spc.size() == 2)
            states.emplace(spc);
        else if (spc.size() > 2)
            dx.emplace(std::string(spc) + c.band.data());
        if (c.county[0])
            counties.emplace(c.county.data());
        byCall[c.call.data()].push_back(number);
    }
};

// A contact's line appended to the minimal program's log and flushed.
bool appendFlushed(const std::string &path, const plain::Contact &c)
{
    char line[4096];
    if (plain::lineBound(c) > sizeof line)
        return false;
    const size_t size = size_t(plain::putLine(line, c) - line);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, line, size) == ssize_t(size) && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The commit of a minimal program that scans the whole log for dupes: the
// required fields, the dupe test, the line appended and flushed, the record
// kept and counted.
bool baselineCommit(const std::string &path, std::vector<Kept> &records, std::vector<MinContact> &keys,
                    MinStanding &standing, const plain::Contact &r)
{
    if (r.call().size() < 3 || r.rstRcvd().empty() || r.rstSent().empty() || r.spc().empty())
        return false;
    const MinContact m = minContact(r);
    for (const MinContact &c : keys) {
        if (c.call == m.call && c.band == m.band && c.mode == m.mode && c.countySent == m.countySent
            && c.county == m.county)
            return false;
    }
    if (!appendFlushed(path, r))
        return false;
    records.emplace_back(r);
    keys.push_back(m);
    standing.count(m, int(keys.size()));
    return true;
}

// What the window of a minimal program shows after a commit: the 20 newest
// contacts, the counts and score, the contacts of the last 20 and 60
// minutes.
struct MinWindow {
    std::vector<std::vector<std::string>> rows;
    std::string phone, cw, multipliers, score, rate20, rate60;
};

// A row of the list as the window shows it.
std::vector<std::string> minRow(int number, const Kept &r)
{
    using F = plain::Contact;
    const std::string &date = r[F::Date];
    std::string when;
    when.append(date, 5, 2).append("/").append(date, 8, 2).append(" ").append(r[F::Time], 0, 5);
    return {std::to_string(number), r[F::Call], r[F::RstRcvd], r[F::Spc], r[F::County], r[F::RstSent], when,
            r[F::Mode], r[F::Band]};
}

// The commit of a minimal program that keeps its contacts by call (as its
// standing does) and shows what the logging window shows: the checks, the
// dupe test on the contacts with the call, the line appended and flushed,
// the record kept and counted, the new row on top of the list, the counts
// and the rates.
bool baselineCommitShown(const std::string &path, std::vector<Kept> &records, std::vector<MinContact> &keys,
                         std::vector<long long> &times, MinStanding &standing, MinWindow &window,
                         const plain::Contact &r)
{
    if (r.call().size() < 3 || r.rstRcvd().empty() || r.rstSent().empty() || r.spc().empty())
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
    records.emplace_back(r);
    keys.push_back(m);
    times.push_back(plain::secondsOf(r.date(), r.time()));
    standing.count(m, int(keys.size()));

    window.rows.insert(window.rows.begin(), minRow(int(records.size()), records.back()));
    if (window.rows.size() > 20)
        window.rows.pop_back();
    window.phone = plain::grouped(standing.phone);
    window.cw = plain::grouped(standing.cw);
    window.multipliers =
        plain::grouped((long long)(standing.states.size() + standing.counties.size() + standing.dx.size()));
    window.score = plain::grouped((long long)standing.points);
    const long long now = plain::nowSeconds();
    int c20 = 0;
    int c60 = 0;
    for (auto t = times.rbegin(); t != times.rend() && now - *t < 3600; ++t) {
        ++c60;
        c20 += now - *t < 1200 ? 1 : 0;
    }
    window.rate20 = std::to_string(c20 * 3);
    window.rate60 = std::to_string(c60);
    return true;
}

bool sameRows(const std::vector<std::vector<std::string>> &rows, const std::vector<QStringList> &shown)
{
    if (rows.size() != shown.size())
        return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].size() != size_t(shown[i].size()))
            return false;
        for (size_t k = 0; k < rows[i].size(); ++k) {
            if (rows[i][k] != utf8(shown[i].at(qsizetype(k))))
                return false;
        }
    }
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
    DeskServices services(session, LogWindowVariant::InState);
    LogWindowCore core(session, LogWindowVariant::InState, &services);
    core.LoadCountyTable();
    core.ReloadAndRecount();
    core.cmdLogOn_Click();
    // The minimal programs' logs start as the program's.
    const std::string basePath = utf8(dir) + "/baseline.txt";
    const std::string shownPath = utf8(dir) + "/baseline-shown.txt";
    QFile::copy(session.log.logPath(), QString::fromStdString(basePath));
    QFile::copy(session.log.logPath(), QString::fromStdString(shownPath));
    int next = 0;
    // The fields are filled untimed, as the operator typed them; the
    // commit is what Enter does.
    const double commit = timeMs(
        commits,
        [&] {
            core.setText(EntryField::txtCall, QStringLiteral("K0ZZ") + QString::number(++next));
            core.setText(EntryField::txtRSTR, QStringLiteral("599"));
            core.setText(EntryField::txtCntry, QStringLiteral("KM"));
            core.setText(EntryField::txtSec, QStringLiteral("ash"));
            core.setText(EntryField::txtRSTS, QStringLiteral("599"));
        },
        [&] { core.Mains(); });
    if (session.log.LogCount() != LogStore::MaxRecords)
        std::printf("  (the commit benchmark logged %d contacts, not %d)\n", session.log.LogCount(),
                    LogStore::MaxRecords);
    const std::vector<plain::Contact> logged = toPlain(session.log.records());
    // The minimal program commits the same contacts into its own copy.
    std::vector<Kept> records;
    records.reserve(size_t(LogStore::MaxRecords));
    std::vector<MinContact> keys;
    MinStanding standing;
    for (auto r = logged.begin(); r != logged.end() - commits; ++r) {
        records.emplace_back(*r);
        keys.push_back(minContact(*r));
        standing.count(keys.back(), int(keys.size()));
    }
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
    std::vector<Kept> shownRecords;
    shownRecords.reserve(size_t(LogStore::MaxRecords));
    std::vector<MinContact> shownKeys;
    std::vector<long long> times;
    MinStanding shownStanding;
    for (auto r = logged.begin(); r != logged.end() - commits; ++r) {
        shownRecords.emplace_back(*r);
        shownKeys.push_back(minContact(*r));
        times.push_back(plain::secondsOf(r->date(), r->time()));
        shownStanding.count(shownKeys.back(), int(shownKeys.size()));
    }
    MinWindow window;
    for (int i = int(shownRecords.size()); i > int(shownRecords.size()) - 20; --i)
        window.rows.push_back(minRow(i, shownRecords[size_t(i - 1)]));
    int s = 0;
    int shown = 0;
    const double shownBase = timeMs(commits, [&] {
        const plain::Contact &r = logged[size_t(LogStore::MaxRecords - commits + s++)];
        shown += baselineCommitShown(shownPath, shownRecords, shownKeys, times, shownStanding, window, r) ? 1 : 0;
    });
    if (shown != commits)
        std::printf("  (the baseline committed %d contacts, not %d)\n", shown, commits);
    const bool same = sameRows(window.rows, core.view.contactRows) && window.rate60 == utf8(core.view.lblAQSO60)
                      && fileBytes(session.log.logPath()) == fileBytes(QString::fromStdString(shownPath));
    Timing t;
    t.program = commit;
    t.baseline = shownBase;
    printRow("Mains", t, 2,
             inMemory ? "checks + dupe test by call + append + list, counts, rates; in memory (medians, not alternated)"
                      : "the same, on the disk",
             same);
    Timing scan;
    scan.program = commit;
    scan.baseline = base;
    printReference("", scan, "the dupe test scans the whole log; the window shows nothing",
                   fileBytes(session.log.logPath()) == fileBytes(QString::fromStdString(basePath)));

    LogStore onDisk(disk.path(), disk.path());
    onDisk.LoadLog();
    onDisk.addRecord(sampleContact(1));
    std::printf("  %-20s %9.3f ms (one contact appended to log.txt on the disk)\n", "the flush",
                timeMs(runs, [&] { onDisk.AppendLogRecord(); }));
}

} // namespace pal::bench
