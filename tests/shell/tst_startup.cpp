/*
 * Tests the start-up sequence: logo window, then folders and shared preferences, then station
 * setup, then a logging window. Startup is built on a fixture with the shipped data files and a
 * saved QSO preference file. start() shows the modal logo, and only its close, by timer or click,
 * creates the session. The close also makes the user, BACKUP and shared folders, removes leftover
 * temporary files and loads the shared preferences. The setup window then opens; Done calls the
 * logging-window callback with the chosen kind, while closing it emits abandoned. A readable
 * splash picture replaces the logo and changes the close timing.
 */
#include "shell/session.h"
#include "shell/ui/logo_window.h"
#include "shell/ui/setup_window.h"
#include "shell/ui/startup.h"
#include "support/fakes.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace pal;

namespace {

// A first start on a machine with a documents folder and the shipped files
// in the working folder.
struct Fixture {
    test::TempTree tree;
    test::FakeDialogs dialogs;
    test::FakeClock clock;
    std::vector<int> openedWith; // OutOfState at each opening of a logging window
    std::unique_ptr<Startup> startup;

    Fixture()
    {
        // Data files the start-up expects in the working folder.
        for (const char *name : {"states.txt", "wave2.txt", "CW.txt", "arrlpre2.txt"})
            tree.installData(QLatin1String(name));
        // The saved own call is what the setup window shows later.
        QsoPrefs prefs = QsoPrefs::defaults();
        prefs.Station.OwnCall = QStringLiteral("W0KM");
        prefs.Station.UtcOffset = 5;
        QsoPrefsFile(tree.work()).SaveQsoPrefs(prefs);
        FolderBases bases;
        bases.documents = tree.documents();
        bases.home = tree.home();
        bases.appData = tree.appData();
        // The callback stands in for opening a logging window and records only the kind asked for.
        startup = std::make_unique<Startup>(tree.work(), bases, dialogs, clock,
                                            [this](Session &s) { openedWith.push_back(s.prefs.OutOfState); });
    }

