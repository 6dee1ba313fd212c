#pragma once
// A session in a temporary folder tree with a small county table and a log
// written record by record, for the logging window tests.

#include "logwindow/log_window_core.h"
#include "shell/session.h"
#include "support/fakes.h"

#include <QDir>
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
};

inline ContactRecord toRecord(const Qso &q)
{
    ContactRecord r;
    r.LogCall = QString::fromUtf8(q.call);
    r.LogRstSent = QStringLiteral("59");
    r.LogRstRcvd = QStringLiteral("59");
    r.LogSpc = QString::fromUtf8(q.spc);
    r.LogCounty = QString::fromUtf8(q.county);
    r.LogDate = QString::fromUtf8(q.date);
    r.LogTime = QString::fromUtf8(q.time);
    r.LogMode = QString::fromUtf8(q.mode);
    r.LogBand = QString::fromUtf8(q.band);
    return r;
}

inline QByteArray logText(const std::vector<Qso> &qsos)
{
    QByteArray out;
    for (const Qso &q : qsos)
        LogStore::appendRecordLine(out, toRecord(q));
    return out;
}

// Five Kestmark counties and one of another state.
inline const QByteArray SmallCountyTable = "\"KMAshbury\",\"ASH\"\r\n"
                                           "\"KMBellhaven\",\"BELL\"\r\n"
                                           "\"KMBirch Hollow\",\"BIRC\"\r\n"
                                           "\"KMBlackwater\",\"BLKW\"\r\n"
                                           "\"KMBrannock\",\"BRAN\"\r\n"
                                           "\"XXOther\",\"OTH\"\r\n";

class RecordingServices : public LogWindowServices {
public:
    std::vector<ToolWindow> unloaded;
    std::vector<ToolWindow> shown;
    int rigStarts = 0;
    int cwClears = 0;
    bool sending = false;
    void show(ToolWindow w) override { shown.push_back(w); }
    void unload(ToolWindow w) override { unloaded.push_back(w); }
    void startRigPolling() override { ++rigStarts; }
    void clearCwBuffer() override { ++cwClears; }
    bool cwSending() const override { return sending; }
};

struct Station {
    TempTree tree;
    FakeDialogs dialogs;
    FakeClock clock;
    RecordingServices services;
    std::unique_ptr<Session> session;
    std::unique_ptr<LogWindowCore> core;

    explicit Station(LogWindowVariant variant, const QByteArray &countyTable = SmallCountyTable)
    {
        const QString user = tree.documents() + QStringLiteral("/Varnholt Software/Kestmark");
        QDir().mkpath(user + QStringLiteral("/BACKUP"));
        Folders f{tree.work(), user, tree.documents() + QStringLiteral("/Varnholt Software/Shared")};
        session = std::make_unique<Session>(f, dialogs, clock);
        session->prefs.OutOfState = variant == LogWindowVariant::OutOfState ? 1 : 0;
        if (!countyTable.isNull())
            tree.write(QStringLiteral("work/county2.txt"), countyTable);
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

} // namespace pal::test
