// The logging window as the router, the spot windows and the keyers reach
// it: the keyer snapshot, the commit for "!", the echo line, a spotted call,
// and the router handing each of them to the window in use.

#include "fixture.h"
#include "app/form1.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

class TestWindowPorts : public QObject {
    Q_OBJECT
private slots:
    // Each row runs the snapshot test once, with the station built out of state and then in state.
    void snapshotFollowsTheEntryLine_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::newRow("out of state") << false;
        QTest::newRow("in state") << true;
    }
    void snapshotFollowsTheEntryLine()
    {
        QFETCH(bool, inState);
        OnAirStation s(inState);
        LogWindowCore &c = *s.core;
        type(c, QStringLiteral("k1ab"));
        c.setText(EntryField::txtRSTS, QStringLiteral("579"));
        // The call is typed in lower case but expected back as "K1AB", and only the in-state
        // window is expected to report a county sent.
        const KeyerTarget::Snapshot snap = c.keyerSnapshot();
        QCOMPARE(snap.call, QStringLiteral("K1AB"));
        QCOMPARE(snap.reportSent, QStringLiteral("579"));
        QCOMPARE(snap.countySent, inState ? QStringLiteral("BRANNOCK") : QString());
    }

    void commitFromKeyerNeedsACall()
    {
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        fill(c, {"", "59", "", "Ashbury", "59"});
        // With an empty call nothing is logged and the line is left untouched, so the section
        // still reads "Ashbury".
        c.commitFromKeyer();
        QCOMPARE(s.session->log.LogCount(), 0);
        QCOMPARE(c.text(EntryField::txtSec), QStringLiteral("Ashbury")); // nothing ran

        fill(c, {"K1AB", "59", "", "Ashbury", "59"});
        // Once a call is present, the same commit logs one record, clears the line and puts focus
        // back on the call field.
        c.commitFromKeyer();
        QCOMPARE(s.session->log.LogCount(), 1);
        QCOMPARE(s.session->log.record(1).LogCall(), QStringLiteral("K1AB"));
        QVERIFY(lineEmpty(c));
        QCOMPARE(c.focus(), EntryField::txtCall);
    }

    void echoWritesTheMessageLine()
    {
        OnAirStation s(true);
        LogWindowCore &c = *s.core;
        QSignalSpy spy(&c, &LogWindowCore::viewChanged);
        // One echo must set the dialog label and emit viewChanged exactly once, not once per
        // field.
        c.keyerEcho(QStringLiteral("CQ TEST"));
        QCOMPARE(c.view.lblDialog, QStringLiteral("CQ TEST"));
        QCOMPARE(spy.size(), 1);
    }

    void spottedCallGoesIntoTheCallField()
    {
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        c.moveFocus(EntryField::txtSec);
        c.setText(EntryField::txtCall, QStringLiteral("W9XYZ"));
        // The spotted call overwrites whatever was in the call field and pulls focus there, even
        // from the section field.
        c.showSpottedCall(QStringLiteral("DL1AA"));
        QCOMPARE(c.focus(), EntryField::txtCall);
        QCOMPARE(c.text(EntryField::txtCall), QStringLiteral("DL1AA"));
        c.moveOnFromCall();
        QCOMPARE(c.focus(), EntryField::txtRSTR);
        // Leaving the call field filled the default reports.
        QVERIFY(!c.text(EntryField::txtRSTR).isEmpty());
    }

    void routerServesTheWindowInUse()
    {
        OnAirStation out(false);
        OnAirStation in(true);
        Form1 form1(out.session->prefs);
        // Before any window is registered, both ports are null.
        QVERIFY(!form1.keyerTarget() && !form1.spotDisplay());
        form1.setLoggingWindow(in.core.get());
        form1.setLoggingWindow(out.core.get());
        // With both windows registered, the router follows prefs.OutOfState rather than the order
        // of setLoggingWindow calls.
        QCOMPARE(form1.keyerTarget(), static_cast<KeyerTarget *>(out.core.get()));
        QCOMPARE(form1.spotDisplay(), static_cast<SpotDisplay *>(out.core.get()));
        // Clearing the flag in the shared prefs alone switches both ports to the in-state window.
        out.session->prefs.OutOfState = 0;
        QCOMPARE(form1.keyerTarget(), static_cast<KeyerTarget *>(in.core.get()));
        QCOMPARE(form1.spotDisplay(), static_cast<SpotDisplay *>(in.core.get()));
        // Destroying the selected window leaves the router with no keyer target rather than a
        // dangling one.
        in.core.reset();
        QVERIFY(!form1.keyerTarget());
    }
};

QTEST_MAIN(TestWindowPorts)
#include "tst_window_ports.moc"
