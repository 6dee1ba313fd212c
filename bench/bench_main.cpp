// Timings of the operations on the whole log that must not stall the window,
// on a log of 11,000 contacts, each beside the program a reviewer outside the
// project would write for the same work (plain_log.h). The two run in turns
// and each figure is a median. Run with `make bench`; arguments: the number
// of runs, then the parts to run (files, recount, keys, commit, lookup, rig).

#include "bench_common.h"
#include "bench_desk.h"
#include "contest/dupe_index.h"
#include "contest/spc_table.h"
#include "logwindow/log_window_core.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "records/submission.h"
#include "shell/adif_export.h"
#include "shell/log_store.h"
#include "shell/session.h"
#include "shell/valuecodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace pal::bench {
void benchCommit(int runs); // commit_bench.cpp
}
void benchRigTuning(); // rig_bench.cpp

namespace {

using namespace pal;
using namespace pal::bench;

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

std::vector<std::string> utf8List(const QStringList &list)
{
    std::vector<std::string> out;
    for (const QString &s : list)
        out.push_back(utf8(s));
    return out;
}

// The log's formatting alone, as RewriteLog formats it.
QByteArray formatWholeLog(const LogStore &log)
{
    QByteArray out;
    out.reserve(qsizetype(log.count()) * 96);
    ByteSink sink(out);
    for (const ContactRecord &r : log.records())
        LogStore::appendRecordLine(sink, r);
    return out;
}

// Whole files: the log read and written, the ADIF export and the Cabrillo
// file, in `where`. On the disk the flushes take most of the time; in
// memory-backed storage the work of the program itself shows.
void benchFiles(int runs, const QString &where, bool goals)
{
    QTemporaryDir dir(where + QStringLiteral("/pallistor-bench-XXXXXX"));
    if (!dir.isValid())
        return;
    BenchDialogs dialogs;
    SystemClock clock;
    Session session(Folders{dir.path(), dir.path(), dir.path()}, dialogs, clock);
    setUpStation(session);
    writeSampleLog(dir.path(), false);
    session.counties.LoadCountyTable(dir.path(), QStringLiteral("KM"));
    session.log.LoadLog();
    const QString logPath = session.log.logPath();
    const std::string plainLogPath = utf8(logPath);
    const std::string plainCopy = utf8(dir.path()) + "/baseline.txt";
    const double goal = goals ? 1 : 0; // times each goal

    std::printf("whole files of %d contacts in %s%s\n", LogStore::MaxRecords, qPrintable(where),
                goals ? "" : " (no goals here: the flushes to the disk decide)");

    // LoadLog: the same records.
    plain::Log plainLog = plain::loadLog(plainLogPath);
    {
        const bool same = plainLog.ok && sameContacts(plainLog.contacts, session.log.records());
        const Timing t = timeAlternated(
            runs, [&] { session.log.LoadLog(); }, [&] { plainLog = plain::loadLog(plainLogPath); });
        printRow("LoadLog", t, goal * 2, plain::LoadDescription, same);
    }
    // RewriteLog: the same bytes.
    {
        session.log.RewriteLog();
        plain::writeDurably(plainCopy, plain::formatLog(plainLog.contacts).view());
        const bool same = fileBytes(logPath) == fileBytes(QString::fromStdString(plainCopy));
        const Timing t = timeAlternated(
            runs, [&] { session.log.RewriteLog(); },
            [&] { plain::writeDurably(plainCopy, plain::formatLog(plainLog.contacts).view()); });
        printRow("RewriteLog", t, goal * 1.5, plain::RewriteDescription, same);
        const Timing f = timeAlternated(
            runs, [&] { formatWholeLog(session.log); }, [&] { plain::formatLog(plainLog.contacts); });
        printRow("  of it formatting", f, 0, plain::FormatDescription,
                 formatWholeLog(session.log).toStdString() == plain::formatLog(plainLog.contacts).view());
    }

    // The ADIF export: the same bytes.
    {
        AdifCountryTable countries;
        countries.load(QStringLiteral(PAL_DATA_DIR "/ADIFCnt.txt"));
        AdifOptions options;
        options.power = QStringLiteral("100");
        options.comment = QStringLiteral("Pallistor Contest");
        options.partyState = QStringLiteral("KM");
        options.exportedAt = QStringLiteral("9/12/26 8:00 PM");
        plain::AdifOptions plainOptions{utf8(VersionText), utf8(options.exportedAt), utf8(options.power),
                                        utf8(options.comment), utf8(options.partyState), {}};
        for (const auto &[name, number] : countries.rows)
            plainOptions.countryNumbers.emplace(utf8(name), number);
        const QString path = dir.path() + QStringLiteral("/KM.adi");
        const std::string plainPath = utf8(dir.path()) + "/plain.adi";
        const QByteArray bytes = formatAdif(session.log.records(), options, countries);
        const bool same = bytes.toStdString() == plain::formatAdif(plainLog.contacts, plainOptions).view();
        const Timing t = timeAlternated(
            runs, [&] { writeFileAtomic(path, formatAdif(session.log.records(), options, countries)); },
            [&] { plain::writeDurably(plainPath, plain::formatAdif(plainLog.contacts, plainOptions).view()); });
        printRow("ADIF export", t, goal * 1.5, plain::ExportDescription, same);
        const Timing f = timeAlternated(
            runs, [&] { formatAdif(session.log.records(), options, countries); },
            [&] { plain::formatAdif(plainLog.contacts, plainOptions); });
        printRow("  of it formatting", f, 0, plain::ExportFormatDescription, same);
    }

    // The Cabrillo file: the same bytes.
    {
        SummarySheet sheet;
        sheet.name = QStringLiteral("Ann Example");
        const MultiplierCounts mults{40, 90};
        const plain::Tables tables = plainTables(session);
        plain::CabrilloSheet plainSheet;
        plainSheet.version = utf8(VersionText);
        plainSheet.partyState = "KM";
        plainSheet.ownCall = utf8(session.station().OwnCall);
        plainSheet.arrlSection = utf8(session.station().OwnArrlSection);
        plainSheet.category = utf8(sheet.categoryText());
        plainSheet.name = utf8(sheet.name);
        plainSheet.countiesWorked = mults.countiesWorked;
        plainSheet.multiplierTotal = mults.multiplierTotal;
        const QString path = dir.path() + QStringLiteral("/K0BNC.log");
        const std::string plainPath = utf8(dir.path()) + "/plain.log";
        const QByteArray bytes = FormatSubmission(session, sheet, mults);
        const bool same =
            bytes.toStdString() == plain::formatCabrillo(plainLog.contacts, plainSheet, tables).view();
        const Timing t = timeAlternated(
            runs, [&] { writeFileAtomic(path, FormatSubmission(session, sheet, mults)); },
            [&] {
                plain::writeDurably(plainPath, plain::formatCabrillo(plainLog.contacts, plainSheet, tables).view());
            });
        printRow("Cabrillo file", t, goal * 1.5, plain::ExportDescription, same);
        const Timing f = timeAlternated(
            runs, [&] { FormatSubmission(session, sheet, mults); },
            [&] { plain::formatCabrillo(plainLog.contacts, plainSheet, tables); });
        printRow("  of it formatting", f, 0, plain::ExportFormatDescription, same);
    }
}

bool sameList(const std::vector<std::string_view> &a, const QStringList &b)
{
    if (a.size() != size_t(b.size()))
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != utf8(b.at(qsizetype(i))))
            return false;
    }
    return true;
}

