// Frequency and mode changes through the rig controller: the band plan's
// mode command, then the frequency command, paced on the command queue that
// the poll cycle shares, with a fake port and a fake clock.

#include "platform/registry.h"
#include "rig/rig_controller.h"
#include "rig/rig_tuning.h"
#include "support/fake_devices.h"
#include "support/fakes.h"

#include <QtTest>

using namespace pal;
using namespace pal::rig;
using namespace pal::test;

namespace {

QByteArray bytes(const char *hex) { return QByteArray::fromHex(hex); }

struct Sent {
    qint64 at;
    QByteArray data;
};

class Rig {
public:
    explicit Rig(const QString &type, bool withBandPlan = true)
    {
        if (withBandPlan)
            QFile::copy(QStringLiteral(PAL_DATA_DIR "/BandPlan.txt"), work.filePath(QStringLiteral("BandPlan.txt")));
        RigController::Links links;
        links.ModeSelection = [this](QString &m) { modesHanded << m; };
        links.BandFreqConversion = [this](float &f) { freqsHanded << f; };
        controller = std::make_unique<RigController>(devices, dialogs, registry, work.path(), links);
        controller->ensureLoaded();
        controller->List1_Click(type);
        controller->setPegasusFolder(pegasus.path());
    }

    // Starts polling and lets the first poll and its reply tick pass.
    void startPolling()
    {
        controller->Command1_Click();
        QVERIFY(controller->isPolling());
        if (!devices.serialPorts.empty())
            port = devices.serialPorts.back();
    }

    // Moves the clock on 1 ms at a time and notes what the port was given when.
    void run(qint64 ms)
    {
        for (qint64 i = 0; i < ms; ++i) {
            devices.clock.advance(1);
            takeWritten();
        }
    }
    void takeWritten()
    {
        if (port && port->written.size() > seen) {
            sent.push_back({devices.clock.nowMs(), port->written.mid(seen)});
            seen = port->written.size();
        }
    }
    void forgetSent()
    {
        takeWritten();
        sent.clear();
    }
    QByteArray allSent() const
    {
        QByteArray all;
        for (const Sent &s : sent)
            all += s.data;
        return all;
    }

    QTemporaryDir work;
    QTemporaryDir store;
    QTemporaryDir pegasus;
    Registry registry{store.path()};
    FakeDevices devices;
    FakeDialogs dialogs;
    std::unique_ptr<RigController> controller;
    FakeSerialPort *port = nullptr;
    qsizetype seen = 0;
    std::vector<Sent> sent;
    QStringList modesHanded;
    QList<float> freqsHanded;
};

} // namespace

