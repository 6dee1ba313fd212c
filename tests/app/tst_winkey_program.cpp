// The WinKeyer in the program: on the WinKey option the logging window's F1
// goes out through the keyer, Esc clears it, and Ctrl+C shows the CW keyer
// settings modeless.

#include "app/program.h"
#include "keying/ui/cw_frm.h"
#include "keying/ui/frm_win_key.h"
#include "logwindow/ui/outfrm.h"
#include "logwindow/window_fixture.h"
#include "support/fake_winkeyer.h"

#include <QLineEdit>
#include <QtTest>

using namespace pal;
using namespace pal::test;

class TestWinKeyProgram : public QObject {
    Q_OBJECT
private slots:
    void functionKeyAndEscThroughTheKeyer()
    {
        Station s(LogWindowVariant::OutOfState);
        // Gives the session a registry under the temporary tree, so that no settings outside the
        // test are touched.
        s.session->registry = Registry(s.tree.root + QStringLiteral("/reg"));
        s.session->station().CurrentMode = QStringLiteral("CW");
        s.session->prefs.Station.OwnCall = QStringLiteral("KM7XYZ");
        KeyerSettings &k = s.session->keyer;
        k.CwKeyingOption = 5;
        k.cw.KeyingOption = 5;
        k.cw.Speed = QStringLiteral("30");
        // F1 is expected to send "KM1ABC 5NN ", so "$" comes out as the call in txtCall.
        k.cw.Messages[0] = QStringLiteral("$ 5NN !");
        k.cw.Messages[1] = QStringLiteral("CQ CQ CQ DE KM7XYZ KM7XYZ KM7XYZ TEST");
        s.tree.write(QStringLiteral("documents/Varnholt Software/Kestmark/WK.txt"),
                     "3\r\n\"20\"\r\n\"50\"\r\n\"0\"\r\n\"0\"\r\n\"50\"\r\n6\r\n0\r\n");
        WinKeyerDevices devices;
        {
            Program program(*s.session, devices);
            program.ports.setSerialDevice(3, QStringLiteral("/dev/fake-wk"));
            QVERIFY(program.cwWindows.winKeyWindow()); // loaded by the WinKey option
            Outfrm w(*s.session, &program.services);
            program.services.setWindow(&w);
            program.form1.setLoggingWindow(&w.core);
            s.dialogs.answers.push_back(Dialogs::Answer::Yes);
            w.Form_Load();
            w.core.setText(EntryField::txtCall, QStringLiteral("KM1ABC"));

            QTest::keyClick(w.txtCall, Qt::Key_F1);
            // Advancing the fake clock gives the keyer time to send the whole message before the
            // checks.
            devices.clock.advance(30000);
            QVERIFY(!devices.keyerPorts.empty());
            FakeWinKeyer &keyer = devices.keyerPorts.back()->keyer;
            QCOMPARE(keyer.keyed, QStringLiteral("KM1ABC 5NN "));
            QCOMPARE(keyer.wpm, 30); // the CW speed went with the settings
            QCOMPARE(program.cw.wkVersion(), 23);

            // Esc while the keyer is busy clears it.
            keyer.keyed.clear();
            QTest::keyClick(w.txtCall, Qt::Key_F2);
            // After only 500 units the 37-character F2 message is still going out, which is why
            // the status read is above zero.
            devices.clock.advance(500);
            QVERIFY(program.cw.wk_getstatus() > 0);
            QTest::keyClick(w.txtCall, Qt::Key_Escape);
            QCOMPARE(keyer.clears, 1);
            devices.clock.advance(30000);
            // Fewer than 10 characters after a further 30000 shows that Esc cut the message short
            // rather than letting it finish.
            QVERIFY(keyer.keyed.size() < 10);

            // Ctrl+C: the CW keyer settings, modeless.
            QTest::keyClick(w.txtCall, Qt::Key_C, Qt::ControlModifier);
            QVERIFY(program.cwWindows.cwFrm());
            QVERIFY(program.cwWindows.cwFrm()->isVisible());
            QVERIFY(!program.cwWindows.cwFrm()->isModal());
            program.cwWindows.cwFrm()->close();
        }
        // Objects released with deleteLater are deleted here, inside the test, not after it ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestWinKeyProgram)
#include "tst_winkey_program.moc"