// Whether the baseline's standing is what the window shows.
bool sameStanding(const plain::Standing &s, const LogWindowView &v)
{
    std::vector<bool> grid(v.gridWorked.size(), false);
    for (size_t r = 1; r < s.states.size() && r < grid.size(); ++r)
        grid[r] = s.states[r] != 0;
    std::vector<std::vector<std::string>> rows;
    for (const QStringList &row : v.contactRows)
        rows.push_back(utf8List(row));
    return s.phoneText == utf8(v.lblTotCon) && s.cwText == utf8(v.lblsectogo)
           && s.multipliersText == utf8(v.lblTotSec) && s.scoreText == utf8(v.lblTotScore)
           && sameList(s.countiesWorked, v.workedCounties) && sameList(s.countiesRemaining, v.remainingCounties)
           && sameList(s.dxAll, v.dxCountries) && grid == v.gridWorked
           && std::to_string(s.rate20) == utf8(v.lblAQSO20) && std::to_string(s.rate60) == utf8(v.lblAQSO60)
           && s.rows == rows;
}

// The logging window's reload and recount of the whole log, in-state (the
// larger of the two: states, counties and DX countries).
void benchRecount(int runs)
{
    QTemporaryDir work;
    writeSampleLog(work.path(), false);
    BenchDialogs dialogs;
    SystemClock clock;
    Session session(Folders{work.path(), work.path(), work.path()}, dialogs, clock);
    setUpStation(session);
    DeskServices services(session, LogWindowVariant::InState);
    LogWindowCore core(session, LogWindowVariant::InState, &services);
    core.LoadCountyTable();
    const plain::Tables tables = plainTables(session);
    const std::string path = utf8(session.log.logPath());
    plain::Log log;
    core.ReloadAndRecount();
    const bool same = sameStanding(plain::recount(path, tables, plain::nowSeconds(), log), core.view);
    const Timing t = timeAlternated(
        runs, [&] { core.ReloadAndRecount(); }, [&] { plain::recount(path, tables, plain::nowSeconds(), log); });
    printRow("ReloadAndRecount", t, 2, plain::RecountDescription, same);
}