class TestRigTuning : public QObject {
    Q_OBJECT
private slots:
    // The plan of a frequency change for each radio type: the band plan's
    // mode command (99 ms), then the frequency command after its delays.
    void plans_data()
    {
        QTest::addColumn<QString>("rigType");
        QTest::addColumn<QString>("freqPoll");
        QTest::addColumn<QString>("modePoll");
        QTest::addColumn<float>("mhz");
        QTest::addColumn<QByteArray>("modeCommand");
        QTest::addColumn<int>("delay");
        QTest::addColumn<QByteArray>("freqCommand");
        QTest::newRow("Kenwood CW") << "Kenwood" << "FA;" << "MD;" << 14.025f << QByteArray("MD3;") << 205
                                    << QByteArray("FA00014025000;");
        QTest::newRow("Kenwood 40 m phone") << "Kenwood" << "FA;" << "MD;" << 7.2f << QByteArray("MD1;") << 205
                                            << QByteArray("FA00007200000;");
        QTest::newRow("Elecraft") << "Elecraft" << "FA;" << "MD;" << 14.25f << QByteArray("MD2;") << 1205
                                  << QByteArray("FA00014250000;");
        QTest::newRow("Elecraft 60 m is USB") << "Elecraft" << "FA;" << "MD;" << 5.332f << QByteArray("MD2;")
                                              << 1205 << QByteArray("FA00005332000;");
        QTest::newRow("Icom") << "Icom" << "FE FE 64 E0 03 FD" << "" << 14.025f << bytes("FE FE 64 E0 06 03 FD")
                              << 140 << bytes("FE FE 64 E0 05 00 50 02 14 00 FD");
        QTest::newRow("Icom 735 no mode") << "Icom 735" << "FE FE 64 E0 03 FD" << "" << 14.025f << QByteArray()
                                          << 140 << bytes("FE FE 64 E0 05 00 50 02 14 00 FD");
        QTest::newRow("Omni VI") << "Ten Tec Omni VI" << "FE FE 04 E0 03 FD" << "" << 3.8f
                                 << bytes("FE FE 04 E0 06 00 FD") << 360 << bytes("FE FE 04 E0 05 00 00 80 03 00 FD");
        QTest::newRow("front panel") << "Ten Tec Fnt Pnl" << "" << "" << 14.025f << QByteArray() << 205
                                     << bytes("2A 41 00 D6 01 28 0D");
        QTest::newRow("Orion") << "Ten Tec Orion" << "?AF" << "?RMM" << 7.0f << QByteArray() << 205
                               << QByteArray("*AF7\r");
        QTest::newRow("Yaesu") << "Yaesu" << "" << "" << 14.25f << bytes("01 00 00 00 07") << 205
                               << bytes("01 42 50 00 01");
        QTest::newRow("Yaesu 890") << "Yaesu 890" << "" << "" << 14.025f << bytes("00 00 00 02 0C") << 205
                                   << bytes("00 25 40 01 0A");
        QTest::newRow("Yaesu 1000") << "Yaesu 1000" << "" << "" << 21.3f << bytes("00 00 00 01 0C") << 10
                                    << bytes("00 00 13 02 0A");
        QTest::newRow("FTdx9000") << "Yaesu FTdx9000" << "FA;" << "MD0;" << 14.025f << QByteArray("MD03;") << 205
                                  << QByteArray("FA14025000;");
        QTest::newRow("160 m: no mode") << "Kenwood" << "FA;" << "MD;" << 1.83f << QByteArray() << 205
                                        << QByteArray("FA00001830000;");
        QTest::newRow("outside the plan: no mode") << "Kenwood" << "FA;" << "MD;" << 14.38f << QByteArray() << 205
                                                   << QByteArray("FA00014380000;");
    }
    void plans()
    {
        QFETCH(QString, rigType);
        QFETCH(QString, freqPoll);
        QFETCH(QString, modePoll);
        QFETCH(float, mhz);
        QFETCH(QByteArray, modeCommand);
        QFETCH(int, delay);
        QFETCH(QByteArray, freqCommand);
        const auto bandPlan = LoadBandPlan(QStringLiteral(PAL_DATA_DIR));
        const TuningPlan plan = PlanFrequencyChange({rigType, freqPoll, modePoll, 10}, bandPlan, mhz);
        QVERIFY(plan.errors.isEmpty());
        QCOMPARE(plan.commands.size(), modeCommand.isEmpty() ? 1 : 2);
        if (!modeCommand.isEmpty()) {
            QCOMPARE(plan.commands.first().bytes, modeCommand);
            QCOMPARE(plan.commands.first().delayMs, 99);
            QCOMPARE(plan.commands.first().errorTitle, QStringLiteral("Error Changing Mode"));
        }
        QCOMPARE(plan.commands.last().bytes, freqCommand);
        QCOMPARE(plan.commands.last().delayMs, delay);
        QCOMPARE(plan.commands.last().errorTitle, QStringLiteral("Error Changing Frequency"));
    }

