// The binary Yaesu types through the real serial path: the rig controller on
// the real serial port and the event-loop scheduler, a fake Yaesu radio on the other
// side of a pseudo-terminal. First Hamlib's backends for the same radios
// read the fake (so its replies are the radios' own), then the controller
// follows it when its replies come late or take their time on the line.

#include "fake_yaesu.h"
#include "peers.h"
#include "platform/devices/qt_devices.h"
#include "platform/registry.h"
#include "rig/rig_controller.h"
#include "support/fakes.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

Q_DECLARE_METATYPE(pal::test::FakeYaesuRadio::Model)

namespace {

using Model = FakeYaesuRadio::Model;

// The controller on a fake radio, with what it handed to the logging window.
struct Station {
    QTemporaryDir work;
    QtDevices devices;
    FakeDialogs dialogs;
    Registry registry{work.filePath(QStringLiteral("reg"))};
    QList<float> handed;
    QStringList modes;
    RigController rig{devices, dialogs, registry, work.path(), links()};

    RigController::Links links()
    {
        RigController::Links l;
        l.BandFreqConversion = [this](float &f) { handed << f; };
        l.ModeSelection = [this](QString &m) { modes << m; };
        return l;
    }
    void start(const QString &rigType, const QString &rate, const FakeYaesuRadio &radio)
    {
        rig.ensureLoaded();
        rig.List1_Click(rigType);
        rig.settings().PollRate = rate;
        QVERIFY(rig.setPortDevice(radio.portPath()));
        rig.Command1_Click();
        QVERIFY(rig.isPolling());
    }
};

} // namespace

class TestRigYaesu : public QObject {
    Q_OBJECT
private slots:
    // Hamlib's backend of each model reads 14.025 MHz CW from the fake.
    void hamlibReadsTheFake_data()
    {
        QTest::addColumn<Model>("model");
        QTest::addColumn<QString>("hamlibModel");
        QTest::newRow("FT-817") << Model::FT817 << "1020";
        QTest::newRow("FT-890") << Model::FT890 << "1015";
        QTest::newRow("FT-990") << Model::FT990 << "1016";
        QTest::newRow("FT-1000D") << Model::FT1000D << "1003";
    }
    void hamlibReadsTheFake()
    {
        QFETCH(Model, model);
        QFETCH(QString, hamlibModel);
        PAL_REQUIRE_PEERS("rigctl");
        FakeYaesuRadio radio(model);
        QVERIFY(radio.isOpen());
        QProcess rigctl;
        rigctl.start(QStringLiteral("rigctl"),
                     {"-m", hamlibModel, "-r", radio.portPath(), "-s", "4800", "-C", "timeout=500,retry=0", "f", "m"});
        QVERIFY2(rigctl.waitForStarted(10000), qPrintable(rigctl.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(rigctl.state(), QProcess::NotRunning, 30000);
        const QList<QByteArray> lines = rigctl.readAllStandardOutput().split('\n');
        QVERIFY2(lines.size() >= 2, rigctl.readAllStandardError().constData());
        QCOMPARE(lines.at(0), QByteArray("14025000"));
        QCOMPARE(lines.at(1), QByteArray("CW"));
        QVERIFY(radio.requests > 0);
    }

    // Each reply begins 300 ms after its poll, after the reply tick of the
    // 250 ms rate: it is read on the next poll tick and followed one cycle
    // late.
    void aLateReplyIsFollowed_data()
    {
        QTest::addColumn<Model>("model");
        QTest::addColumn<QString>("rigType");
        QTest::newRow("Yaesu") << Model::FT817 << "Yaesu";
        QTest::newRow("Yaesu 890") << Model::FT890 << "Yaesu 890";
        QTest::newRow("Yaesu 990") << Model::FT990 << "Yaesu 990";
        QTest::newRow("Yaesu 1000 D") << Model::FT1000D << "Yaesu 1000 D";
    }
    void aLateReplyIsFollowed()
    {
        QFETCH(Model, model);
        QFETCH(QString, rigType);
        FakeYaesuRadio radio(model);
        QVERIFY(radio.isOpen());
        radio.replyDelayMs = 300;
        Station s;
        s.start(rigType, QStringLiteral("M"), radio);
        QTRY_COMPARE_WITH_TIMEOUT(s.rig.reading().RigFrequency, 14.025f, 10000);
        QCOMPARE(s.rig.reading().RigModeText, QStringLiteral("CW"));
        QTRY_VERIFY2_WITH_TIMEOUT(s.handed.contains(14.025f),
                                  "the logging window was not handed 14.025 MHz within 5 s of its reading", 5000);
        QVERIFY(s.modes.contains(QStringLiteral("CW")));

        // A change on the radio is followed too.
        radio.frequencyHz = 3550000;
        QTRY_COMPARE_WITH_TIMEOUT(s.rig.reading().RigFrequency, 3.55f, 10000);
        s.rig.Command2_Click();
    }

    // At the fastest rate a 32-byte reply takes longer on a 4800 baud line
    // than a tick: replies run over the ticks, and the fields still come
    // from the first record of a whole reply, never from the other VFO's.
    void repliesSlowerThanTheTicks()
    {
        FakeYaesuRadio radio(Model::FT990);
        QVERIFY(radio.isOpen());
        radio.replyDelayMs = 30;
        radio.pacedLikeTheWire = true;
        Station s;
        s.start(QStringLiteral("Yaesu 990"), QStringLiteral("F"), radio);
        QTRY_VERIFY2_WITH_TIMEOUT(s.handed.count(14.025f) >= 5,
                                  qPrintable(QStringLiteral("the logging window was handed 14.025 MHz %1 times "
                                                            "in 15 s, not 5")
                                                 .arg(s.handed.count(14.025f))),
                                  15000);
        s.rig.Command2_Click();
        for (float f : s.handed)
            QVERIFY2(f == 0.0f || f == 14.025f, qPrintable(QString::number(f)));
        for (const QString &m : s.modes)
            QVERIFY2(m.isEmpty() || m == u"CW", qPrintable(m));
    }
};

QTEST_GUILESS_MAIN(TestRigYaesu)
#include "tst_rig_yaesu.moc"
