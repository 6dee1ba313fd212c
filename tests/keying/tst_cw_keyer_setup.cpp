// The CW keyer settings (CW.txt, the settings store values, the field rules)
// and the WinKeyer's WK.txt and field rules.

#include "keying/cw_field_rules.h"
#include "keying/cw_keyer_setup.h"
#include "keying/winkey_settings.h"
#include "platform/registry.h"
#include "support/fakes.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// Fixture that gives each test its own temporary tree, a settings store rooted inside that tree,
// fake dialogs and a fresh keyer record. Members are built in declaration order, so setup is
// created after the keyer, registry and dialogs it is handed.
struct Rig {
    TempTree tree;
    Registry registry{tree.root + QStringLiteral("/reg")};
    FakeDialogs dialogs;
    KeyerSettings keyer;
    CwKeyerSetup setup{keyer, registry, dialogs, tree.work()};
    int calibrations = 0;
    Rig()
    {
        // Real calibration is replaced by a counter that returns a fixed 3000000.0. This lets a
        // test see whether load calibrated, and what loop text the result gives.
        setup.calibrate = [this] {
            ++calibrations;
            return 3000000.0;
        };
    }
    // Reads one key back with "-" as the default, so a key never saved shows up as "-" rather than
    // as an empty string.
    QString stored(const QString &key) { return registry.GetSetting(RegistryAppName, RegistrySection, key, "-"); }
};
} // namespace

