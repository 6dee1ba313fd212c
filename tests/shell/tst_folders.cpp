/*
 * Tests that resolveFolders picks and creates the program's user-data and shared folders from a
 * work folder and a set of bases (documents, home, app data). It also makes a BACKUP folder inside
 * the user-data folder, and MakeFolder reports failures through a dialog sink. Each test builds
 * its own TempTree, so every run starts from empty folders. FakeDialogs records each dialog shown,
 * so a test can check that none appeared or read the last one's title and text. One test checks
 * FolderBases::fromSystem against the process's home and refuses to run in the real user's home.
 */
#include "platform/registry.h"
#include "shell/folders.h"
#include "support/fakes.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <pwd.h>
#include <unistd.h>

using namespace pal;
using namespace pal::test;

class TestFolders : public QObject {
    Q_OBJECT
private slots:
    void documentsBaseIsMadeAndUsed()
    {
        TempTree t;
        FakeDialogs dialogs;
        // The documents base points at a Docs folder that does not exist yet, so the whole chain
        // down to BACKUP has to be made; no dialog is expected because every step succeeds.
        const FolderBases bases{t.documents() + "/Docs", t.home(), t.appData()};
        const Folders f = resolveFolders(t.work(), bases, dialogs);
        QCOMPARE(f.WorkDir, t.work());
        QCOMPARE(f.UserDataDir, t.documents() + "/Docs/Varnholt Software/Kestmark");
        QCOMPARE(f.SharedDir, t.documents() + "/Docs/Varnholt Software/Shared");
        QVERIFY(QDir(f.UserDataDir + "/BACKUP").exists());
        QVERIFY(QDir(f.SharedDir).exists());
        QVERIFY(dialogs.shown.empty());
    }

    void existingFoldersInOtherCaseAreUsed()
    {
        TempTree t;
        // Both folders already exist in a letter case other than the one resolveFolders would
        // make, and they are expected to be found and used as they are.
        QDir().mkpath(t.documents() + "/varnholt software/SHARED");
        QDir().mkpath(t.documents() + "/varnholt software/kestmark/backup");
        FakeDialogs dialogs;
        const Folders f = resolveFolders(t.work(), {t.documents(), t.home(), t.appData()}, dialogs);
        QCOMPARE(f.SharedDir, t.documents() + "/varnholt software/SHARED");
        QCOMPARE(f.UserDataDir, t.documents() + "/varnholt software/kestmark");
        // Exactly two entries means no second folder was made beside the existing ones; the next
        // check shows the existing lower-case backup folder is used and no BACKUP is added.
        QCOMPARE(QDir(t.documents() + "/varnholt software").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
        QCOMPARE(QDir(f.UserDataDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"backup"});
        QVERIFY(dialogs.shown.empty());
    }

    void withoutDocumentsTheDataFolderIsUsed()
    {
        TempTree t;
        // A file where the documents folder should be: it cannot be made.
        t.write("blocked", "x");
        FakeDialogs dialogs;
        // Nothing can be made below a regular file, which forces the fallback: user data goes
        // under the app-data base, while the shared folder goes under home instead.
        const Folders f = resolveFolders(t.work(), {t.root + "/blocked/Docs", t.home(), t.appData()}, dialogs);
        QCOMPARE(f.UserDataDir, t.appData() + "/Varnholt Software/Kestmark");
        QVERIFY(QDir(t.home() + "/Varnholt Software/Shared").exists());
        QVERIFY(QDir(f.UserDataDir + "/BACKUP").exists());
    }

    // Every test runs in a scratch home of its own (tests/scratch_home.sh):
    // the program's own places, where a test would otherwise write into the
    // home of whoever runs it, lie in that home.
    void theSystemsPlacesLieInTheTestsOwnHome()
    {
        const QString home = QDir::homePath();
        const passwd *user = ::getpwuid(::getuid());
        QVERIFY(user);
        // Checked before anything is made, so that a run outside the test
        // environment leaves the user's home alone.
        QVERIFY2(QDir(home).canonicalPath() != QDir(QFile::decodeName(user->pw_dir)).canonicalPath(),
                 qPrintable("The test runs in the user's own home " + home));

        // Each expected base and the settings file path are built from QDir::homePath, so the
        // scratch home decides all of them.
        const FolderBases bases = FolderBases::fromSystem();
        QCOMPARE(bases.home, home);
        QCOMPARE(bases.documents, home + "/Documents");
        QCOMPARE(bases.appData, home + "/.local/share");
        QCOMPARE(Registry().fileName(RegistryAppName), home + "/.config/Varnholt_Software.ini");

        FakeDialogs dialogs;
        const Folders f = resolveFolders(home + "/work", bases, dialogs);
        QCOMPARE(f.UserDataDir, home + "/Documents/Varnholt Software/Kestmark");
        QCOMPARE(f.SharedDir, home + "/Documents/Varnholt Software/Shared");
        QVERIFY(QDir(f.UserDataDir + "/BACKUP").exists());
        QVERIFY(dialogs.shown.empty());
    }

    void makeFolderReports()
    {
        TempTree t;
        FakeDialogs dialogs;
        // An empty path and a path whose parent is missing are reported under different titles;
        // the second message ends with two spaces and the path.
        MakeFolder(QString(), true, dialogs);
        QCOMPARE(dialogs.shown.back().title, QString("Unable to Create Directory"));
        QCOMPARE(dialogs.shown.back().text, QString("Invalid Path"));
        MakeFolder(t.root + "/no/parent", true, dialogs);
        QCOMPARE(dialogs.shown.back().title, QString("Unable to create directory."));
        QVERIFY(dialogs.shown.back().text.endsWith("  " + t.root + "/no/parent"));
        const size_t before = dialogs.shown.size();
        // Passing false for the second argument suppresses the report, so the count of dialogs
        // shown must not change.
        MakeFolder(t.root + "/no/parent", false, dialogs); // silent
        QCOMPARE(dialogs.shown.size(), before);
    }
};

QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
