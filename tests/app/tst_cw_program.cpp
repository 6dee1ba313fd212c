// The program's CW keying end to end: the logging window's F-key through the
// router to the CW engine and out on a key line; a port that does not open.

#include "app/program.h"
#include "keying/ui/cw_frm.h"
#include "logwindow/ui/outfrm.h"
#include "logwindow/window_fixture.h"
#include "support/fake_devices.h"
#include "support/recording_key_line.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace pal;
using namespace pal::test;

class TestCwProgram : public QObject {
    Q_OBJECT
private slots:
    void functionKeyKeysTheLineOfTheWindowInUse()
    {
        // End to end on the out-of-state window in CW mode: keying option 2, port 2, speed 60 and
        // a first message of $, with the call field holding EE.
        Station s(LogWindowVariant::OutOfState);
        s.session->station().CurrentMode = QStringLiteral("CW");
        KeyerSettings &k = s.session->keyer;
        k.CwKeyingOption = 2;
        k.cw.KeyingPort = QStringLiteral("2");
        k.cw.Speed = QStringLiteral("60");
        k.cw.Messages[0] = QStringLiteral("$");
        FakeDevices devices;
        MonotonicKeyingClock clock;
        RecordingKeyLineFactory lines([&clock] { return clock.nowNs(); });
        Program program(*s.session, devices, &lines);
        Outfrm w(*s.session, &program.services);
        program.services.setWindow(&w);
        program.form1.setLoggingWindow(&w.core);
        // Form_Load asks a question, and the fake dialogs answer Yes.
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w.Form_Load();
        w.core.setText(EntryField::txtCall, QStringLiteral("EE"));
        // The spy is set up before the key press, so the end of the drain on the keying thread is
        // not missed.
        QSignalSpy ended(&program.cw, &CwEngine::drainEnded);
        QTest::keyClick(w.txtCall, Qt::Key_F1);
        QVERIFY2(ended.wait(20000), "the keying thread did not end the message's drain within 20 s");
        QCOMPARE(lines.made.size(), size_t(1));
        // Port 2 is expected on /dev/ttyS1, keyed through DTR. Two dits make four transitions, one
        // down and one up each, and the line ends up.
        QCOMPARE(lines.last()->device(), QStringLiteral("/dev/ttyS1"));
        QCOMPARE(int(lines.last()->kind()), int(KeyLineKind::SerialDtr));
        QCOMPARE(int(lines.last()->transitions().size()), 4); // two dits
        QVERIFY(!lines.last()->down());
    }

    void withoutKeyLinesThePortIsInvalid()
    {
        Station s(LogWindowVariant::OutOfState);
        s.session->keyer.CwKeyingOption = 1;
        s.session->keyer.cw.KeyingPort = QStringLiteral("1");
        FakeDevices devices;
        // The program is built with no key-line factory, so port 1 cannot be opened.
        Program program(*s.session, devices);
        program.cw.appendText(QStringLiteral("TEST"));
        // The CW keyer settings come up modally; the operator leaves them.
        bool settingsShown = false;
        // Looping through the buffer shows the CW keyer settings modally and waits there, so the
        // check and the close run from a zero-delay timer inside that loop. Afterwards the only
        // dialog title is Invalid port. and nothing is sending.
        QTimer::singleShot(0, [&] {
            CWFrm *f = program.cwWindows.cwFrm();
            settingsShown = f && f->isVisible() && f->isModal();
            if (f)
                f->close();
        });
        program.cw.LoopThroughCWBuffer();
        QVERIFY(settingsShown);
        QCOMPARE(s.dialogs.titles(), QStringList({"Invalid port."}));
        QVERIFY(!program.cw.cwSending());
    }
};

QTEST_MAIN(TestCwProgram)
#include "tst_cw_program.moc"