    // Parent of the user and shared folders under documents.
    QString vendor() const { return tree.documents() + QStringLiteral("/Varnholt Software"); }
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void startsInOrder()
    {
        Fixture f;
        // Shared preferences placed where start-up looks, to show they are loaded.
        f.tree.write(QStringLiteral("documents/Varnholt Software/Shared/SharedUserPreferences.xml"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<OWN_CLUB_NAME>Kestmark ARC</OWN_CLUB_NAME>\r\n");
        QSignalSpy setupShown(f.startup.get(), &Startup::setupShown);
        QSignalSpy opened(f.startup.get(), &Startup::loggingWindowOpened);

        // start() returns once the logo shows; later steps wait for its close.
        f.startup->start();
        QCOMPARE(f.startup->workDir(), f.tree.work());
        LogoWindow *logo = f.startup->logoWindow();
        QVERIFY(logo && logo->isVisible() && logo->isModal());
        // No splash picture exists here, so the plain logo with the standard close time is used.
        QVERIFY(!logo->showsSplash());
        QCOMPARE(logo->closeTimer()->interval(), LogoWindow::CloseMs);
        QVERIFY(logo->closeTimer()->isActive());
        QCOMPARE(logo->markTimer()->interval(), LogoWindow::MarkMs);
        QVERIFY(logo->markTimer()->isActive());
        QVERIFY(!logo->picture()->pixmap().isNull());
        // Nothing after the logo runs while it shows.
        QVERIFY(!f.startup->session());
        // The user folder is not made yet either.
        QVERIFY(!QFile::exists(f.vendor() + QStringLiteral("/Kestmark")));

        // Calling the ticks directly stands in for the timers firing.
        logo->markTick();
        QVERIFY(logo->mark()->isVisible());
        // The close tick runs the rest of the start-up before returning, so the session exists on
        // the next line.
        logo->closeTick();

        // Folders made, shared preferences loaded, setup shown.
        Session *s = f.startup->session();
        QVERIFY(s);
        QCOMPARE(s->folders.WorkDir, f.tree.work());
        QCOMPARE(s->folders.UserDataDir, f.vendor() + QStringLiteral("/Kestmark"));
        QCOMPARE(s->folders.SharedDir, f.vendor() + QStringLiteral("/Shared"));
        // The BACKUP folder under the user folder and the shared folder are both created.
        QVERIFY(QFileInfo(s->folders.UserDataDir + QStringLiteral("/BACKUP")).isDir());
        QVERIFY(QFileInfo(s->folders.SharedDir).isDir());
        QCOMPARE(s->sharedPrefs.path(), s->folders.SharedDir + QStringLiteral("/SharedUserPreferences.xml"));
        QCOMPARE(s->sharedPrefs.value(QStringLiteral("OWN_CLUB_NAME")).value(), QStringLiteral("Kestmark ARC"));
        QCOMPARE(setupShown.count(), 1);
        StationSetupWindow *setup = f.startup->setupWindow();
        QVERIFY(setup && setup->isVisible());
        // Own call from the saved QSO preferences.
        QCOMPARE(setup->Text1->text(), QStringLiteral("W0KM"));
        // No message dialog was needed on this start.
        QVERIFY(f.dialogs.shown.empty());
        // The logo goes away only after events are processed, so QTRY waits for it.
        QTRY_VERIFY(!f.startup->logoWindow());

        // Done opens the logging window of the station's kind.
        QTest::mouseClick(setup->Option2, Qt::LeftButton);
        setup->done();
        QCOMPARE(f.openedWith, std::vector<int>{1});
        QCOMPARE(opened.count(), 1);
        QTRY_VERIFY(!f.startup->setupWindow());
        // After Done the shared preferences hold OWN_CALL, which the file lacked before.
        QVERIFY(s->sharedPrefs.value(QStringLiteral("OWN_CALL")).has_value());
    }

    // Temporary files of writes cut short in an earlier run are gone before
    // anything reads the folders; the files themselves stay.
    void leftoversOfInterruptedWritesAreRemoved()
    {
        Fixture f;
        // Names follow a dot and tilde, the file name, six characters and .tmp, in the working,
        // shared and backup folders.
        const QStringList stale = {QStringLiteral("work/.~log.txt.Ab12Cd.tmp"),
                                   QStringLiteral("work/.~QSOpref.txt.zzzzzz.tmp"),
                                   QStringLiteral("documents/Varnholt Software/Shared/.~SharedUserPreferences.xml.a1b2c3.tmp"),
                                   QStringLiteral("documents/Varnholt Software/Kestmark/BACKUP/.~202609121407.log.q1w2e3.tmp")};
        for (const QString &name : stale)
            f.tree.write(name, "partial");
        // The empty log and the saved QSO preferences are real files that must survive the
        // cleanup.
        f.tree.write(QStringLiteral("work/log.txt"), QByteArray());
        f.startup->start();
        // The close tick runs the cleanup; the setup window is not needed for it.
        f.startup->logoWindow()->closeTick();
        QVERIFY(f.startup->session());
        for (const QString &name : stale)
            QVERIFY2(!QFile::exists(f.tree.root + QLatin1Char('/') + name), qPrintable(name));
        QVERIFY(QFile::exists(f.tree.work() + QStringLiteral("/log.txt")));
        QVERIFY(QFile::exists(f.tree.work() + QStringLiteral("/QSOpref.txt")));
    }

    void closingTheSetupEnds()
    {
        Fixture f;
        QSignalSpy abandoned(f.startup.get(), &Startup::abandoned);
        f.startup->start();
        f.startup->logoWindow()->closeTick();
        // Closing setup without Done abandons the start-up and opens no logging window.
        f.startup->setupWindow()->close();
        QCOMPARE(abandoned.count(), 1);
        QVERIFY(f.openedWith.empty());
    }

    void clickOnThePictureCloses()
    {
        Fixture f;
        f.startup->start();
        LogoWindow *logo = f.startup->logoWindow();
        // A click on the picture closes the logo at once, as the close tick would.
        QTest::mouseClick(logo->picture(), Qt::LeftButton);
        QVERIFY(f.startup->setupWindow());
        // The close timer is stopped, so it cannot run the start-up a second time.
        QVERIFY(!logo->closeTimer()->isActive());
    }

    void theLogoClosesByItself()
    {
        Fixture f;
        f.startup->start();
        LogoWindow *logo = f.startup->logoWindow();
        // A short interval stands in for the real wait.
        logo->markTimer()->start(1);
        logo->closeTimer()->start(5);
        QTRY_VERIFY(f.startup->setupWindow());
    }

    void splashPicture_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("splash.jpg") << true;
        QTest::newRow("unreadable splash.jpg") << false;
    }
    void splashPicture()
    {
        QFETCH(bool, readable);
        Fixture f;
        // The splash is looked for in the shared folder.
        const QString path = f.vendor() + QStringLiteral("/Shared/splash.jpg");
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (readable) {
            QImage img(64, 48, QImage::Format_RGB32);
            img.fill(Qt::darkGreen);
            QVERIFY(img.save(path, "JPG"));
        } else {
            // A file of that name whose content is not an image.
            f.tree.write(QStringLiteral("documents/Varnholt Software/Shared/splash.jpg"), "not a picture");
        }
        f.startup->start();
        LogoWindow *logo = f.startup->logoWindow();
        // Only a readable picture switches to the splash, with its own close time and no mark
        // timer; an unreadable one falls back to the logo, which still has a picture.
        QCOMPARE(logo->showsSplash(), readable);
        QCOMPARE(logo->closeTimer()->interval(), readable ? LogoWindow::SplashCloseMs : LogoWindow::CloseMs);
        QCOMPARE(logo->markTimer()->isActive(), !readable);
        QVERIFY(!logo->picture()->pixmap().isNull());
    }

    void logoPlacement()
    {
        // An empty path, so no splash is looked for.
        LogoWindow logo{QString()};
        const QRect screen = logo.screen()->geometry();
        // Centred across, 170 twips above the middle, at its design size.
        QCOMPARE(logo.size(), QSize(360, 240));
        QCOMPARE(logo.x(), screen.x() + (screen.width() - logo.width()) / 2);
        // 170 twips at 15 twips a pixel is 11.33, so the window sits 11 pixels above the centred
        // position.
        QCOMPARE(logo.y(), screen.y() + (screen.height() - logo.height()) / 2 - 11);
        // The mark lies wholly inside the window, in its right half.
        QVERIFY(logo.mark()->geometry().right() < logo.width());
        QVERIFY(logo.mark()->geometry().x() > logo.width() / 2);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