    void planRefusalsAndNothingToSend()
    {
        const auto bandPlan = LoadBandPlan(QStringLiteral(PAL_DATA_DIR));
        // Does not fit: refused as a whole, the mode command included.
        TuningPlan plan = PlanFrequencyChange({"Yaesu FTdx9000", "FA;", "MD0;", 10}, bandPlan, 144.2f);
        QVERIFY(plan.commands.isEmpty());
        QCOMPARE(plan.errors.size(), 1);
        QCOMPARE(plan.errors.first().title, QStringLiteral("Error Changing Frequency"));
        // "Other" sends nothing; "None" neither.
        QVERIFY(PlanFrequencyChange({"Other", "", "", 10}, bandPlan, 14.025f).commands.isEmpty());
        QVERIFY(PlanFrequencyChange({"None", "", "", 10}, bandPlan, 14.025f).commands.isEmpty());
        // A mode asked for by name; an empty band plan gives none.
        plan = PlanModeChange({"Kenwood", "FA;", "MD;", 10}, {}, 0, QStringLiteral("AM"));
        QCOMPARE(plan.commands.first().bytes, QByteArray("MD5;"));
        QCOMPARE(plan.mode, QStringLiteral("AM"));
        QVERIFY(PlanModeChange({"Kenwood", "FA;", "MD;", 10}, {}, 14.025f, QString()).commands.isEmpty());
        // "None": not even the band plan is asked.
        plan = PlanModeChange({"None", "", "", 10}, bandPlan, 14.025f, QString());
        QVERIFY(plan.mode.isEmpty() && plan.commands.isEmpty());
        // CI-V without an address: the mode box carries the mode's name.
        plan = PlanModeChange({"Icom", "FE FE", "", 10}, bandPlan, 0, QStringLiteral("USB"));
        QVERIFY(plan.commands.isEmpty());
        QCOMPARE(plan.errors.first().title, QStringLiteral("Error Changing Mode"));
        QVERIFY(plan.errors.first().text.endsWith(u" USB"));
        // Pegasus writes its file in place of a port command.
        bool wrote = false;
        plan = PlanFrequencyChange({"Ten Tec Pegasus", "", "", 10}, bandPlan, 14.025f, [&] {
            wrote = true;
            return Status::success();
        });
        QCOMPARE(plan.commands.size(), 1);
        QCOMPARE(plan.commands.first().delayMs, 205);
        QVERIFY(plan.commands.first().action);
        plan.commands.first().action();
        QVERIFY(wrote);
    }

    // While polling runs: polls pause, the mode command goes out 99 ms after
    // the output drained, the frequency command 205 ms after that, and
    // polling resumes.
    void kenwoodChangeWhilePolling()
    {
        Rig rig("Kenwood");
        rig.startPolling();
        QCOMPARE(rig.port->written, QByteArray("FA;MD;"));
        rig.run(250); // reply tick
        rig.port->receive("FA00007040000;MD3;");
        rig.run(250); // poll tick
        rig.forgetSent();

        const qint64 t0 = rig.devices.clock.nowMs();
        rig.controller->ChangeFrequency(14.025f);
        QVERIFY(rig.controller->commandsPending());
        rig.run(1000);
        QVERIFY(rig.sent.size() >= 3);
        QCOMPARE(rig.sent[0].data, QByteArray("MD3;"));
        QCOMPARE(rig.sent[0].at - t0, 99);
        QCOMPARE(rig.sent[1].data, QByteArray("FA00014025000;"));
        QCOMPARE(rig.sent[1].at - t0, 99 + 205);
        // Polling resumes on its own rate after the command.
        QVERIFY(!rig.controller->commandsPending());
        QCOMPARE(rig.sent[2].data, QByteArray("FA;MD;"));
        QVERIFY(rig.sent[2].at - rig.sent[1].at <= 2 * 250);
        QVERIFY(rig.dialogs.shown.empty());
        QVERIFY(rig.controller->isPolling());
    }

