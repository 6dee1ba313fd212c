/*
 * Sets up a Session over a TempTree for command tests, with FakeDialogs and FakeClock standing in
 * for prompts and time. The constructor points the three folders into the tree, creates the user
 * BACKUP and shared folders, builds the Session, sets party state KM and loads the log. setLog and
 * contact then let a test put known records in place.
 */
#pragma once
// A session over a temporary folder tree, with scripted dialogs and a fixed
// clock, for the shell's command tests.

#include "shell/session.h"
#include "support/fakes.h"

#include <QDir>
#include <memory>

namespace pal::test {

inline ContactRecord contact(const QString &call, const QString &spc, const QString &county, const QString &date,
                             const QString &time, const QString &mode, const QString &band, const QString &freq,
                             const QString &rstRcvd = QString(), const QString &rstSent = QString())
{
    ContactRecord r;
    r.setLogCall(call);
    r.setLogSpc(spc);
    r.setLogCounty(county);
    r.setLogDate(date);
    r.setLogTime(time);
    r.setLogMode(mode);
    r.setLogBand(band);
    r.setLogFreq(freq);
    r.setLogRstRcvd(rstRcvd);
    r.setLogRstSent(rstSent);
    return r;
}

struct SessionFixture {
    TempTree tree;
    FakeDialogs dialogs;
    FakeClock clock;
    Folders folders;
    // Declared last, so it is destroyed before the dialogs, clock and folders it was built with.
    std::unique_ptr<Session> session;

    SessionFixture()
    {
        folders.WorkDir = tree.work();
        folders.UserDataDir = tree.documents() + QStringLiteral("/Varnholt Software/Kestmark");
        folders.SharedDir = tree.documents() + QStringLiteral("/Varnholt Software/Shared");
        QDir().mkpath(folders.UserDataDir + QStringLiteral("/BACKUP"));
        QDir().mkpath(folders.SharedDir);
        session = std::make_unique<Session>(folders, dialogs, clock);
        session->prefs.Station.PartyState = QStringLiteral("KM");
        session->log.LoadLog();
    }

    // Replaces log.txt and the records in memory.
    void setLog(const std::vector<ContactRecord> &records)
    {
        // Erasing first means only the given records remain, in their given order, before the
        // rewrite.
        session->log.eraseLog();
        for (const ContactRecord &r : records)
            session->log.addRecord(r);
        session->log.RewriteLog();
    }

    void installAdifCountries() const { tree.installData(QStringLiteral("ADIFCnt.txt")); }

    QString backupDir() const { return folders.UserDataDir + QStringLiteral("/BACKUP"); }
};

} // namespace pal::test