// One key typed into the call field of the in-state window, against the
// baselines' partial-call line over the same log: a call that matches none
// scans every contact of the slot, one that matches many stops once the line
// is full.
void benchKeystrokes(int runs, bool allOnSlot)
{
    QTemporaryDir work;
    writeSampleLog(work.path(), allOnSlot);
    BenchDialogs dialogs;
    SystemClock clock;
    Session session(Folders{work.path(), work.path(), work.path()}, dialogs, clock);
    setUpStation(session);
    // The shipped country table: each change of the call field looks its country up.
    session.countries.LoadCountryTable(Folders{QStringLiteral(PAL_DATA_DIR), QString(), QString()});
    DeskServices services(session, LogWindowVariant::InState);
    LogWindowCore core(session, LogWindowVariant::InState, &services);
    core.LoadCountyTable();
    core.ReloadAndRecount();
    core.cmdLogOn_Click();
    core.moveFocus(EntryField::txtCall);
    plain::Prefixes prefixes;
    for (const CountryRow &row : session.countries.rows)
        prefixes.add(utf8(row.CountryPrefix), {utf8(row.CountryName), utf8(row.CountryContinent),
                                               row.CountryLatitude, row.CountryLongitude});
    const double ownLatitude = session.station().OwnLatitude;
    const double ownLongitude = session.station().OwnLongitude;
    const plain::Tables tables = plainTables(session);
    plain::Log loaded;
    const plain::Standing plainIndex = plain::recount(utf8(session.log.logPath()), tables, plain::nowSeconds(), loaded);
    DupeIndex index;
    index.build(session.log.records());
    const std::vector<plain::Contact> &log = loaded.contacts;
    const std::string band = utf8(session.station().CurrentBand);
    const std::string mode = utf8(session.station().CurrentMode);
    const std::string sent = utf8(session.station().OwnCounty);
    // A key takes microseconds: each figure is the median of `runs` runs of
    // 200 keys.
    const int keys = 200;
    for (const char *typed : {"W9Z", "k1a"}) {
        const QString start = QString::fromLatin1(typed).left(2);
        const int key = typed[2];
        // Each key is typed after the field is set back to its first two
        // characters (which costs a few hundredths of a microsecond).
        auto program = [&] {
            core.setText(EntryField::txtCall, start);
            core.keyPress(EntryField::txtCall, key);
        };
        // The same work without the window: the field set back and the key
        // each look the country up, and the key makes the line.
        const std::string startText(typed, 2);
        auto country = [&](std::string_view call) {
            return plain::countryOf(prefixes, call, ownLatitude, ownLongitude);
        };
        program();
        const std::string shown = utf8(core.view.lblDupe);
        const plain::CallCountry found = country(typed);
        const bool same = shown == plain::partialLineIndexed(log, plainIndex, typed, band, mode, sent)
                          && shown == plain::partialLineScan(log, typed, band, mode, sent)
                          && found.field == utf8(core.text(EntryField::txtCntry))
                          && found.continent == utf8(core.view.Label19);
        const QString all = allOnSlot ? QStringLiteral(" all") : QString();
        const QByteArray name = QStringLiteral("key \"%1\"%2").arg(QLatin1String(typed), all).toLatin1();
        const Timing indexed = timeAlternated(
            runs, program,
            [&] {
                country(startText);
                country(typed);
                plain::partialLineIndexed(log, plainIndex, typed, band, mode, sent);
            },
            keys);
        printRow(name.constData(), indexed, 1.5, plain::KeyDescription, same);
        // The program's partial-call line alone, from an index as the
        // window builds it; the rest of a key is the window's own handling.
        const QString typedText = QString::fromLatin1(typed);
        const Timing line = timeAlternated(
            runs,
            [&] {
                index.partialCalls(session.log.records(), typedText, session.station().CurrentBand,
                                   session.station().CurrentMode, session.station().OwnCounty,
                                   StationKind::InState);
            },
            [&] { plain::partialLineIndexed(log, plainIndex, typed, band, mode, sent); }, keys);
        printRow("  of it the line", line, 0, plain::IndexedDescription,
                 same
                     && utf8(index.partialCalls(session.log.records(), typedText, session.station().CurrentBand,
                                                session.station().CurrentMode, session.station().OwnCounty,
                                                StationKind::InState))
                            == shown);
        const Timing scan = timeAlternated(
            runs, program,
            [&] {
                country(startText);
                country(typed);
                plain::partialLineScan(log, typed, band, mode, sent);
            },
            keys);
        printReference("", scan, plain::ScanDescription, same);
    }
}

