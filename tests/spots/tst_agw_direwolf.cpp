// The AGW Packet Engine source against a real engine: direwolf, headless, on
// loopback. A spot line carried by a packet the engine hears reaches the
// spot list.

#include "platform/devices/qt_devices.h"
#include "spots/agw_source.h"
#include "spots/spot_board.h"
#include "spots/spot_service.h"
#include "spots/ui/spot_list_view.h"
#include "support/direwolf_peer.h"
#include "support/fakes.h"

#include <QTcpServer>
#include <QTreeWidget>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

class CallField : public SpotDisplay {
public:
    QString call;
    void showSpottedCall(const QString &c) override { call = c; }
    void moveOnFromCall() override {}
};

} // namespace

class TestAgwDirewolf : public QObject {
    Q_OBJECT
private slots:
    void aHeardSpotReachesTheSpotList()
    {
        PAL_REQUIRE_DIREWOLF();
        DirewolfPeer engine;
        const QString why = engine.start();
        QVERIFY2(why.isEmpty(), qPrintable(why));

        QtDevices devices;
        FakeDialogs dialogs;
        FakeClock clock;
        TempTree tree;
        QTreeWidget list;
        list.setColumnCount(8);
        CallField field;
        SpotListView view(&list, field, [] { return QStringLiteral("None"); }, [] { return nullptr; });
        SpotBoard board(clock, [&]() -> SpotListDisplay * { return &view; }, [](const QString &) { return QString(); });
        SpotService service(devices.scheduler(), board, tree.work());
        AgwEngineAddress address;
        address.port = engine.agwPort();
        auto source = std::make_unique<AgwSource>(
            service, devices, dialogs, [] { return QStringLiteral("K9XYZ"); }, [&] { return address; }, [] {});
        AgwSource *agw = source.get();
        service.addSource(std::move(source));
        service.settings().SpotSource = QStringLiteral("AGW Packet Engine");

        service.openPort();
        QTRY_VERIFY_WITH_TIMEOUT(service.polling(), 5000);
        QVERIFY(service.receiveLog().contains(AgwSource::Registered));
        // Frames heard before the engine has answered the port query may
        // never reach a new client.
        QTRY_VERIFY_WITH_TIMEOUT(agw->link()->portsKnown(), 5000);

        const QString spot =
            QStringLiteral("DX de K1ABC:     14025.0  W1AW         cq test                   1200Z");
        const QString sent = engine.inject(QStringLiteral("K1ABC>DX:") + spot);
        QVERIFY2(sent.isEmpty(), qPrintable(sent));
        QTRY_COMPARE_WITH_TIMEOUT(list.topLevelItemCount(), 1, 10000);
        QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("W1AW"));
        QCOMPARE(list.topLevelItem(0)->text(1), QStringLiteral("14.025"));
        QCOMPARE(board.ring().newest().SpotCall, QStringLiteral("W1AW"));
        QVERIFY(service.receiveLog().contains(spot));
        QVERIFY(dialogs.shown.empty());

        // Close Port ends the use of the engine.
        service.closePort();
        QVERIFY(!agw->isOpen());
        QVERIFY(service.receiveLog().endsWith(QLatin1String("** Port Closed **")));
    }

    void noEngineListening()
    {
        // A loopback port nobody listens on: the registration fails at once.
        QtDevices devices;
        FakeDialogs dialogs;
        FakeClock clock;
        TempTree tree;
        SpotBoard board(clock, [] { return nullptr; }, [](const QString &) { return QString(); });
        SpotService service(devices.scheduler(), board, tree.work());
        AgwEngineAddress address;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            address.port = probe.serverPort();
        }
        service.addSource(std::make_unique<AgwSource>(
            service, devices, dialogs, [] { return QStringLiteral("K9XYZ"); }, [&] { return address; }, [] {}));
        service.settings().SpotSource = QStringLiteral("AGW Packet Engine");
        service.openPort();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.titles(), QStringList{AgwSource::UnableTitle}, 6000);
        QVERIFY(!service.listening());
        QVERIFY(service.receiveLog().endsWith(AgwSource::unableLogText()));
    }
};

QTEST_MAIN(TestAgwDirewolf)
#include "tst_agw_direwolf.moc"
