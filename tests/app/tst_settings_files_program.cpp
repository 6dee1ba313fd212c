// The program's settings files as an operator meets them: the program starts
// on a working folder, the setup window and the logging window open, the
// settings windows are closed with Done, a contact is logged and the
// submission file written. A damaged file never becomes data, a well-formed
// one comes back byte for byte, and the submission file claims what the
// window shows.

#include "app/program.h"
#include "keying/ui/cw_frm.h"
#include "keying/ui/frm_win_key.h"
#include "keying/ui/phone_frm.h"
#include "records/ui/de_cabrillo_in.h"
#include "rig/ui/rig_controlfrm.h"
#include "shell/session.h"
#include "shell/ui/logo_window.h"
#include "shell/ui/setup_window.h"
#include "shell/ui/startup.h"
#include "spots/ui/packet_spotfrm.h"
#include "support/fake_devices.h"
#include "support/fakes.h"
#include "support/station_prefs.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

const QByteArray CwFile = "\"CQ KMQP DE K1ABC\"\r\n\"$ 599 ^\"\r\n\"TU !\"\r\n\"K1ABC\"\r\n\"$\"\r\n\"AGN?\"\r\n\"QRZ?\"\r\n"
                          "\"599 ^\"\r\n\"VVV DE K1ABC\"\r\n\"0\"\r\n\"20\"\r\n\"CNTY?\"\r\n\"QSL TU\"\r\n\"-2\"\r\n5\r\n"
                          "\"&H278\"\r\n1\r\n\"12.5\"\r\n";
const QByteArray WaveFile = "\"/home/op/cq.wav\"\r\n\"/home/op/tu.wav\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                            "\"/home/op/vvv.wav\"\r\n\"0\"\r\n1\r\n\"7\"\r\n\"&H378\"\r\n";
const QByteArray WkFile = "6\r\n\"20\"\r\n\"45\"\r\n\"3\"\r\n\"5\"\r\n\"55\"\r\n5\r\n16\r\n";
const QByteArray SpotFile = "\"9600\"\r\n\"N\"\r\n\"8\"\r\n\"1\"\r\n2\r\n\"R\"\r\n\"None\"\r\n0\r\n3\r\n0\r\n#TRUE#\r\n"
                            "\"03\"\r\n\"7300\"\r\n\"dx.example.org\"\r\n";
const QByteArray KenwoodFile = "\"4800 \"\r\n\"N\"\r\n\"8\"\r\n\"2\"\r\n\"MD;\"\r\n\"FA;\"\r\n\"4800,N,8,2\"\r\n1\r\n"
                               "\"N\"\r\n\"M\"\r\n\"Kenwood\"\r\n0\r\n1\r\n1\r\n";

// A working folder, a documents folder and the program started on them as
// the operator starts it; the logging window opens at the setup's Done.
struct Run {
    TempTree tree;
    FakeDialogs dialogs;
    FakeClock clock;
    FakeDevices devices;
    std::unique_ptr<Startup> startup;
    std::unique_ptr<Program> program;
    LogWindowBase *window = nullptr;

