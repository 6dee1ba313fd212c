// The AGW Packet Engine source against a real engine: direwolf, headless, on
// loopback. A spot line carried by a packet the engine hears reaches the
// logging window's spot list.

#include "logwindow/window_fixture.h"
#include "platform/devices/qt_devices.h"
#include "spots/agw_source.h"
#include "spots/spot_board.h"
#include "spots/spot_service.h"
#include "app/spot_system.h"
#include "support/direwolf_peer.h"
#include "support/fakes.h"
#include "support/refusing_port.h"

#include <QTreeWidget>
#include <QtTest>

using namespace pal;
using namespace pal::test;

// Runs the AGW source against a direwolf engine started by DirewolfPeer, and against a port that
// refuses connections.
class TestAgwDirewolf : public QObject {
    Q_OBJECT
private slots:
    void aHeardSpotReachesTheLoggingWindowsSpotList()
    {
        PAL_REQUIRE_DIREWOLF();
        DirewolfPeer engine;
        // start() returns an empty string on success, or the reason it failed, which is shown.
        const QString why = engine.start();
        QVERIFY2(why.isEmpty(), qPrintable(why));

        OnAirStation s(false);
        s.session->registry = Registry(s.tree.root);
        s.session->station().OwnCall = QStringLiteral("K9XYZ");
        AgwEngineAddress address;
        address.port = engine.agwPort();
        // The source finds the engine through the address saved in the registry, so the engine's
        // AGW port is stored before the window loads.
        QVERIFY(address.save(s.session->registry));
        auto w = makeLoggingWindow(*s.session, false, &s.services);
        // Form_Load gets one Yes answer for a dialog it raises.
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
        w->show();
        QtDevices devices;
        SpotSystem spotting(*s.session, devices);
        spotting.attachSpotArea(w->spotAreaControls(), w->core);
        SpotService &service = spotting.service();
        service.settings().SpotSource = QStringLiteral("AGW Packet Engine");
        service.settings().optList = true;
        spotting.spotArea()->PacketResize(true, service.settings().SpotSource);
        QVERIFY(!w->txtDX->isHidden());

        // Number of dialogs shown so far. The count must be unchanged at the end, so receiving the
        // spot raises none.
        const size_t boxes = s.dialogs.shown.size();
        service.openPort();
        auto *agw = static_cast<AgwSource *>(service.source(QStringLiteral("AGW Packet Engine")));
        // polling() turns true once the source has registered with the engine. The failure message
        // carries the source's log and the engine's output.
        QTRY_VERIFY2_WITH_TIMEOUT(service.polling(),
                                  qPrintable(QStringLiteral("the source did not register with the engine within "
                                                            "10 s; its log:\n%1\nthe engine's output:\n%2")
                                                 .arg(service.receiveLog(), engine.output())),
                                  10000);
        QVERIFY(service.receiveLog().contains(AgwSource::Registered));
        // Frames heard before the engine has answered the port query may
        // never reach a new client.
        QTRY_VERIFY2_WITH_TIMEOUT(agw->link()->portsKnown(),
                                  "the engine did not answer the port query within 10 s", 10000);

        const QString spot =
            QStringLiteral("DX de K1ABC:     14025.0  JA1XYZ       cq test                   1200Z");
        // The spot line travels as a frame from K1ABC to DX; inject returns an empty string once
        // the frame is sent.
        const QString sent = engine.inject(QStringLiteral("K1ABC>DX:") + spot);
        QVERIFY2(sent.isEmpty(), qPrintable(sent));
        QTRY_VERIFY2_WITH_TIMEOUT(w->txtDX->topLevelItemCount() == 1,
                                  qPrintable(QStringLiteral("%1 spots on the list 20 s after the engine heard the "
                                                            "frame, not 1; the source's log:\n%2\nthe engine's "
                                                            "output:\n%3")
                                                 .arg(w->txtDX->topLevelItemCount())
                                                 .arg(service.receiveLog(), engine.output())),
                                  20000);
        QCOMPARE(w->txtDX->topLevelItem(0)->text(0), QStringLiteral("JA1XYZ"));
        // The spot's 14025.0 in kHz shows as 14.025 on the list, and the third column names the
        // country.
        QCOMPARE(w->txtDX->topLevelItem(0)->text(1), QStringLiteral("14.025"));
        QCOMPARE(w->txtDX->topLevelItem(0)->text(2), QStringLiteral("Japan"));
        // The spot is also the newest entry in the board's ring.
        QCOMPARE(spotting.board().ring().newest().SpotCall, QStringLiteral("JA1XYZ"));
        QVERIFY(service.receiveLog().contains(spot));
        QCOMPARE(s.dialogs.shown.size(), boxes);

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
        const RefusingPort refusing;
        QVERIFY(refusing.port() != 0);
        address.port = refusing.port();
        // The source gets a fixed call sign and reads the address through a lambda, so it connects
        // to the refusing port set above.
        service.addSource(std::make_unique<AgwSource>(
            service, devices, dialogs, [] { return QStringLiteral("K9XYZ"); }, [&] { return address; }, [] {}));
        service.settings().SpotSource = QStringLiteral("AGW Packet Engine");
        service.openPort();
        // Within 10 s, exactly one dialog, titled UnableTitle, is shown. After that the service is
        // not listening and its log ends with the unable text.
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.titles(), QStringList{AgwSource::UnableTitle}, 10000);
        QVERIFY(!service.listening());
        QVERIFY(service.receiveLog().endsWith(AgwSource::unableLogText()));
    }
};

// The full QTEST_MAIN is used because the test shows a logging window with widgets.
QTEST_MAIN(TestAgwDirewolf)
#include "tst_agw_direwolf.moc"
