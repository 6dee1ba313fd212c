// The poll cycle against a fake port and a fake clock: what goes out on each
// tick, what comes back, what the logging window is told, and the settings.

#include "rig/rig_controller.h"
#include "support/fake_devices.h"
#include "support/fakes.h"
#include "support/warning_log.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pal;
using namespace pal::rig;
using namespace pal::test;

namespace {

// Removes the blanks first, so a spaced byte list such as "FE FE 64" becomes three bytes.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// A RigController wired to fake serial ports, a fake clock, fake dialogs and a registry in a
// temporary tree. Members are built in declaration order, so rig must stay last: its constructor
// receives devices, dialogs, registry and tree.work(), and links() captures this to write into
// freqs, modes, prefSaves and storedType.
struct Rig {
    TempTree tree;
    FakeDevices devices;
    FakeDialogs dialogs;
    Registry registry{tree.root + "/reg"};
    // The rig type the controller reads and writes through storedRigType and setStoredRigType;
    // doneSavesBothFilesWithOneType checks when it changes.
    QString storedType = "None";
    int prefSaves = 0;
    QList<float> freqs;
    QStringList modes;
    RigController rig;

    // A null rigCntrl writes no RigCntrl.txt, so the controller starts from its defaults; writing
    // the file after the controller is built works because it is read on first use, in
    // ensureLoaded or Command1_Click.
    explicit Rig(const QString &type = "None", const QByteArray &rigCntrl = {})
        : storedType(type), rig(devices, dialogs, registry, tree.work(), links())
    {
        if (!rigCntrl.isNull())
            tree.write("work/RigCntrl.txt", rigCntrl);
    }

    RigController::Links links()
    {
        // Each hook only records what the controller hands on, so tests can count frequencies,
        // modes and preference saves.
        RigController::Links l;
        l.BandFreqConversion = [this](float &f) { freqs << f; };
        l.ModeSelection = [this](QString &m) { modes << m; };
        l.SavePref = [this] { ++prefSaves; };
        l.storedRigType = [this] { return storedType; };
        l.setStoredRigType = [this](const QString &t) { storedType = t; };
        return l;
    }

    // The most recent fake port, or nullptr before the controller has opened any, which
    // noneStartsNothing relies on.
    FakeSerialPort *port() { return devices.serialPorts.empty() ? nullptr : devices.serialPorts.back(); }
    // ensureLoaded comes first so the settings file, if any, has been read before the type is
    // clicked in the list.
    void choose(const QString &type)
    {
        rig.ensureLoaded();
        rig.List1_Click(type);
    }
    // Advancing the fake clock by one poll interval fires exactly one tick; ticks alternate
    // between sending polls and reading replies.
    void tick() { devices.clock.advance(rig.pollIntervalMs()); }
};

const QByteArray KenwoodFile = "\"4800 \"\r\n\"N\"\r\n\"8\"\r\n\"2\"\r\n\"MD;\"\r\n\"FA;\"\r\n\"4800,N,8,2\"\r\n1\r\n"
                               "\"N\"\r\n\"M\"\r\n\"Kenwood\"\r\n0\r\n1\r\n1\r\n";

} // namespace