    explicit Run(const QsoPrefs &prefs = outOfStatePrefs())
    {
        for (const char *name : {"states.txt", "arrlpre2.txt", "county2.txt"})
            tree.installData(QLatin1String(name));
        QDir().mkpath(userData());
        write("QSOpref.txt", QsoPrefsFile::format(prefs));
        write("CW.txt", CwFile);
        write("wave2.txt", WaveFile);
        write("log.txt", QByteArray());
    }
    ~Run()
    {
        if (program)
            program->rig.shutdown();
        program.reset(); // closes the logging window too
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString userData() const { return tree.documents() + QStringLiteral("/Varnholt Software/Kestmark"); }
    void write(const QString &name, const QByteArray &data) const { tree.write(QStringLiteral("work/") + name, data); }
    QByteArray read(const QString &name) const { return tree.read(QStringLiteral("work/") + name); }

    // The logo closes and the setup window opens.
    StationSetupWindow &start()
    {
        FolderBases bases;
        bases.documents = tree.documents();
        bases.home = tree.home();
        bases.appData = tree.appData();
        startup = std::make_unique<Startup>(tree.work(), bases, dialogs, clock, [this](Session &s) {
            program = std::make_unique<Program>(s, devices);
            window = program->openLoggingWindow();
        });
        startup->start();
        startup->logoWindow()->closeTick();
        return *startup->setupWindow();
    }
    // Done: the logging window opens on the existing log.
    void done()
    {
        dialogs.answers.push_back(Dialogs::Answer::Yes); // "Open existing log?"
        startup->setupWindow()->done();
        QVERIFY(window);
    }
    Session &session() const { return *startup->session(); }

    // The contact typed into the out-of-state window's entry line.
    void log(const QString &call, const QString &county)
    {
        auto *w = window;
        w->txtCall->setText(call);
        w->txtRSTR->setText(QStringLiteral("599"));
        w->txtRSTS->setText(QStringLiteral("599"));
        w->txtSec->setText(county);
        QTest::keyClick(w->txtSec, Qt::Key_Return);
    }

    // The submission file written from the window's menu.
    QByteArray writeSubmission()
    {
        dialogs.fileNames.push_back(tree.root + QStringLiteral("/K1ABC.log"));
        bool written = false;
        QTimer::singleShot(0, [&written] {
            if (auto *d = qobject_cast<DECabrilloIn *>(QApplication::activeModalWidget())) {
                written = d->Command4_Click().status == SubmissionResult::Status::Written;
                d->close();
            }
        });
        window->mnuWriteSumm->trigger();
        return written ? tree.read(QStringLiteral("K1ABC.log")) : QByteArray();
    }

    QStringList messagesTitled(const QString &title) const
    {
        QStringList texts;
        for (const auto &s : dialogs.shown)
            if (s.kind == QLatin1String("message") && s.title == title)
                texts << s.text;
        return texts;
    }
};

QString lineStarting(const QByteArray &file, const char *start)
{
    for (const QByteArray &line : file.split('\n'))
        if (line.startsWith(start))
            return QString::fromUtf8(line).trimmed();
    return QString();
}

template <typename T> T *topLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w))
            return t;
    return nullptr;
}

} // namespace