    // A second request while the first is still waiting replaces it.
    void laterRequestReplacesPendingChange()
    {
        Rig rig("Elecraft");
        rig.startPolling();
        rig.run(10);
        rig.forgetSent();
        const qint64 t0 = rig.devices.clock.nowMs();
        rig.controller->ChangeFrequency(14.025f);
        rig.run(150); // the CW mode command went out at 99; the frequency waits 1205 ms
        rig.controller->ChangeFrequency(7.2f);
        const qint64 t1 = rig.devices.clock.nowMs();
        rig.run(1500);
        QCOMPARE(rig.sent.size() >= 3, true);
        QCOMPARE(rig.sent[0].data, QByteArray("MD3;"));
        QCOMPARE(rig.sent[0].at - t0, 99);
        QCOMPARE(rig.sent[1].data, QByteArray("MD1;"));
        QCOMPARE(rig.sent[1].at - t1, 99);
        QCOMPARE(rig.sent[2].data, QByteArray("FA00007200000;"));
        QCOMPARE(rig.sent[2].at - t1, 99 + 1205);
        QVERIFY(!rig.allSent().contains("FA00014025000;"));
    }

    // The queue waits for the port's output to drain, at most 2000 ms.
    void drainWait()
    {
        Rig rig("Kenwood");
        rig.startPolling();
        rig.run(10);
        rig.forgetSent();
        rig.port->pendingOutput = 40;
        qint64 t0 = rig.devices.clock.nowMs();
        rig.controller->ChangeFrequency(14.025f);
        rig.run(30);
        QVERIFY(rig.sent.empty());
        rig.port->pendingOutput = 0;
        rig.run(400);
        QCOMPARE(rig.sent[0].data, QByteArray("MD3;"));
        QVERIFY(rig.sent[0].at - t0 >= 30 + 99);
        QVERIFY(rig.sent[0].at - t0 <= 35 + 99);

        // A port that never drains: each wait ends after 2000 ms.
        rig.run(600);
        rig.forgetSent();
        rig.port->pendingOutput = 1;
        t0 = rig.devices.clock.nowMs();
        rig.controller->ChangeFrequency(21.3f);
        rig.run(7000);
        QCOMPARE(rig.sent[0].data, QByteArray("MD2;"));
        QVERIFY(qAbs(rig.sent[0].at - t0 - (2000 + 99)) <= 5);
        QCOMPARE(rig.sent[1].data, QByteArray("FA00021300000;"));
        QVERIFY(qAbs(rig.sent[1].at - t0 - (2000 + 99 + 2000 + 2000 + 205)) <= 15);
    }

    void ignoredWhilePollingIsOff()
    {
        Rig rig("Kenwood");
        float f = 14.025f;
        rig.controller->ChangeFrequency(f);
        QCOMPARE(f, 14.025f);
        QVERIFY(!rig.controller->commandsPending());
        rig.run(1000);
        QVERIFY(rig.devices.serialPorts.empty() || rig.devices.serialPorts.back()->written.isEmpty());
        QVERIFY(rig.dialogs.shown.empty());
    }

    // A frequency the command cannot carry: the box, nothing sent, polling
    // goes on.
    void refusedFrequency()
    {
        Rig rig("Yaesu");
        rig.startPolling();
        rig.run(10);
        rig.forgetSent();
        rig.controller->ChangeFrequency(1296.1f);
        QCOMPARE(rig.dialogs.titles(), QStringList{"Error Changing Frequency"});
        QVERIFY(rig.dialogs.shown.front().text.contains(u"1296.1"));
        QVERIFY(!rig.controller->commandsPending());
        rig.run(600);
        for (const Sent &s : rig.sent)
            QCOMPARE(s.data, bytes("00 00 00 00 03")); // only polls
        QVERIFY(!rig.sent.empty());
    }

    // CI-V poll string without the radio's address: refused with the boxes.
    void civWithoutAddress()
    {
        Rig rig("Icom");
        rig.controller->settings().FreqPollText = QStringLiteral("FE FE");
        rig.startPolling();
        rig.run(10);
        rig.forgetSent();
        rig.controller->ChangeFrequency(14.025f);
        QCOMPARE(rig.dialogs.titles(), QStringList{"Error Changing Frequency"});
        QString mode = QStringLiteral("CW");
        rig.controller->ChangeMode(0, mode);
        QCOMPARE(rig.dialogs.titles(), (QStringList{"Error Changing Frequency", "Error Changing Mode"}));
        QVERIFY(rig.dialogs.shown.back().text.endsWith(u" CW"));
        rig.run(600);
        QVERIFY(!rig.allSent().contains(char(0x06)));
        QVERIFY(rig.controller->isPolling());
    }