class TestRigController : public QObject {
    Q_OBJECT
private slots:
    // Port 1 maps to /dev/ttyS0 and the file's "4800 " to 4800 baud with two stop bits and no
    // hardware flow; opening switches DTR and RTS off before anything is sent.
    void kenwoodPollsAndHandsOn()
    {
        Rig r("Kenwood", KenwoodFile);
        QSignalSpy started(&r.rig, &RigController::pollingStarted);
        r.rig.Command1_Click();
        QVERIFY(r.rig.isPolling());
        QCOMPARE(started.size(), 1);
        QVERIFY(r.port()->opened);
        QCOMPARE(r.port()->settings.device, QStringLiteral("/dev/ttyS0"));
        QCOMPARE(r.port()->settings.baud, 4800);
        QCOMPARE(r.port()->settings.stopBits, 2);
        QVERIFY(!r.port()->settings.hardwareFlow);
        QCOMPARE(r.port()->lineLog, QStringList({"DTR 0", "RTS 0"}));
        // The first tick ran at once: both polls on one tick.
        QCOMPARE(r.port()->written, QByteArray("FA;MD;"));
        // Poll rate "M" from the file sets the 250 interval.
        QCOMPARE(r.rig.pollIntervalMs(), 250);

        QSignalSpy replies(&r.rig, &RigController::replyReceived);
        // Both answers arrive in one read and both are decoded; MD3 is handed on as "CW" and,
        // later, MD2 as "PH".
        r.port()->receive("FA00014025000;MD3;");
        r.tick(); // reply tick
        QCOMPARE(replies.size(), 1);
        QCOMPARE(r.freqs, QList<float>({14.025f}));
        QCOMPARE(r.modes, QStringList({"CW"}));
        QCOMPARE(r.rig.reading().RigFrequency, 14.025f);
        r.tick(); // poll tick
        QCOMPARE(r.port()->written, QByteArray("FA;MD;FA;MD;"));
        r.tick(); // reply tick with nothing: nothing is handed on
        QCOMPARE(replies.size(), 1);
        QCOMPARE(r.freqs.size(), 1);
        // A poll tick, then a reply that arrives before the following reply tick.
        r.tick();
        r.port()->receive("FA00007030000;MD2;");
        r.tick();
        QCOMPARE(r.freqs, QList<float>({14.025f, 7.03f}));
        QCOMPARE(r.modes, QStringList({"CW", "PH"}));
    }

    // A partial frequency answer is not decoded: the reading keeps its last value, 0, yet that
    // value is handed on once more, unlike a reply tick with nothing to read, which hands on
    // nothing. The rest, arriving two ticks later, completes the buffered start.
    void aReplySplitOverTwoTicks()
    {
        Rig r("Kenwood", KenwoodFile);
        r.rig.Command1_Click();
        r.port()->receive("FA000140");
        r.tick();
        QCOMPARE(r.rig.reading().RigFrequency, 0.0f);
        QCOMPARE(r.freqs, QList<float>({0.0f})); // the last known value, again
        r.tick();
        r.port()->receive("25000;MD3;");
        r.tick();
        QCOMPARE(r.rig.reading().RigFrequency, 14.025f);
        QCOMPARE(r.rig.reading().RigModeText, QStringLiteral("CW"));
    }

    // With type "None", Command1_Click opens no port, emits no pollingStarted and leaves no timer
    // pending, yet PortSettings still reflects the edited BaudText, with N, 8 and 1 in the absence
    // of a settings file.
    void noneStartsNothing()
    {
        Rig r("None");
        QSignalSpy started(&r.rig, &RigController::pollingStarted);
        r.rig.ensureLoaded();
        r.rig.settings().BaudText = "9600";
        r.rig.Command1_Click();
        QVERIFY(!r.rig.isPolling());
        QVERIFY(!r.port());
        QCOMPARE(started.size(), 0);
        QCOMPARE(r.rig.settings().PortSettings, QStringLiteral("9600,N,8,1"));
        QCOMPARE(r.devices.clock.pending(), 0);
    }

