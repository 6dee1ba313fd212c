#pragma once
// A session in a temporary folder tree with a small county table and a log
// written record by record, for the logging window tests.

#include "logwindow/log_window_core.h"
#include "shell/session.h"
#include "records/county_tools.h"
#include "support/fake_devices.h"
#include "support/fakes.h"

#include <QDir>
#include <QTest>
#include <memory>

namespace pal::test {

struct Qso {
    const char *call;
    const char *spc;
    const char *county;
    const char *mode;
    const char *band;
    const char *date = "2026/09/12";
    const char *time = "18:00:00";
    const char *countySent = "";
};

inline ContactRecord toRecord(const Qso &q)
{
    ContactRecord r;
    r.setLogCall(QString::fromUtf8(q.call));
    r.setLogRstSent(QStringLiteral("59"));
    r.setLogRstRcvd(QStringLiteral("59"));
    r.setLogSpc(QString::fromUtf8(q.spc));
    r.setLogCounty(QString::fromUtf8(q.county));
    r.setLogDate(QString::fromUtf8(q.date));
    r.setLogTime(QString::fromUtf8(q.time));
    r.setLogMode(QString::fromUtf8(q.mode));
    r.setLogBand(QString::fromUtf8(q.band));
    r.setLogCountySent(QString::fromUtf8(q.countySent));
    return r;
}

inline QByteArray logText(const std::vector<Qso> &qsos)
{
    QByteArray out;
    for (const Qso &q : qsos)
        out += LogStore::formatRecord(toRecord(q));
    return out;
}

// Five Kestmark counties and one of another state.
inline const QByteArray SmallCountyTable = "\"KMAshbury\",\"ASH\"\r\n"
                                           "\"KMBellhaven\",\"BELL\"\r\n"
                                           "\"KMBirch Hollow\",\"BIRC\"\r\n"
                                           "\"KMBlackwater\",\"BLKW\"\r\n"
                                           "\"KMBrannock\",\"BRAN\"\r\n"
                                           "\"XXOther\",\"OTH\"\r\n";

// The shipped prefix and country table, read once: the program has it
// loaded before any logging window opens.
inline const std::vector<CountryRow> &shippedCountryRows()
{
    static const std::vector<CountryRow> rows = [] {
        CountryTable table;
        table.LoadCountryTable(Folders{QStringLiteral(PAL_DATA_DIR), QString(), QString()});
        return table.rows;
    }();
    return rows;
}

// The window's services and both keyer ports in one recorder, with a fake
// scheduler, the rover's county line and the contest desk the station made.
class RecordingServices : public LogWindowServices, public CwKeyerPort, public VoiceKeyerPort {
public:
    ContestDesk *desk = nullptr;
    std::vector<ToolWindow> unloaded;
    std::vector<ToolWindow> shown;
    int rigStarts = 0;
    int cwClears = 0;
    bool sending = false;
    // keyers
    bool keyboardCw = false;
    QString cwBuffer;
    int cwLoops = 0;
    int keyingOption = 0;
    bool wkOpen = false;
    int wkStatus = 0;
    int wkClears = 0;
    int wkBackspaces = 0;
    bool playing = false;
    int voiceStops = 0;
    QStringList prompts;
    FakeScheduler fakeScheduler;
    RoverCountyList rover;

    void show(ToolWindow w) override { shown.push_back(w); }
    void unload(ToolWindow w) override { unloaded.push_back(w); }
    void startRigPolling() override { ++rigStarts; }
    CwKeyerPort &cwKeyer() override { return *this; }
    VoiceKeyerPort &voiceKeyer() override { return *this; }
    Scheduler &scheduler() override { return fakeScheduler; }
    const RoverCountyList &roverCounties() const override { return rover; }
    ContestDesk &contestDesk() override
    {
        if (!desk)
            qFatal("The test gave the logging window's services no contest desk");
        return *desk;
    }

    // CwKeyerPort
    void clearCwBuffer() override
    {
        ++cwClears;
        cwBuffer.clear();
    }
    bool cwSending() const override { return sending; }
    bool keyboardCwMode() const override { return keyboardCw; }
    void setKeyboardCwMode(bool) override {}
    void appendToCwBuffer(QChar c) override { cwBuffer += c; }
    bool removeLastCwChar() override
    {
        if (cwBuffer.isEmpty())
            return false;
        cwBuffer.chop(1);
        return true;
    }
    void LoopThroughCWBuffer() override { ++cwLoops; }
    int cwKeyingOption() const override { return keyingOption; }
    void fKeyCw(int) override {}
    void cwSpeedUp() override {}
    void cwSpeedDown() override {}
    QString cwSpeedText() const override { return QStringLiteral("13"); }
    bool cwRepeatOn() const override { return false; }
    void endCwRepeat() override {}
    int wkVersion() const override { return wkOpen ? 1 : 0; }
    int wk_getstatus() override { return wkStatus; }
    void wkClearBuf() override { ++wkClears; }
    void wk_backspace() override { ++wkBackspaces; }