class TestCwKeyerSetup : public QObject {
    Q_OBJECT
private slots:
    // Each row is a single typed character and what cwMessageText keeps of it: letters are
    // upper-cased, "$", "[" and the apostrophe stay, and the double quote is removed.
    void messageTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("lower") << "q" << "Q";
        QTest::newRow("wildcard") << "$" << "$";
        QTest::newRow("prosign") << "[" << "[";
        QTest::newRow("quote dropped") << "\"" << "";
        QTest::newRow("apostrophe") << "'" << "'";
    }
    void messageTexts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QCOMPARE(cwMessageText(typed), result);
    }

    void fieldRules()
    {
        // cwNumberOrZero passes numeric text through unchanged, and turns empty or non-numeric
        // text such as "1-" into "0".
        QCOMPARE(cwNumberOrZero("12"), QStringLiteral("12"));
        QCOMPARE(cwNumberOrZero(""), QStringLiteral("0"));
        QCOMPARE(cwNumberOrZero("1-"), QStringLiteral("0"));
        // Typing -12 leaves -8 once the 2 is typed.
        QVERIFY(!cwWordSpaceClamp("-").has_value());
        // No value means the text is left as typed: an incomplete "-" or "-1", or a value already
        // in range such as "-8".
        QVERIFY(!cwWordSpaceClamp("-1").has_value());
        QCOMPARE(*cwWordSpaceClamp("-12"), QStringLiteral("-8"));
        QVERIFY(!cwWordSpaceClamp("-8").has_value());
        // The plain step turns empty text into "0" rather than stepping from it. It also goes
        // below -8 ("-8" less gives "-9"), unlike the setup's own button, which is checked in
        // wordSpaceButtons.
        QCOMPARE(cwWordSpaceStep("", +1), QStringLiteral("0"));
        QCOMPARE(cwWordSpaceStep("-8", -1), QStringLiteral("-9"));
        QCOMPARE(cwWordSpaceStep("3", +1), QStringLiteral("4"));
        // A whole message is upper-cased, keeps its spaces and loses only its quotes: "tu \"5nn\"
        // ee" becomes "TU 5NN EE".
        QCOMPARE(cwMessageText("tu \"5nn\" ee"), QStringLiteral("TU 5NN EE"));
    }

    // Rows give the typed text, the text left in the field and the interval in milliseconds.
    // Values from 0 up to below 60 are kept, and 59.9 seconds gives 59900 ms. A value of 60 or
    // more, a negative, an unparsable or an empty text is replaced by "0".
    void repeatField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("interval");
        QTest::newRow("zero") << "0" << "0" << 0;
        QTest::newRow("5") << "5" << "5" << 5000;
        QTest::newRow("59.9") << "59.9" << "59.9" << 59900;
        QTest::newRow("60") << "60" << "0" << 0;
        QTest::newRow("negative") << "-1" << "0" << 0;
        QTest::newRow("no number") << "1.2.3" << "0" << 0;
        QTest::newRow("empty") << "" << "0" << 0;
    }
    void repeatField()
    {
        QFETCH(QString, text);
        QFETCH(QString, after);
        QFETCH(int, interval);
        const QString left = cwRepeatLeave(text);
        QCOMPARE(left, after);
        // The interval the CW engine reads from the field left so.
        QCOMPARE(repeatIntervalMs(left), std::optional<int>(interval));
    }

    void loopCount()
    {
        // Faster takes 90 percent (1000 to 900) and slower reverses it (900 to 1000).
        QCOMPARE(*cwLoopFaster("1000"), QStringLiteral("900"));
        QCOMPARE(*cwLoopSlower("900"), QStringLiteral("1000"));
        QCOMPARE(*cwLoopFaster("25"), QStringLiteral("22")); // 22.5 to the even number
        // Text that is not a number gives no new value.
        QVERIFY(!cwLoopFaster("abc").has_value());
        // With the Rig-free call, 100 yields 3000000.0 and 0 yields CwCalibrationCounts. The real
        // cwCalibrateLoop only has to return something positive.
        QCOMPARE(cwCalibratedLoopCount(100), 3000000.0);
        QCOMPARE(cwCalibratedLoopCount(0), CwCalibrationCounts);
        QVERIFY(cwCalibrateLoop() > 0);
    }

    // Rows give the stored selection and loop offset, then the expected timing, calibration count
    // and loop text. Nothing stored selects Timer with loop "0". Sleep keeps the stored offset.
    // Loop without an offset calibrates once and shows the fixture's 3000000. Loop with an offset
    // uses it as is. An unknown selection chooses no timing at all.
    void timingFromTheSettingsStore_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("timing");
        QTest::addColumn<int>("calibrations");
        QTest::addColumn<QString>("loopText");
        QTest::newRow("nothing stored") << "" << "" << "Timer" << 0 << "0";
        QTest::newRow("sleep") << "Sleep" << "1234" << "Sleep" << 0 << "1234";
        QTest::newRow("loop without a count calibrates") << "Loop" << "" << "Loop" << 1 << "3000000";
        QTest::newRow("loop with a count") << "Loop" << "2500" << "Loop" << 0 << "2500";
        QTest::newRow("unknown selects none") << "Fast" << "" << "" << 0 << "0";
    }
    void timingFromTheSettingsStore()
    {
        QFETCH(QString, selection);
        QFETCH(QString, offset);
        QFETCH(QString, timing);
        QFETCH(int, calibrations);
        QFETCH(QString, loopText);
        Rig r;
        // An empty column leaves the key unsaved, so load sees it missing rather than empty.
        if (!selection.isEmpty())
            r.registry.SaveSetting(RegistryAppName, RegistrySection, CwKeyerSetup::SelectionKey, selection);
        if (!offset.isEmpty())
            r.registry.SaveSetting(RegistryAppName, RegistrySection, CwKeyerSetup::LoopOffsetKey, offset);
        r.setup.load();
        QCOMPARE(r.setup.timing(), timing);
        QCOMPARE(r.calibrations, calibrations);
        QCOMPARE(r.setup.loopText(), loopText);
        // The loop controls are enabled exactly when the timing is Loop.
        QCOMPARE(r.setup.loopControlsEnabled(), timing == "Loop");
    }

    void doneKeepsEverything()
    {
        Rig r;
        r.setup.load();
        // Messages set through setMessage carry quotes and lower case. The file must show them
        // upper-cased with the quotes gone.
        for (int i = 0; i < CwSettingsRecord::MessageCount; ++i)
            r.setup.setMessage(i, QStringLiteral("cq \"%1\" $").arg(i + 1));
        r.keyer.cw.KeyingPort = "3";
        r.setup.setSpeed("24");
        r.setup.setWordSpace("-4");
        r.setup.setKeyingOption(2);
        r.setup.setParallelAddress("&H278");
        r.setup.setEcho(true);
        r.setup.setRepeat("7.5");
        r.setup.setTiming("Sleep");
        r.setup.setLoopText("4321");
        QVERIFY(r.setup.done());
        // A successful save shows no dialog.
        QVERIFY(r.dialogs.shown.empty());
        QByteArray expected;
        for (int i = 1; i <= 9; ++i)
            expected += "\"CQ " + QByteArray::number(i) + " $\"\r\n";
        expected += "\"3\"\r\n\"24\"\r\n\"CQ 10 $\"\r\n\"CQ 11 $\"\r\n\"-4\"\r\n2\r\n\"&H278\"\r\n1\r\n\"7.5\"\r\n";
        QCOMPARE(r.tree.read("work/CW.txt"), expected);
        // Timing and loop offset are not in CW.txt; done writes them to the settings store.
        QCOMPARE(r.stored(CwKeyerSetup::SelectionKey), QStringLiteral("Sleep"));
        QCOMPARE(r.stored(CwKeyerSetup::LoopOffsetKey), QStringLiteral("4321"));

        // Read back at the next start.
        KeyerSettings next;
        // A fresh record reading the file gets back the same fields and the keying option.
        QVERIFY(next.loadCw(r.tree.work()).ok);
        QCOMPARE(next.cw, r.keyer.cw);
        QCOMPARE(int(next.CwKeyingOption), 2);
    }

    void quoteInAMessageNeverCorruptsTheFile()
    {
        // A quote that got into a message some other way (not typed).
        Rig r;
        // Quotes set directly in the record, bypassing setMessage, are written as apostrophes. The
        // quoted file fields therefore stay whole.
        r.keyer.cw.Messages[0] = QStringLiteral("TU \"QRZ");
        r.keyer.cw.Messages[1] = QStringLiteral("\"");
        QVERIFY(r.setup.done());
        KeyerSettings next;
        const auto loaded = next.loadCw(r.tree.work());
        QVERIFY2(loaded.ok, qPrintable(loaded.message));
        QCOMPARE(next.cw.Messages[0], QStringLiteral("TU 'QRZ"));
        QCOMPARE(next.cw.Messages[1], QStringLiteral("'"));
        // Speed reads back as "13", so the lines after the damaged messages still line up.
        QCOMPARE(next.cw.Speed, QStringLiteral("13"));
    }

    void oneFileWhateverTheCase()
    {
        Rig r;
        QByteArray old;
        for (int i = 0; i < 9; ++i)
            old += "\"OLD\"\r\n";
        // An existing lower-case cw.txt in the same eighteen-line layout, with speed "20".
        old += "\"0\"\r\n\"20\"\r\n\"\"\r\n\"\"\r\n\"0\"\r\n1\r\n\"&H378\"\r\n0\r\n\"0\"\r\n";
        r.tree.write("work/cw.txt", old);
        QVERIFY(r.keyer.loadCw(r.tree.work()).ok);
        QCOMPARE(r.keyer.cw.Speed, QStringLiteral("20"));
        r.setup.setSpeed("22");
        QVERIFY(r.setup.done());
        // Only *.txt files are listed. Exactly one must exist, the original cw.txt: done rewrites
        // the file it found instead of adding a CW.txt beside it.
        const QStringList files = QDir(r.tree.work()).entryList({"*.txt"}, QDir::Files, QDir::Name);
        QCOMPARE(files, QStringList{"cw.txt"});
        KeyerSettings next;
        QVERIFY(next.loadCw(r.tree.work()).ok);
        QCOMPARE(next.cw.Speed, QStringLiteral("22"));
    }

    void doneReportsAFailure()
    {
        Rig r;
        // The working folder is a file: nothing can be written in it.
        const QString bad = r.tree.write("notafolder", "x");
        // A second setup over the same keyer and store, whose work folder is the plain file just
        // written.
        CwKeyerSetup setup(r.keyer, r.registry, r.dialogs, bad);
        QVERIFY(!setup.done());
        // A failed save returns false and shows exactly one error dialog, titled after the file.
        QCOMPARE(r.dialogs.shown.size(), size_t(1));
        QCOMPARE(r.dialogs.shown[0].title, QStringLiteral("Error saving CW.txt"));
    }

    void winKeyOptionShowsItsButton()
    {
        Rig r;
        QSignalSpy chosen(&r.setup, &CwKeyerSetup::winKeyChosen);
        // Option 1 leaves the WinKey button hidden. Option 5 shows it, fires winKeyChosen once and
        // is written through to the keyer record.
        r.setup.setKeyingOption(1);
        QVERIFY(!r.setup.configureWinkeyVisible());
        r.setup.setKeyingOption(5);
        QVERIFY(r.setup.configureWinkeyVisible());
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(int(r.keyer.CwKeyingOption), 5);
        // No other option hides it again.
        r.setup.setKeyingOption(0);
        // Once shown, the button stays visible after another option is chosen.
        QVERIFY(r.setup.configureWinkeyVisible());

        // Line 15 holding 5 at start.
        Rig s;
        // A keyer record already on option 5 makes load show the button and fire the signal once.
        s.keyer.CwKeyingOption = 5;
        QSignalSpy chosenAtLoad(&s.setup, &CwKeyerSetup::winKeyChosen);
        s.setup.load();
        QVERIFY(s.setup.configureWinkeyVisible());
        QCOMPARE(chosenAtLoad.count(), 1);
    }

    void wordSpaceButtons()
    {
        Rig r;
        // The buttons and leave handlers write straight into keyer.cw. More on an empty word space
        // gives "0".
        r.keyer.cw.WordSpace = "";
        r.setup.wordSpaceMore();
        QCOMPARE(r.keyer.cw.WordSpace, QStringLiteral("0"));
        r.keyer.cw.WordSpace = "-8";
        // Less at -8 stays at -8.
        r.setup.wordSpaceLess();
        QCOMPARE(r.keyer.cw.WordSpace, QStringLiteral("-8"));
        r.setup.setWordSpace("x");
        // Leaving non-numeric word-space text gives "0".
        r.setup.leaveWordSpace();
        QCOMPARE(r.keyer.cw.WordSpace, QStringLiteral("0"));
        // Leaving repeat at 75 (60 or more) gives "0".
        r.setup.setRepeat("75");
        r.setup.leaveRepeat();
        QCOMPARE(r.keyer.cw.RepeatSeconds, QStringLiteral("0"));
    }

    // --- WK.txt ---

    void wkExampleAsWritten()
    {
        WkSettingsRecord r;
        r.ComPort = 5;
        r.Wpm = "20";
        // With only the port and speed set, the other fields write their defaults. These are the
        // quoted "50", "0", "0" and "50", then pin 6 and mode 0 unquoted, for eight CRLF lines
        // with the port unquoted first.
        QCOMPARE(formatWkSettings(r), QByteArray("5\r\n\"20\"\r\n\"50\"\r\n\"0\"\r\n\"0\"\r\n\"50\"\r\n6\r\n0\r\n"));
    }

    void wkRoundTrip()
    {
        TempTree tree;
        WkSettingsRecord r;
        r.ComPort = 12;
        r.Wpm = "31";
        r.Weight = "45";
        r.LeadIn = "4";
        r.Tail = "12";
        r.Ratio = "40";
        r.PinConfig = 8;
        r.KeyerMode = 48;
        // Saves eight non-default values to the tree root. Loading them back must report all 8
        // read and an equal record.
        QVERIFY(SaveWkSettings(tree.root, r));
        WkSettingsRecord back;
        const auto loaded = LoadWkSettings(tree.root, back);
        QVERIFY(loaded.ok);
        QCOMPARE(loaded.valuesRead, 8);
        QCOMPARE(back, r);
    }

    // Each row is a file and the expected result, port, ratio, pin and mode; the loaded record
    // starts at its defaults. Six lines suffice and keep pin 6 and mode 0. A port, mode or pin out
    // of range or unparsable keeps its default while later lines are still read. A ratio outside
    // 32 to 67 becomes 50, and pin 7 stays 6.
    void wkReading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<int>("pin");
        QTest::addColumn<int>("mode");
        QTest::newRow("six lines keep tone and iambic B")
            << QByteArray("3\r\n\"20\"\r\n\"50\"\r\n\"0\"\r\n\"0\"\r\n\"45\"\r\n") << true << 3 << "45" << 6 << 0;
        QTest::newRow("seven lines") << QByteArray("3\r\n\"20\"\r\n\"50\"\r\n\"0\"\r\n\"0\"\r\n\"45\"\r\n5\r\n") << true
                                     << 3 << "45" << 5 << 0;
        QTest::newRow("port out of range keeps 0, reads the rest")
            << QByteArray("300\r\n\"20\"\r\n\"50\"\r\n\"0\"\r\n\"0\"\r\n\"45\"\r\n4\r\n16\r\n") << true << 0 << "45" << 4
            << 16;
        QTest::newRow("mode out of range keeps 0")
            << QByteArray("3\r\n\"20\"\r\n\"50\"\r\n\"0\"\r\n\"0\"\r\n\"45\"\r\n4\r\n999\r\n") << true << 3 << "45" << 4
            << 0;
        QTest::newRow("pin not a number keeps 6")
            << QByteArray("3\r\n\"20\"\r\n\"50\"\r\n\"0\"\r\n\"0\"\r\n\"45\"\r\nxx\r\n32\r\n") << true << 3 << "45" << 6
            << 32;
        QTest::newRow("ratio outside 32 to 67 takes 50")
            << QByteArray("3\r\n\"20\"\r\n\"50\"\r\n\"0\"\r\n\"0\"\r\n\"70\"\r\n4\r\n16\r\n") << true << 3 << "50" << 4
            << 16;
        QTest::newRow("pin 7 is no option: tone")
            << QByteArray("3\r\n\"20\"\r\n\"50\"\r\n\"0\"\r\n\"0\"\r\n\"45\"\r\n7\r\n16\r\n") << true << 3 << "45" << 6
            << 16;
        // The ratio line lacks its closing quote. Reading stops there with ok false, keeping port
        // 3 and defaults for the ratio and everything after.
        QTest::newRow("a damaged line ends the reading")
            << QByteArray("3\r\n\"20\"\r\n\"50\"\r\n\"0\"\r\n\"0\"\r\n\"45\r\n4\r\n16\r\n") << false << 3 << "50" << 6
            << 0;
        QTest::newRow("short file") << QByteArray("3\r\n\"20\"\r\n") << false << 3 << "50" << 6 << 0;
        // An empty file fails and leaves every field at its default, the port at 0.
        QTest::newRow("empty file") << QByteArray() << false << 0 << "50" << 6 << 0;
    }
    void wkReading()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, ok);
        QFETCH(int, port);
        QFETCH(QString, ratio);
        QFETCH(int, pin);
        QFETCH(int, mode);
        TempTree tree;
        // The file is named "wk.TXT", so the loader must find WK.txt whatever the case.
        tree.write("wk.TXT", file);
        WkSettingsRecord r;
        QCOMPARE(LoadWkSettings(tree.root, r).ok, ok);
        QCOMPARE(int(r.ComPort), port);
        QCOMPARE(r.Ratio, ratio);
        QCOMPARE(int(r.PinConfig), pin);
        QCOMPARE(int(r.KeyerMode), mode);
    }

    void wkFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // "sent" is the value handed to the keyer, with -1 when none is sent. "after" is the
        // field's text once left. Wpm 0 is sent, 120 is kept but not sent, and an empty field
        // becomes "18". Ratio is sent from 32 to 67 inclusive, and 40.5 is sent as 40 with the
        // text kept.
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("after");
        QTest::newRow("wpm") << "wpm" << "25" << 25 << "25";
        QTest::newRow("wpm 0") << "wpm" << "0" << 0 << "0";
        QTest::newRow("wpm out of range") << "wpm" << "120" << -1 << "120";
        QTest::newRow("wpm empty") << "wpm" << "" << -1 << "18";
        QTest::newRow("weight") << "weight" << "60" << 60 << "60";
        QTest::newRow("weight no number") << "weight" << "x" << -1 << "50";
        QTest::newRow("ratio 32") << "ratio" << "32" << 32 << "32";
        QTest::newRow("ratio 67") << "ratio" << "67" << 67 << "67";
        QTest::newRow("ratio 31") << "ratio" << "31" << -1 << "31";
        QTest::newRow("ratio 68") << "ratio" << "68" << -1 << "68";
        QTest::newRow("ratio empty") << "ratio" << "" << -1 << "50";
        QTest::newRow("ratio halves to even") << "ratio" << "40.5" << 40 << "40.5";
    }
    void wkFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, sent);
        QFETCH(QString, after);
        const WkFieldStep s = field == "wpm" ? leaveWpm(text) : field == "weight" ? leaveWeight(text) : leaveRatio(text);
        // A missing send is mapped to -1 so one column covers both cases.
        QCOMPARE(s.send ? int(*s.send) : -1, sent);
        // No replacement text means the field keeps what was typed.
        QCOMPARE(s.text.value_or(text), after);
    }

    void wkPttAndPort()
    {
        // The first field out of range ("300") or the second field empty: nothing is sent and the
        // field is reset to "0".
        WkFieldStep s = leavePtt("300", "5");
        QVERIFY(!s.send);
        QCOMPARE(*s.text, QStringLiteral("0"));
        s = leavePtt("3", "");
        QVERIFY(!s.send);
        QCOMPARE(*s.text, QStringLiteral("0"));
        // Both fields valid: both values are sent, as send and send2, and the text is not
        // replaced.
        s = leavePtt("3", "12");
        QCOMPARE(int(*s.send), 3);
        QCOMPARE(int(*s.send2), 12);
        QVERIFY(!s.text);

        // A valid port is taken without correcting the text. An empty one becomes port 0 and the
        // text "0".
        WkPortStep p = leaveComPort("7");
        QCOMPARE(int(*p.port), 7);
        QVERIFY(!p.text);
        p = leaveComPort("");
        QCOMPARE(int(*p.port), 0);
        QCOMPARE(*p.text, QStringLiteral("0"));
        p = leaveComPort("256"); // out of range: neither taken nor corrected
        QVERIFY(!p.port && !p.text);
    }
};

// Runs without a GUI application, since these tests drive only the setup logic, its signals and
// files.
QTEST_GUILESS_MAIN(TestCwKeyerSetup)
#include "tst_cw_keyer_setup.moc"