// One call typed into the in-state window: the country lookup over the
// shipped country table, with the field and the captions it fills.
void benchLookup()
{
    BenchDialogs dialogs;
    SystemClock clock;
    Session session(Folders{QStringLiteral(PAL_DATA_DIR), QString(), QString()}, dialogs, clock);
    session.countries.LoadCountryTable(session.folders);
    DeskServices services(session, LogWindowVariant::InState);
    LogWindowCore core(session, LogWindowVariant::InState, &services);
    const QStringList calls = {QStringLiteral("DL1ABC"), QStringLiteral("JA1XYZ"), QStringLiteral("W1AW/KH6"),
                               QStringLiteral("ZS6AA"),  QStringLiteral("3B8CF"),  QStringLiteral("VK2ABC"),
                               QStringLiteral("GM3ABC"), QStringLiteral("QQ1ZZ")};
    core.setText(EntryField::txtCall, calls.last()); // the index is built here
    const int perRun = 1000;
    int next = 0;
    const double lookup = timeMs(101, [&] {
        for (int i = 0; i < perRun; ++i)
            core.setText(EntryField::txtCall, calls.at(++next % calls.size()));
    });
    std::printf("  %-20s %9.3f us (one call typed, %d prefixes)\n", "LookupPrefix", lookup * 1000.0 / perRun,
                session.countries.CountryCount());
}

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Arguments: the number of runs, then the parts to run (all by default).
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    const QStringList parts = QCoreApplication::arguments().mid(2);
    auto wanted = [&](const char *part) { return parts.isEmpty() || parts.contains(QLatin1String(part)); };
    std::printf("medians of %d runs, the program and its baseline in turns; load average %.1f at the start\n", runs,
                loadAverage());
    if (wanted("files")) {
        benchFiles(runs, QStringLiteral("/dev/shm"), true);
        benchFiles(runs, QDir::tempPath(), false);
    }
    std::printf("the logging window on a log of %d contacts\n", LogStore::MaxRecords);
    if (wanted("recount"))
        benchRecount(runs);
    if (wanted("keys")) {
        benchKeystrokes(runs, false);
        benchKeystrokes(runs, true);
    }
    if (wanted("commit"))
        benchCommit(runs);
    if (wanted("lookup"))
        benchLookup();
    std::printf("load average %.1f at the end\n", loadAverage());
    if (wanted("rig"))
        benchRigTuning();
    return 0;
}