    // The port fails during a change: the box with the failure, and polling
    // ends so that the window does not claim it goes on.
    void portFailsDuringChange()
    {
        Rig rig("Kenwood");
        rig.startPolling();
        rig.run(10);
        QSignalSpy polling(rig.controller.get(), &RigController::pollingChanged);
        rig.controller->ChangeFrequency(14.025f);
        rig.run(150);
        rig.port->fail(Status(StatusCode::IoError, QStringLiteral("unplugged")));
        rig.run(300);
        QCOMPARE(rig.dialogs.titles(), QStringList{"Error Changing Frequency"});
        QCOMPARE(rig.dialogs.shown.front().text, QStringLiteral("The rig port is not open."));
        QVERIFY(!rig.controller->isPolling());
        QCOMPARE(polling.size(), 1);
        QCOMPARE(polling.first().first().toBool(), false);
    }

    // "End Test" or the end of the program during a change: what was not
    // sent yet is dropped, without a box.
    void stoppingDropsPendingCommands()
    {
        for (bool atExit : {false, true}) {
            Rig rig("Elecraft");
            rig.startPolling();
            rig.run(10);
            rig.forgetSent();
            rig.controller->ChangeFrequency(14.025f);
            rig.run(150); // the mode command is out, the frequency waits
            if (atExit)
                rig.controller->shutdown();
            else
                rig.controller->Command2_Click();
            QVERIFY(!rig.controller->commandsPending());
            rig.run(2000);
            QCOMPARE(rig.allSent(), QByteArray("MD3;"));
            QVERIFY(rig.dialogs.shown.empty());
            QVERIFY(!rig.controller->isPolling());
        }
    }

    // A mode command with the port closed: "Error Changing Mode" with the
    // reason and the mode.
    void modeWithPortClosed()
    {
        Rig rig("Kenwood");
        rig.controller->ChangeMode(QStringLiteral("USB"));
        rig.run(200);
        QCOMPARE(rig.dialogs.titles(), QStringList{"Error Changing Mode"});
        QCOMPARE(rig.dialogs.shown.front().text, QStringLiteral("The rig port is not open. USB"));
        // "None": nothing at all.
        Rig none("None");
        QString mode;
        none.controller->ChangeMode(14.025f, mode);
        QVERIFY(mode.isEmpty());
        none.run(200);
        QVERIFY(none.dialogs.shown.empty());
    }

    // The tuning panel's mode buttons: a mode while polling runs goes out
    // between polls, and the band plan's mode comes back to the caller.
    void modeWhilePolling()
    {
        Rig rig("Yaesu 890");
        rig.startPolling();
        rig.run(10);
        rig.forgetSent();
        const qint64 t0 = rig.devices.clock.nowMs();
        QString mode;
        rig.controller->ChangeMode(14.2f, mode);
        QCOMPARE(mode, QStringLiteral("USB"));
        rig.run(700);
        QCOMPARE(rig.sent[0].data, bytes("00 00 00 01 0C"));
        QCOMPARE(rig.sent[0].at - t0, 99);
        QCOMPARE(rig.sent[1].data, bytes("00 00 00 02 10"));
    }

