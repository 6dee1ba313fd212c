#include "shell/folders.h"
#include "support/fakes.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace pal;
using namespace pal::test;

class TestFolders : public QObject {
    Q_OBJECT
private slots:
    void documentsBaseIsMadeAndUsed()
    {
        TempTree t;
        FakeDialogs dialogs;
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
        QDir().mkpath(t.documents() + "/varnholt software/SHARED");
        QDir().mkpath(t.documents() + "/varnholt software/kestmark/backup");
        FakeDialogs dialogs;
        const Folders f = resolveFolders(t.work(), {t.documents(), t.home(), t.appData()}, dialogs);
        QCOMPARE(f.SharedDir, t.documents() + "/varnholt software/SHARED");
        QCOMPARE(f.UserDataDir, t.documents() + "/varnholt software/kestmark");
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
        const Folders f = resolveFolders(t.work(), {t.root + "/blocked/Docs", t.home(), t.appData()}, dialogs);
        QCOMPARE(f.UserDataDir, t.appData() + "/Varnholt Software/Kestmark");
        QVERIFY(QDir(t.home() + "/Varnholt Software/Shared").exists());
        QVERIFY(QDir(f.UserDataDir + "/BACKUP").exists());
    }

    void makeFolderReports()
    {
        TempTree t;
        FakeDialogs dialogs;
        MakeFolder(QString(), true, dialogs);
        QCOMPARE(dialogs.shown.back().title, QString("Unable to Create Directory"));
        QCOMPARE(dialogs.shown.back().text, QString("Invalid Path"));
        MakeFolder(t.root + "/no/parent", true, dialogs);
        QCOMPARE(dialogs.shown.back().title, QString("Unable to create directory."));
        QVERIFY(dialogs.shown.back().text.endsWith("  " + t.root + "/no/parent"));
        const size_t before = dialogs.shown.size();
        MakeFolder(t.root + "/no/parent", false, dialogs); // silent
        QCOMPARE(dialogs.shown.size(), before);
    }
};

QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