class TestSettingsFilesProgram : public QObject {
    Q_OBJECT
    // The windows whose Done saves a settings file.
    enum Done { Setup, Cw, Voice, WinKey, Spots, Rig };
private slots:
    // The band line lost its closing quote: the box names that line, the
    // band falls back to 40 while every other value comes from its own line,
    // Done writes a whole file, and the contact and the submission file
    // carry the band.
    void aDamagedBandLineCostsTheBandOnly()
    {
        Run run;
        QByteArray prefs = QsoPrefsFile::format(outOfStatePrefs());
        QVERIFY(prefs.contains("\r\n\"20\"\r\n5\r\n"));
        prefs.replace("\r\n\"20\"\r\n5\r\n", "\r\n\"20\r\n5\r\n");
        run.write("QSOpref.txt", prefs);

        StationSetupWindow &setup = run.start();
        const QStringList boxes = run.messagesTitled(QStringLiteral("Error opeining file"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains(QStringLiteral("QSOpref.txt, line 10: the line is damaged")), qPrintable(boxes[0]));
        QVERIFY2(boxes[0].contains(QStringLiteral("it stays at 40.")), qPrintable(boxes[0]));
        QVERIFY(!boxes[0].contains(QStringLiteral("line 19")));
        // The values after the damage are the file's, each from its line.
        QCOMPARE(setup.Text6->text(), QStringLiteral("5"));
        QCOMPARE(setup.Text3->text(), QStringLiteral("-93.2142"));
        QCOMPARE(setup.Text4->text(), QStringLiteral("41.01"));
        QVERIFY(setup.Option2->isChecked()); // out of state, line 20
        QCOMPARE(run.session().prefs.OperTimeSaved, 3600.5f);

        run.done();
        QsoPrefs expected = outOfStatePrefs();
        expected.Station.CurrentBand = QStringLiteral("40");
        expected.Station.PartyState = QStringLiteral("KM");
        const QByteArray saved = run.read("QSOpref.txt");
        QCOMPARE(saved, QsoPrefsFile::format(expected));
        QCOMPARE(saved.count("\r\n"), 25);

        QCOMPARE(run.window->Label24->text(), QStringLiteral("40"));
        run.window->core.cmdLogOn_Click();
        run.log(QStringLiteral("W1AW"), QStringLiteral("Ashbury"));
        QCOMPARE(run.session().log.LogCount(), 1);
        QCOMPARE(run.session().log.record(1).LogBand(), QStringLiteral("40"));
        QVERIFY(run.read("log.txt").contains(",\"CW\",\"40\",0,"));
        QTreeWidgetItem *row = run.window->ListView1->topLevelItem(0);
        QVERIFY(row);
        QCOMPARE(row->text(row->columnCount() - 1), QStringLiteral("40"));

        const QByteArray cabrillo = run.writeSubmission();
        QVERIFY(!cabrillo.isEmpty());
        QVERIFY2(lineStarting(cabrillo, "QSO:").startsWith(QStringLiteral("QSO:  7000 CW ")),
                 qPrintable(lineStarting(cabrillo, "QSO:")));
    }

    // Values the program cannot use fall back to their defaults, each told
    // at its line; no contact is logged with a band or mode outside the
    // tables.
    void unusableValuesFallBackWithTheirLines_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("told");
        QTest::newRow("band not in the table") << QByteArray("\r\n\"20\"\r\n") << QByteArray("\r\n\"20093.2142.01\"\r\n")
                                               << "line 10: the band \"20093.2142.01\" is not one of";
        QTest::newRow("mode not in the table") << QByteArray("\r\n\"CW\"\r\n") << QByteArray("\r\n\"USB\"\r\n")
                                               << "line 9: the mode \"USB\" is not one of";
        QTest::newRow("two values on the band line") << QByteArray("\r\n\"20\"\r\n") << QByteArray("\r\n\"20\",\"15\"\r\n")
                                                     << "line 10: the line is damaged (the line holds more than one value)";
    }
    void unusableValuesFallBackWithTheirLines()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, told);
        Run run;
        run.write("QSOpref.txt", QsoPrefsFile::format(outOfStatePrefs()).replace(from, to));
        run.start();
        const QStringList boxes = run.messagesTitled(QStringLiteral("Error opeining file"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains(told), qPrintable(boxes[0]));
        run.done();
        run.window->core.cmdLogOn_Click();
        run.log(QStringLiteral("W1AW"), QStringLiteral("Ashbury"));
        const ContactRecord &r = run.session().log.record(1);
        QVERIFY(QStringList({"160", "80", "40", "20", "15", "10", "6", "2"}).contains(r.LogBand()));
        QVERIFY(QStringList({"PH", "CW", "DG"}).contains(r.LogMode()));
        QCOMPARE(run.read("QSOpref.txt").count("\r\n"), 25);
    }

    // A mode line in other letters than the program's own is the program's
    // mode at once: the window, the contact, log.txt, the submission file and
    // the settings saved by Done carry the program's code.
    void aModeInOtherLettersIsLoggedAsTheProgramsCode_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("mode");
        QTest::newRow("cw") << QByteArray("cw") << "CW";
        QTest::newRow("Ph") << QByteArray("Ph") << "PH";
    }
    void aModeInOtherLettersIsLoggedAsTheProgramsCode()
    {
        QFETCH(QByteArray, written);
        QFETCH(QString, mode);
        Run run;
        run.write("QSOpref.txt",
                  QsoPrefsFile::format(outOfStatePrefs()).replace("\r\n\"CW\"\r\n", "\r\n\"" + written + "\"\r\n"));
        run.start();
        QVERIFY2(run.dialogs.shown.empty(), qPrintable(run.dialogs.titles().join(", ")));
        run.done();
        run.window->core.cmdLogOn_Click();
        run.log(QStringLiteral("W1AW"), QStringLiteral("Ashbury"));
        QCOMPARE(run.session().log.LogCount(), 1);
        const QByteArray logged = run.read("log.txt");
        QVERIFY2(logged.contains(",\"" + mode.toLatin1() + "\",\"20\","), logged.constData());
        QCOMPARE(run.session().log.record(1).LogMode(), mode);
        const QString qso = lineStarting(run.writeSubmission(), "QSO:");
        QVERIFY2(qso.startsWith(QStringLiteral("QSO: 14000 ") + mode + QLatin1Char(' ')), qPrintable(qso));
        QCOMPARE(run.window->Label30->text(), mode);
        QVERIFY(run.read("QSOpref.txt").contains("\r\n\"" + mode.toLatin1() + "\"\r\n\"20\"\r\n"));
    }

    // Every settings file, well formed, read at start and saved by its
    // window's Done without a change, comes back byte for byte.
    void wellFormedFilesComeBackByteForByte_data()
    {
        QTest::addColumn<QString>("file"); // below the temporary root
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("done"); // whose Done saves it
        QsoPrefs kenwood = outOfStatePrefs();
        kenwood.RigType = QStringLiteral("Kenwood");
        QsoPrefs inState = QsoPrefs::defaults();
        inState.Station.OwnCall = QStringLiteral("W0KM");
        inState.Station.OwnCounty = QStringLiteral("Red Oak");
        inState.Station.CurrentMode = QStringLiteral("PH");
        inState.Station.UtcOffset = 5;
        inState.Station.OwnLatitude = -0.25f;
        inState.IsRover = 1;
        inState.FormSizePercent = 30;
        inState.WorkedColor = -1;
        inState.VoiceNavLevel = 2;
        inState.RigType = QStringLiteral("Kenwood");
        inState.ListPrevious = 1;
        QTest::newRow("QSOpref.txt out of state") << "work/QSOpref.txt" << QsoPrefsFile::format(kenwood) << int(Setup);
        QTest::newRow("QSOpref.txt in state") << "work/QSOpref.txt" << QsoPrefsFile::format(inState) << int(Setup);
        QTest::newRow("CW.txt") << "work/CW.txt" << CwFile << int(Cw);
        QTest::newRow("wave2.txt") << "work/wave2.txt" << WaveFile << int(Voice);
        QTest::newRow("wave2.txt with the parallel port")
            << "work/wave2.txt" << QByteArray(WaveFile).replace("\r\n1\r\n", "\r\n2\r\n").replace("&H378", "888") << int(Voice);
        QTest::newRow("WK.txt") << "documents/Varnholt Software/Kestmark/WK.txt" << WkFile << int(WinKey);
        QTest::newRow("PackSpot.txt") << "work/PackSpot.txt" << SpotFile << int(Spots);
        QTest::newRow("PackSpot.txt saved before any TNC open")
            << "work/PackSpot.txt"
            << QByteArray("\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n0\r\n\"\"\r\n\"None\"\r\n0\r\n0\r\n0\r\n#FALSE#\r\n\"\"\r\n\"\"\r\n\"\"\r\n")
            << int(Spots);
        QTest::newRow("RigCntrl.txt") << "work/RigCntrl.txt" << KenwoodFile << int(Rig);
    }
    void wellFormedFilesComeBackByteForByte()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(int, done);
        Run run;
        QsoPrefs kenwood = outOfStatePrefs();
        kenwood.RigType = QStringLiteral("Kenwood");
        run.write("QSOpref.txt", QsoPrefsFile::format(kenwood));
        run.write("PackSpot.txt", SpotFile);
        run.write("RigCntrl.txt", KenwoodFile);
        run.tree.write(QStringLiteral("documents/Varnholt Software/Kestmark/WK.txt"), WkFile);
        run.tree.write(file, content);

        run.start();
        QVERIFY2(run.dialogs.shown.empty(), qPrintable(run.dialogs.titles().join(", ")));
        run.done();
        QCOMPARE(run.dialogs.titles(), QStringList({"Open existing log?"}));
        QVERIFY(run.program->rig.isPolling());

        switch (done) {
        case Cw:
            run.program->cwWindows.showCwFrm(false);
            run.program->cwWindows.cwFrm()->Command1->click();
            break;
        case WinKey:
            QVERIFY(run.program->cwWindows.winKeyWindow()); // keying option 5
            run.program->cwWindows.winKeyWindow()->cmdDone->click();
            break;
        case Voice: {
            run.program->services.showFromShortcut(ToolWindow::PhoneFrm);
            PhoneFrm *phone = topLevel<PhoneFrm>();
            QVERIFY(phone);
            phone->Command1->click();
            break;
        }
        case Spots:
            run.program->spotting.showWindow();
            run.program->spotting.window()->cmdDone->click();
            break;
        case Rig:
            run.program->services.rigWindow()->cmdDone->click();
            break;
        default:
            break;
        }
        QCOMPARE(run.tree.read(file), content);
        QCOMPARE(run.dialogs.titles(), QStringList({"Open existing log?"}));
    }

    // A new working folder has no CW.txt: no box. A damaged one is told
    // under a title of its own, not under the wave2.txt box's.
    void cwSettingsMissingOrDamaged()
    {
        {
            Run run;
            QFile::remove(run.tree.work() + QStringLiteral("/CW.txt"));
            run.start();
            QVERIFY2(run.dialogs.shown.empty(), qPrintable(run.dialogs.titles().join(", ")));
        }
        {
            Run run;
            run.write("CW.txt", QByteArray(CwFile).replace("\"20\"\r\n", "\"20\r\n"));
            run.start();
            QCOMPARE(run.dialogs.titles(), QStringList({"Error reading CW.txt"}));
            QVERIFY(run.dialogs.shown[0].text.contains(QStringLiteral("CW.txt, line 11: the line is damaged")));
            // What came before the damage stands.
            QCOMPARE(run.session().keyer.cw.Messages[0], QStringLiteral("CQ KMQP DE K1ABC"));
            QCOMPARE(run.session().keyer.cw.Speed, QStringLiteral("13"));
        }
    }

    // A damaged RigCntrl.txt at start-up: a value outside its set takes the
    // default and the reading goes on; at a line that cannot be read, what
    // came before stands and the rest is the stored type's preset. The radio
    // is polled with its strings (or not at all), and the box names the line
    // and the fault.
    void aDamagedRigFileStillPollsTheStoredRadio_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("polled");
        QTest::addColumn<int>("baud");
        QTest::newRow("cut after item 10") << KenwoodFile.left(KenwoodFile.indexOf("\"Kenwood\""))
                                           << "RigCntrl.txt ends after line 10." << "Kenwood" << QByteArray("FA;MD;")
                                           << 4800;
        QTest::newRow("type in lower case") << QByteArray(KenwoodFile).replace("\"Kenwood\"", "\"kenwood\"")
                                            << "RigCntrl.txt, line 11: the radio type \"kenwood\" is not one of the list"
                                            << "Kenwood" << QByteArray("FA;MD;") << 4800;
        QTest::newRow("baud 300") << QByteArray(KenwoodFile).replace("\"4800 \"", "\"300\"")
                                  << "RigCntrl.txt, line 1: the baud rate \"300\" is not one the window offers; "
                                     "\"56000\" is used instead."
                                  << "Kenwood" << QByteArray("FA;MD;") << 56000;
        QTest::newRow("random bytes") << QByteArray("\x8f\"\x01zq\"\"\r\n\xff\xfe,,\r\n", 14)
                                      << "RigCntrl.txt, line 1: the line is damaged" << "Kenwood"
                                      << QByteArray("FA;MD;") << 4800;
    }
    void aDamagedRigFileStillPollsTheStoredRadio()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, told);
        QFETCH(QString, type);
        QFETCH(QByteArray, polled);
        QFETCH(int, baud);
        Run run;
        QsoPrefs prefs = outOfStatePrefs();
        prefs.RigType = QStringLiteral("Kenwood");
        run.write("QSOpref.txt", QsoPrefsFile::format(prefs));
        run.write("RigCntrl.txt", file);
        run.start();
        run.done();
        const QStringList boxes = run.messagesTitled(QStringLiteral("Rig Interface Setup"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(told), qPrintable(boxes[0]));
        RigController &rig = run.program->rig;
        QCOMPARE(rig.settings().RigType, type);
        QVERIFY(rig.isPolling());
        QVERIFY(!run.devices.serialPorts.empty());
        QCOMPARE(run.devices.serialPorts.back()->settings.baud, baud);
        QCOMPARE(run.devices.serialPorts.back()->written, polled);
    }

    // A stored type that is no radio of the list is "None": nothing polls,
    // and nothing claims to.
    void anUnknownStoredTypeIsNone()
    {
        Run run;
        QsoPrefs prefs = outOfStatePrefs();
        prefs.RigType = QStringLiteral("kenwood");
        run.write("QSOpref.txt", QsoPrefsFile::format(prefs));
        run.write("RigCntrl.txt", "\"4800 \"\r\n\"N\"\r\n");
        run.start();
        run.done();
        QCOMPARE(run.program->rig.settings().RigType, QStringLiteral("None"));
        QCOMPARE(run.session().prefs.RigType, QStringLiteral("None"));
        QVERIFY(!run.program->rig.isPolling());
        QVERIFY(run.devices.serialPorts.empty() || run.devices.serialPorts.back()->written.isEmpty());
        QVERIFY(!run.program->services.rigWindow()->Label2->isVisible());
    }

    // A restored log with a county that is not in the table: the county is
    // no multiplier, in the window's score or in the submission file.
    void theClaimedScoreCountsTheTablesCountiesOnly()
    {
        Run run;
        QsoPrefs prefs = outOfStatePrefs();
        prefs.Station.CurrentMode = QStringLiteral("CW");
        run.write("QSOpref.txt", QsoPrefsFile::format(prefs));
        run.write("log.txt",
                  "\"W1AW\",\"599\",\"599\",\"\",\"Ashbury\",\"\",\"\",\"\",\"\",\"\",\"\",\"2026/09/12\",\"18:00:00\","
                  "\"CW\",\"20\",0,\"\",\"\",\"\"\r\n"
                  "\"W1AX\",\"599\",\"599\",\"\",\"Nowhere\",\"\",\"\",\"\",\"\",\"\",\"\",\"2026/09/12\",\"18:01:00\","
                  "\"CW\",\"20\",0,\"\",\"\",\"\"\r\n");
        run.start();
        run.done();
        QCOMPARE(run.window->lblTotScore->text(), QStringLiteral("4"));
        const QByteArray cabrillo = run.writeSubmission();
        QCOMPARE(lineStarting(cabrillo, "CLAIMED-SCORE:"), QStringLiteral("CLAIMED-SCORE:  4"));
        QCOMPARE(lineStarting(cabrillo, "SCORE-SUMMARY: TOTAL NUMBER OF KM COUNTIES WORKED"),
                 QStringLiteral("SCORE-SUMMARY: TOTAL NUMBER OF KM COUNTIES WORKED  1"));
        QCOMPARE(lineStarting(cabrillo, "SCORE-SUMMARY: TOTAL QSO POINTS "),
                 QStringLiteral("SCORE-SUMMARY: TOTAL QSO POINTS 4 X TOTAL MULTIPLIERS 1 + BONUS POINTS 0 = 4"));
    }
};

QTEST_MAIN(TestSettingsFilesProgram)
#include "tst_settings_files_program.moc"