    // The box keeps its text and title; the port's reason is its details
    // and one line on standard error.
    void aPortThatCannotOpen_data()
    {
        QTest::addColumn<QString>("openRefusal"); // what the port's open says; empty: it opens
        QTest::addColumn<QString>("lineRefusal"); // what raising RTS says
        QTest::addColumn<QString>("reason");
        const QString lock = "/dev/ttyS0 is in use: its lock file /var/lock/LCK..ttyS0 is held by jdoe, process 4242.";
        const QString rts = "/dev/ttyS0: the RTS line cannot be switched on (Input/output error).";
        // Both rows expect the port's own message to reach the box details and the warning line
        // unchanged.
        QTest::newRow("held by another program") << lock << "" << lock;
        QTest::newRow("RTS power refused") << "" << rts << rts;
    }
    void aPortThatCannotOpen()
    {
        QFETCH(QString, openRefusal);
        QFETCH(QString, lineRefusal);
        QFETCH(QString, reason);
        Rig r("Kenwood", KenwoodFile);
        // Opening and closing once creates the fake port, so its statuses can be set before the
        // second Command1_Click.
        r.rig.Command1_Click();
        r.rig.Command2_Click();
        QVERIFY(!r.port()->opened);
        if (!openRefusal.isEmpty())
            r.port()->openStatus = Status(StatusCode::DeviceBusy, openRefusal);
        if (!lineRefusal.isEmpty()) {
            // RTS is raised only when PortPower is "R", so the line refusal needs that setting to
            // be reached.
            r.rig.settings().PortPower = "R";
            r.port()->lineStatus = Status(StatusCode::IoError, lineRefusal);
        }
        QSignalSpy wanted(&r.rig, &RigController::showWindowRequested);
        WarningLog warnings;
        // Expected: one beep, one box with the fixed title and text, one showWindowRequested, and
        // no tick left pending.
        r.rig.Command1_Click();
        QVERIFY(!r.rig.isPolling());
        QVERIFY(!r.port()->opened);
        QCOMPARE(r.dialogs.beeps, 1);
        QCOMPARE(r.dialogs.titles(), QStringList({"Invalid Comm Settings."}));
        QCOMPARE(r.dialogs.shown.back().text,
                 QStringLiteral("The comm port that you selected for rig interface is either in use, invalid or "
                                "the settings that you have selected are invalid.  Please select another "
                                "combination or choose None for your rig selection."));
        QCOMPARE(r.dialogs.shown.back().details, reason);
        QCOMPARE(warnings.take(), QStringList{"Rig port: " + reason});
        QCOMPARE(wanted.size(), 1);
        QCOMPARE(r.devices.clock.pending(), 0);
    }

    // A port refused because the program is ending (a stop signal came) is
    // no fault of the settings: no box, no beep, no window, one line on
    // standard error.
    void aPortRefusedAtTheEndIsNoFaultOfTheSettings()
    {
        Rig r("Kenwood", KenwoodFile);
        r.rig.Command1_Click();
        r.rig.Command2_Click();
        const QString ending = QStringLiteral("The program is ending: /dev/ttyS0 is not taken.");
        // StatusCode::Stopping is what sets this refusal apart from the settings failures above.
        r.port()->openStatus = Status(StatusCode::Stopping, ending);
        QSignalSpy wanted(&r.rig, &RigController::showWindowRequested);
        WarningLog warnings;
        r.rig.Command1_Click();
        QVERIFY(!r.rig.isPolling());
        QVERIFY(r.dialogs.shown.empty());
        QCOMPARE(r.dialogs.beeps, 0);
        QCOMPARE(wanted.size(), 0);
        QCOMPARE(warnings.take(), QStringList{"Rig port: " + ending});
    }

    void connectionPowerAndPseudoTerminals()
    {
        Rig r("Kenwood", KenwoodFile);
        r.rig.ensureLoaded();
        r.rig.settings().PortPower = "R";
        r.rig.Command1_Click();
        // After the off pair, PortPower "R" switches RTS back on; "D" below does the same with
        // DTR.
        QCOMPARE(r.port()->lineLog, QStringList({"DTR 0", "RTS 0", "RTS 1"}));
        r.rig.Command2_Click();
        // A pseudo-terminal's warning names the device once.
        const QString noLines = "/dev/pts/7: the DTR and RTS lines cannot be switched off (Inappropriate ioctl for "
                                "device).";
        r.port()->openStatus = Status::warning(noLines);
        r.rig.settings().PortPower = "D";
        WarningLog warnings;
        r.rig.Command1_Click();
        QVERIFY(r.rig.isPolling()); // a warning is no failure
        // mid(3) skips the three entries of the first connection.
        QCOMPARE(r.port()->lineLog.mid(3), QStringList({"DTR 0", "RTS 0", "DTR 1"}));
        QCOMPARE(r.dialogs.shown.size(), std::size_t(0));
        QCOMPARE(warnings.take(), QStringList{"Rig port: " + noLines});
    }