    void pegasusWritesExchangeFile()
    {
        Rig rig("Ten Tec Pegasus");
        QFile out(QDir(rig.pegasus.path()).filePath(QStringLiteral("pegasus.out")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("7.04,\"CW\"\r\n");
        out.close();
        rig.startPolling();
        QVERIFY(rig.devices.serialPorts.empty());
        rig.run(300); // a reply tick reads the file
        QCOMPARE(rig.controller->reading().RigFrequency, 7.04f);
        QCOMPARE(rig.controller->reading().RigModeText, QStringLiteral("CW"));

        rig.controller->ChangeFrequency(14.025f);
        const QString in = QDir(rig.pegasus.path()).filePath(QStringLiteral("PEGASUS.IN"));
        rig.run(204);
        QVERIFY(!QFile::exists(in));
        rig.run(2);
        QFile written(in);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("14.025\r\nCW\r\n"));
        QVERIFY(rig.dialogs.shown.empty());
        QVERIFY(rig.controller->isPolling());
    }

    void otherSendsNothing()
    {
        Rig rig("Other");
        rig.controller->settings().FreqPollText = QStringLiteral("FA;");
        rig.startPolling();
        rig.run(10);
        rig.forgetSent();
        rig.controller->ChangeFrequency(14.025f);
        rig.run(600);
        for (const Sent &s : rig.sent)
            QCOMPARE(s.data, QByteArray("FA;"));
        QVERIFY(rig.dialogs.shown.empty());
        QVERIFY(rig.controller->isPolling());
    }

    // Kenwood 2 addresses the VFO its last reply reported.
    void kenwood2FollowsVfo()
    {
        Rig rig("Kenwood 2");
        rig.startPolling();
        rig.port->receive("IF00014025000" "0000000000000000" "21" "0000000;");
        rig.run(250);
        QCOMPARE(rig.controller->reading().RigVfoCode, quint8(1));
        rig.forgetSent();
        rig.controller->ChangeFrequency(21.3f);
        rig.run(400);
        QCOMPARE(rig.sent[1].data, QByteArray("FB00021300000;"));
    }

    // BandPlan.txt is read at the first use of the rig controller.
    void bandPlanReadAtLoad()
    {
        Rig rig("Kenwood");
        QVERIFY(rig.controller->bandPlan().size() > 20);
        Rig bare("Kenwood", /*withBandPlan=*/false);
        QVERIFY(bare.controller->bandPlan().isEmpty());
        bare.startPolling();
        bare.run(10);
        bare.forgetSent();
        bare.controller->ChangeFrequency(14.025f);
        bare.run(300);
        QCOMPARE(bare.sent[0].data, QByteArray("FA00014025000;")); // no mode without a plan
    }

    // "Mode by: Frequency" hands on the sub-band's mode.
    void modeByFrequency()
    {
        Rig rig("Kenwood");
        rig.controller->setModeBy(2);
        rig.startPolling();
        rig.port->receive("FA00014025000;MD2;");
        rig.run(250);
        QCOMPARE(rig.modesHanded.size(), 1);
        QCOMPARE(rig.modesHanded.last(), QStringLiteral("CW"));
        rig.run(250);
        rig.port->receive("FA00001850000;MD2;");
        rig.run(250);
        QCOMPARE(rig.modesHanded.size(), 2);
        QCOMPARE(rig.modesHanded.last(), QStringLiteral("PH"));
    }

    // Yaesu binary replies: stray bytes that come before the poll tick and
    // before a whole reply do not shift the fields.
    void yaesuStaleAndStrayBytes()
    {
        Rig rig("Yaesu 890");
        rig.startPolling();
        rig.run(250); // reply tick: nothing yet
        rig.run(200);
        rig.port->receive(bytes("12 34")); // late garbage before the next poll
        rig.run(50);                       // poll tick: the poll waits for the rest
        QByteArray reply = bytes("00 00 15 66 84 00 00 02");
        reply.append(QByteArray(11, '\0'));
        rig.port->receive(bytes("FF") + reply);
        rig.run(250);
        QCOMPARE(rig.controller->reading().RigFrequency, 14.025f);
        QCOMPARE(rig.controller->reading().RigModeText, QStringLiteral("CW"));
    }
};

QTEST_GUILESS_MAIN(TestRigTuning)
#include "tst_rig_tuning.moc"