    // VoiceKeyerPort
    void fKeyPhone(int) override {}
    bool voicePlaying() const override { return playing; }
    void stopVoice() override
    {
        ++voiceStops;
        playing = false;
    }
    bool phoneRepeatOn() const override { return false; }
    void endPhoneRepeat() override {}
    void BlindKeyPhone(const QString &q) override { prompts << q; }
};

struct Station {
    TempTree tree;
    FakeDialogs dialogs;
    FakeClock clock;
    RecordingServices services;
    std::unique_ptr<Session> session;
    // The contest desk, one per station as the program has it; every window
    // made on this station works at it.
    std::unique_ptr<ContestDesk> desk;
    std::unique_ptr<LogWindowCore> core;

    explicit Station(LogWindowVariant variant, const QByteArray &countyTable = SmallCountyTable)
    {
        const QString user = tree.documents() + QStringLiteral("/Varnholt Software/Kestmark");
        QDir().mkpath(user + QStringLiteral("/BACKUP"));
        Folders f{tree.work(), user, tree.documents() + QStringLiteral("/Varnholt Software/Shared")};
        session = std::make_unique<Session>(f, dialogs, clock);
        session->registry = Registry(tree.root + QStringLiteral("/reg"));
        session->prefs.OutOfState = variant == LogWindowVariant::OutOfState ? 1 : 0;
        session->countries.rows = shippedCountryRows();
        if (!countyTable.isNull())
            tree.write(QStringLiteral("work/county2.txt"), countyTable);
        desk = std::make_unique<ContestDesk>(*session, variant);
        services.desk = desk.get();
        core = std::make_unique<LogWindowCore>(*session, variant, &services);
    }

    void writeLog(const std::vector<Qso> &qsos) const { tree.write(QStringLiteral("work/log.txt"), logText(qsos)); }

    // The load as the window runs it, continuing the existing log.
    void load()
    {
        dialogs.answers.push_back(Dialogs::Answer::Yes);
        core->beginLoad();
        core->loadLog();
        core->finishLoad();
    }

    QStringList backups() const
    {
        return QDir(session->log.backupDir()).entryList(QDir::Files, QDir::Name);
    }
};

// A station whose log is loaded, logged on, with the focus in the call field.
struct OnAirStation : Station {
    explicit OnAirStation(bool inState, const std::vector<Qso> &log = {})
        : Station(inState ? LogWindowVariant::InState : LogWindowVariant::OutOfState)
    {
        session->station().OwnCounty = QStringLiteral("Brannock");
        session->station().UtcOffset = 5;
        writeLog(log);
        load();
        core->cmdLogOn_Click();
        dialogs.beeps = 0;
    }
    QByteArray logFile() const { return tree.read(QStringLiteral("work/log.txt")); }
};

// The entry line as the operator would type it.
struct Line {
    QString call, rstr, cntry, sec, rsts;
};

inline void fill(LogWindowCore &c, const Line &l)
{
    c.setText(EntryField::txtCall, l.call);
    c.setText(EntryField::txtRSTR, l.rstr);
    c.setText(EntryField::txtCntry, l.cntry);
    c.setText(EntryField::txtSec, l.sec);
    c.setText(EntryField::txtRSTS, l.rsts);
}

// Types each character into the field that has the focus, as the operator
// does; "\r" is Enter, "\x1b" Esc, "\b" Backspace.
inline void type(LogWindowCore &c, const QString &keys)
{
    for (QChar k : keys)
        c.keyPress(c.focus(), k.unicode());
}

inline bool lineEmpty(const LogWindowCore &c)
{
    for (EntryField f : {EntryField::txtCall, EntryField::txtRSTR, EntryField::txtCntry, EntryField::txtSec,
                         EntryField::txtRSTS}) {
        if (!c.text(f).isEmpty())
            return false;
    }
    return true;
}

} // namespace pal::test

namespace QTest {
template <> inline char *toString(const pal::EntryField &f)
{
    static const char *const names[] = {"None",  "txtCall", "txtRSTR",        "txtCntry",
                                        "txtSec", "txtRSTS", "txtPostConTime", "txtPostConDate"};
    return qstrdup(names[int(f)]);
}
} // namespace QTest