    void aBusyOutputQueueSendsNothing()
    {
        Rig r("None");
        // Choosing "Icom" loads its preset, whose polls alternate one per poll tick, frequency
        // first.
        r.choose("Icom");
        r.rig.Command1_Click();
        QCOMPARE(r.port()->written, hex("FE FE 64 E0 03 FD"));
        // freqPolledLast is 1 after the frequency poll, so the next poll tick is due to send the
        // mode poll.
        QCOMPARE(r.rig.freqPolledLast(), quint8(1));
        r.tick(); // reply
        // Three bytes still waiting in the output queue make the poll tick send nothing; the cycle
        // still moves on to a reply tick, but freqPolledLast keeps its value, so the skipped mode
        // poll is the next one sent.
        r.port()->pendingOutput = 3;
        r.tick(); // poll tick: nothing sent, the mode poll stays due
        // Six bytes: only the first frame.
        QCOMPARE(r.port()->written.size(), 6);
        QCOMPARE(r.rig.replyDue(), quint8(1));
        QCOMPARE(r.rig.freqPolledLast(), quint8(1));
        r.port()->pendingOutput = 0;
        r.tick();
        r.tick();
        // Once the queue drains, one reply tick and one poll tick send the mode poll that was
        // skipped.
        QCOMPARE(r.port()->written.mid(6), hex("FE FE 64 E0 04 FD"));
        QCOMPARE(r.rig.freqPolledLast(), quint8(0));
    }

    void icomAlternatesAndDecodesEveryFrame()
    {
        Rig r("None");
        r.choose("Icom");
        // Choosing the type also sets its default baud text.
        QCOMPARE(r.rig.settings().BaudText, QStringLiteral("1200"));
        r.rig.Command1_Click();
        // The echo and the reply of the frequency poll, cut over two reads.
        r.port()->receive(hex("FE FE 64 E0 03 FD FE FE E0 64 03 00 50"));
        // Nothing is decoded while the reply frame is still cut short.
        r.tick();
        QCOMPARE(r.rig.reading().RigFrequency, 0.0f);
        r.tick(); // mode poll
        r.port()->receive(hex("02 14 00 FD FE FE 64 E0 04 FD FE FE E0 64 04 03 01 FD"));
        r.tick();
        // The rest of the frequency frame and the whole mode exchange arrive in one read, and both
        // replies are decoded from it.
        QCOMPARE(r.rig.reading().RigFrequency, 14.025f);
        QCOMPARE(r.rig.reading().RigModeText, QStringLiteral("CW"));
    }

    void aShortIcomPollIsSkippedButTheCycleAlternates()
    {
        Rig r("None");
        r.choose("Icom");
        // A frequency poll without its closing byte is not sent at all.
        r.rig.settings().FreqPollText = "FE FE 64 E0 03";
        r.rig.Command1_Click();
        QCOMPARE(r.port()->written, QByteArray());
        r.tick();
        r.tick();
        // The skipped frequency poll still counts as a turn, so the next poll tick sends the mode
        // poll; the one after is the frequency poll again, skipped again, leaving the output
        // unchanged.
        QCOMPARE(r.port()->written, hex("FE FE 64 E0 04 FD"));
        r.tick();
        r.tick();
        QCOMPARE(r.port()->written, hex("FE FE 64 E0 04 FD"));
    }

    // Unlike a short poll, a poll string with a non-hex digit holds the cycle: replyDue and
    // freqPolledLast stay 0 and nothing is written.
    void aNonHexPollStringHoldsThePollTick()
    {
        Rig r("None");
        r.choose("Icom");
        r.rig.settings().FreqPollText = "FE FE 64 E0 0X FD";
        r.rig.Command1_Click();
        QCOMPARE(r.rig.replyDue(), quint8(0));
        QCOMPARE(r.rig.freqPolledLast(), quint8(0));
        QCOMPARE(r.port()->written, QByteArray());
    }

    // Command2_Click closes the port and cancels the timer; the next Command1_Click polls at once
    // even though the last tick was a poll tick, and a reply read afterwards is handed on.
    void restartingAlwaysStartsWithAPoll()
    {
        Rig r("Kenwood", KenwoodFile);
        r.rig.Command1_Click();
        QCOMPARE(r.rig.replyDue(), quint8(1));
        r.rig.Command2_Click();
        QVERIFY(!r.port()->opened);
        QCOMPARE(r.devices.clock.pending(), 0);
        r.rig.Command1_Click(); // after a poll tick: polls again at once
        QCOMPARE(r.port()->written, QByteArray("FA;MD;FA;MD;"));
        QCOMPARE(r.rig.replyDue(), quint8(1));
        r.port()->receive("FA00014025000;");
        r.tick();
        QCOMPARE(r.freqs, QList<float>({14.025f}));
    }

    // UseFrequency 0 and ModeBy 3 stop handing on the frequency and the mode, but the reading is
    // still decoded from the reply.
    void silentWhenToldNot()
    {
        Rig r("Kenwood", KenwoodFile);
        r.rig.ensureLoaded();
        r.rig.settings().UseFrequency = 0;
        r.rig.setModeBy(3);
        r.rig.Command1_Click();
        r.port()->receive("FA00014025000;MD3;");
        r.tick();
        QCOMPARE(r.rig.reading().RigFrequency, 14.025f);
        QVERIFY(r.freqs.isEmpty());
        QVERIFY(r.modes.isEmpty());
    }

    // Changing the mode choice to 1 emits modeForgotten once and clears the mode text without
    // stopping polling.
    void modeChoiceForgetsTheMode()
    {
        Rig r("Kenwood", KenwoodFile);
        r.rig.Command1_Click();
        r.port()->receive("MD3;");
        r.tick();
        QCOMPARE(r.rig.reading().RigModeText, QStringLiteral("CW"));
        QSignalSpy forgotten(&r.rig, &RigController::modeForgotten);
        r.rig.setModeBy(1);
        QCOMPARE(forgotten.size(), 1);
        QCOMPARE(r.rig.reading().RigModeText, QString());
        QVERIFY(r.rig.isPolling());
    }

    void aPortThatFailsWhilePolling_data()
    {
        // The failure is tried at both points of the two-tick cycle.
        QTest::addColumn<bool>("replyDue");
        QTest::newRow("between a reply and the next poll") << false;
        // No reply can come once the port is gone: the next tick polls
        // again, reopening first.
        QTest::newRow("while a reply is due") << true;
    }
    void aPortThatFailsWhilePolling()
    {
        QFETCH(bool, replyDue);
        Rig r("Kenwood", KenwoodFile);
        r.rig.Command1_Click();
        if (!replyDue)
            r.tick(); // reply tick
        QCOMPARE(r.rig.replyDue(), quint8(replyDue ? 1 : 0));
        // The port fails, and its reopen is refused with a status other than Stopping.
        r.port()->fail(Status(StatusCode::IoError, "unplugged"));
        r.port()->openStatus = Status(StatusCode::NoSuchDevice, "gone");
        if (replyDue)
            r.tick(); // reply tick: nothing to read
        r.tick(); // poll tick: the reopen fails, the tick repeats
        QCOMPARE(r.rig.replyDue(), quint8(0));
        // openCount 2 is the first open plus the single retry so far; no box or beep is shown,
        // unlike a port refused at start.
        QCOMPARE(r.port()->openCount, 2);
        r.tick();
        r.tick();
        QCOMPARE(r.port()->openCount, 2); // not before two seconds
        QVERIFY(r.rig.isPolling());
        QCOMPARE(r.dialogs.shown.size(), std::size_t(0));
        QCOMPARE(r.dialogs.beeps, 0);
        // The radio is back: the next try opens it and polling goes on.
        r.port()->openStatus = Status();
        // Two seconds later the retry opens the port, switches DTR and RTS off as at the first
        // open, and polls at once.
        r.devices.clock.advance(2000);
        QVERIFY(r.port()->opened);
        QVERIFY(r.port()->written.startsWith("FA;MD;FA;MD;"));
        QCOMPARE(r.port()->lineLog.mid(2), QStringList({"DTR 0", "RTS 0"}));
        r.port()->receive("FA00014025000;");
        // 500 is two 250 ticks, enough for a reply tick to read the answer.
        r.devices.clock.advance(500);
        QCOMPARE(r.freqs, QList<float>({14.025f}));
    }

    void pollRatesSetTheTimer_data()
    {
        // The poll rate letters set 50, 250, 1000 and 5000 between ticks.
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("ms");
        QTest::newRow("F") << "F" << 50;
        QTest::newRow("M") << "M" << 250;
        QTest::newRow("S") << "S" << 1000;
        QTest::newRow("R") << "R" << 5000;
    }

    void pollRatesSetTheTimer()
    {
        QFETCH(QString, rate);
        QFETCH(int, ms);
        Rig r("Kenwood", KenwoodFile);
        r.rig.ensureLoaded();
        r.rig.settings().PollRate = rate;
        r.rig.Command1_Click();
        // The first tick ran at Command1_Click, leaving a reply due; the reply tick fires exactly
        // one interval later, not a millisecond sooner.
        r.devices.clock.advance(ms - 1);
        QCOMPARE(r.rig.replyDue(), quint8(1));
        r.devices.clock.advance(1);
        QCOMPARE(r.rig.replyDue(), quint8(0));
    }

    // With type "Other" the poll string goes out as typed, 17 characters, and replies are passed
    // on raw through replyReceived.
    void otherSendsTextOrHex()
    {
        Rig r("None");
        r.choose("Other");
        r.rig.settings().FreqPollText = "FE FE 64 E0 03 FD";
        r.rig.Command1_Click();
        QCOMPARE(r.port()->written, QByteArray("FE FE 64 E0 03 FD"));
        QSignalSpy replies(&r.rig, &RigController::replyReceived);
        r.port()->receive(hex("FE FE E0 64 FB FD"));
        r.tick();
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.at(0).at(0).toByteArray(), hex("FE FE E0 64 FB FD"));
        // With ConvertToHex set, the next poll tick converts the hex digits to six bytes; mid(17)
        // skips the text sent earlier.
        r.rig.settings().ConvertToHex = 1;
        r.tick();
        QCOMPARE(r.port()->written.mid(17), hex("FE FE 64 E0 03 FD"));
    }

    void yaesuOpeningAndClosingBytes()
    {
        Rig r("None");
        r.choose("Yaesu 990");
        r.rig.Command1_Click();
        // The first ten bytes are five zero bytes followed by the "Yaesu 990" frequency poll from
        // its preset.
        QCOMPARE(r.port()->written.left(10), hex("00 00 00 00 00 00 00 00 02 10"));
        r.port()->written.clear();
        // shutdown sends a closing five-byte block and closes the port.
        r.rig.shutdown();
        QCOMPARE(r.port()->written, hex("00 00 00 00 80"));
        QVERIFY(!r.port()->opened);

        Rig f("None");
        f.choose("Yaesu FTdx9000");
        f.rig.Command1_Click();
        QCOMPARE(f.port()->written, QByteArray("FA;"));
        // The FTdx9000 gets neither an opening nor a closing block: shutdown writes nothing.
        f.rig.shutdown();
        QCOMPARE(f.port()->written, QByteArray("FA;"));

        Rig o("None");
        o.choose("Ten Tec Orion");
        o.rig.Command1_Click();
        // The Orion opens with hardware flow control, sends "X" and a carriage return first, and
        // ends each poll string with a carriage return, both polls going out on the first tick.
        QVERIFY(o.port()->settings.hardwareFlow);
        QCOMPARE(o.port()->written, QByteArray("X\r?AF\r?RMM\r"));
    }

    void doneSavesBothFilesWithOneType()
    {
        Rig r("Kenwood", KenwoodFile);
        // Choosing "None" stops polling, but nothing is stored until Done.
        r.choose("None");
        QVERIFY(!r.rig.isPolling());
        QCOMPARE(r.storedType, QStringLiteral("Kenwood")); // not yet saved
        r.rig.settings().BaudText = "9600";
        // Done saves the preferences once, stores the type and writes RigCntrl.txt with that type
        // and the baud text as shown, while PortSettings keeps the file's two stop bits.
        r.rig.cmdDone_Click();
        QVERIFY(!r.rig.isPolling());
        QCOMPARE(r.prefSaves, 1);
        QCOMPARE(r.storedType, QStringLiteral("None"));
        RigSettingsRecord back;
        QCOMPARE(ReadRigSettings(r.tree.work(), back).outcome, RigSettingsLoad::Read);
        QCOMPARE(back.RigType, QStringLiteral("None"));
        QCOMPARE(back.BaudText, QStringLiteral("9600")); // what the window shows
        QCOMPARE(back.PortSettings, QStringLiteral("9600,N,8,2"));
    }

    void doneWithARadioPolls()
    {
        Rig r("None");
        r.choose("Kenwood");
        // Done with a radio type starts polling, stores the type and writes it quoted on its own
        // CRLF line.
        r.rig.cmdDone_Click();
        QVERIFY(r.rig.isPolling());
        QCOMPARE(r.storedType, QStringLiteral("Kenwood"));
        QVERIFY(r.tree.read("work/RigCntrl.txt").contains("\"Kenwood\"\r\n"));
    }

    void theFileDecidesTheType()
    {
        // The stored type says "Icom" but the file says "Kenwood": the file wins and the stored
        // type is changed to match.
        Rig r("Icom", KenwoodFile);
        r.rig.ensureLoaded();
        QCOMPARE(r.rig.settings().RigType, QStringLiteral("Kenwood"));
        QCOMPARE(r.storedType, QStringLiteral("Kenwood"));
        QCOMPARE(r.rig.reading().RigVfoCode, quint8(10));
        r.rig.ensureLoaded(); // read once only
        QCOMPARE(r.dialogs.shown.size(), std::size_t(0));
    }

    void aBadValueIsReportedOnce()
    {
        Rig r("Kenwood", QByteArray(KenwoodFile).replace("\r\n1\r\n\"N\"", "\r\n12\r\n\"N\""));
        r.rig.ensureLoaded();
        r.rig.ensureLoaded();
        // Two loads give a single report, which names the file, the line and the value used
        // instead.
        QCOMPARE(r.dialogs.shown.size(), std::size_t(1));
        QVERIFY(r.dialogs.shown.front().text.startsWith(
            "RigCntrl.txt, line 8: the port number \"12\" is not 1 to 10; 1 is used instead."));
        // Port 1 in place of 12, the rest the file's own values.
        RigSettingsRecord kenwood;
        // Apart from the port, the record equals a parse of the unedited file.
        QCOMPARE(parseRigSettings(KenwoodFile, kenwood).outcome, RigSettingsLoad::Read);
        QCOMPARE(r.rig.settings(), kenwood);
        r.rig.Command1_Click();
        QCOMPARE(r.port()->written, QByteArray("FA;MD;"));
    }

    // A baud rate the window does not offer takes the default; the port,
    // the polling rate and the mode choice after it are the file's.
    void aValueOutsideItsSetDoesNotLoseTheLinesAfterIt()
    {
        // The edits give a baud rate outside the offered set, port 3, poll rate "S" and mode
        // choice 3.
        Rig r("Kenwood", QByteArray(KenwoodFile)
                             .replace("\"4800 \"", "\"300  \"")
                             .replace("\r\n1\r\n\"N\"\r\n\"M\"", "\r\n3\r\n\"N\"\r\n\"S\"")
                             .replace("\r\n1\r\n1\r\n", "\r\n1\r\n3\r\n"));
        r.rig.Command1_Click();
        QCOMPARE(r.dialogs.shown.size(), std::size_t(1));
        const QString told = r.dialogs.shown.front().text;
        QVERIFY2(told.startsWith("RigCntrl.txt, line 1: the baud rate \"300  \" is not one the window offers; "
                                 "\"56000\" is used instead."),
                 qPrintable(told));
        QVERIFY(r.rig.settingsFileRead());
        QVERIFY(r.rig.isPolling());
        // Port 3 maps to /dev/ttyS2 and "S" to a 1000 interval, so the lines after the bad baud
        // rate were still read.
        QCOMPARE(r.port()->settings.device, QStringLiteral("/dev/ttyS2"));
        QCOMPARE(r.port()->settings.baud, 56000);
        QCOMPARE(r.port()->settings.stopBits, 2);
        QCOMPARE(r.rig.pollIntervalMs(), 1000);
        QCOMPARE(r.rig.settings().ModeBy, qint16(3));
        QCOMPARE(r.port()->written, QByteArray("FA;MD;"));
    }

    // Empty poll strings are not sent, but the radio is polled all the same:
    // "Other" starts with both empty, and its operator needs the open port
    // to try commands and read the answers.
    void emptyPollStringsStillPoll()
    {
        // One type whose preset has no poll strings and one whose poll strings are cleared by hand
        // are both checked.
        for (const char *type : {"Other", "Kenwood"}) {
            Rig r("None");
            r.choose(type);
            r.rig.settings().FreqPollText.clear();
            r.rig.settings().ModePollText.clear();
            QSignalSpy started(&r.rig, &RigController::pollingStarted);
            QSignalSpy replies(&r.rig, &RigController::replyReceived);
            r.rig.Command1_Click();
            QVERIFY2(r.rig.isPolling(), type);
            QCOMPARE(started.size(), 1);
            QVERIFY(r.dialogs.shown.empty());
            QVERIFY(r.port()->opened);
            QVERIFY(r.port()->written.isEmpty());
            // sendRawCommand accepts the text; within two seconds it is written, and it is the
            // only output.
            QVERIFY(r.rig.sendRawCommand("FA;").ok());
            r.devices.clock.advance(2000);
            QCOMPARE(r.port()->written, QByteArray("FA;"));
            // The answer is read within two poll intervals and passed on raw, although no poll
            // string asked for it.
            r.port()->receive("FA00014025000;");
            r.devices.clock.advance(2 * r.rig.pollIntervalMs());
            QCOMPARE(replies.size(), 1);
            QCOMPARE(replies.at(0).at(0).toByteArray(), QByteArray("FA00014025000;"));
        }
    }

    void commandsPausePollingAndArePaced()
    {
        Rig r("Kenwood", KenwoodFile);
        r.rig.Command1_Click();
        // Six bytes still waiting in the output queue hold back the queued commands.
        r.port()->pendingOutput = 6; // the poll has not left yet
        r.rig.queueCommands({{"FA00007030000;", 30}, {"MD3;", 0}});
        QVERIFY(r.rig.commandsPending());
        r.devices.clock.advance(100);
        QCOMPARE(r.port()->written, QByteArray("FA;MD;")); // waits for the drain
        r.port()->pendingOutput = 0;
        // After the drain nothing goes out for 34 ms; at 35 ms both commands appear together and
        // the queue is empty.
        r.devices.clock.advance(5);
        r.devices.clock.advance(29);
        QCOMPARE(r.port()->written, QByteArray("FA;MD;"));
        r.devices.clock.advance(1);
        QCOMPARE(r.port()->written, QByteArray("FA;MD;FA00007030000;MD3;"));
        QVERIFY(!r.rig.commandsPending());
        QVERIFY(r.rig.isPolling());
        const quint8 due = r.rig.replyDue();
        // Polling has resumed: one tick flips replyDue.
        r.tick();
        QCOMPARE(r.rig.replyDue(), quint8(1 - due)); // polling resumed
    }

    void aDrainThatNeverEndsIsGivenUpAfterTwoSeconds()
    {
        Rig r("Kenwood", KenwoodFile);
        r.rig.Command1_Click();
        // One byte that never leaves keeps the queue from draining.
        r.port()->pendingOutput = 1;
        r.rig.queueCommands({{"MD3;", 0}});
        r.devices.clock.advance(1990);
        QVERIFY(!r.port()->written.endsWith("MD3;"));
        // Between 1990 and 2010 ms the wait is given up and the command is sent anyway.
        r.devices.clock.advance(20);
        QVERIFY(r.port()->written.endsWith("MD3;"));
    }
};

// Runs the slots under a QCoreApplication; the .moc include serves the Q_OBJECT class declared in
// this .cpp file.
QTEST_GUILESS_MAIN(TestRigController)
#include "tst_rig_controller.moc"
