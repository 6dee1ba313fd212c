// The entry line through the core: type-ahead, Space, forwarding of keys to
// their field, Enter, Esc, quotes, keyboard CW, the focus handlers and the
// recall of the last call.

#include "fixture.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// One logged contact, K1AA, for the tests that need a call to recall.
const std::vector<Qso> OneContact = {{"K1AA", "", "Ashbury", "PH", "40"}};
} // namespace

class TestEntryLine : public QObject {
    Q_OBJECT
private slots:
    void typeAhead_data()
    {
        QTest::addColumn<QString>("typed"); // already in the field
        QTest::addColumn<int>("caret"); // -1: at the end
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("rstr");
        QTest::addColumn<EntryField>("focus");
        // A digit typed at the end of a complete call goes to the report received instead of the
        // call; the rows that follow each break one condition and the digit stays in the call.
        QTest::newRow("complete call") << "Q1AB" << -1 << "5" << "Q1AB" << "5" << EntryField::txtRSTR;
        QTest::newRow("call not complete") << "Q1" << -1 << "5" << "Q15" << "" << EntryField::txtCall;
        QTest::newRow("ends in a digit") << "Q1AB1" << -1 << "5" << "Q1AB15" << "" << EntryField::txtCall;
        QTest::newRow("slash stops it") << "Q1AB/" << -1 << "3" << "Q1AB/3" << "" << EntryField::txtCall;
        // The first character is skipped, so "1QAB" is not seen as a complete call and the digit
        // is typed into it.
        QTest::newRow("first character not examined") << "1QAB" << -1 << "5" << "1QAB5" << "" << EntryField::txtCall;
        QTest::newRow("caret inside") << "Q1AB" << 2 << "5" << "Q15AB" << "" << EntryField::txtCall;
        QTest::newRow("letter after a complete call") << "Q1AB" << -1 << "c" << "Q1ABC" << "" << EntryField::txtCall;
    }
    void typeAhead()
    {
        QFETCH(QString, typed);
        QFETCH(int, caret);
        QFETCH(QString, key);
        QFETCH(QString, call);
        QFETCH(QString, rstr);
        QFETCH(EntryField, focus);
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        c.setText(EntryField::txtCall, typed);
        // A selection of length 0 puts the caret at that place, so the key is inserted there
        // instead of at the end.
        if (caret >= 0)
            c.fieldCaretMoved(EntryField::txtCall, caret, 0);
        type(c, key);
        QCOMPARE(c.text(EntryField::txtCall), call);
        QCOMPARE(c.text(EntryField::txtRSTR), rstr);
        QCOMPARE(c.focus(), focus);
        // No key may be left waiting to be forwarded once the typing is over.
        QCOMPARE(c.pendingKeyField(), quint8(0));
        if (focus == EntryField::txtRSTR) {
            // The caret sits just after the forwarded digit.
            QCOMPARE(c.view.field(EntryField::txtRSTR).selStart, 1);
            // Leaving the call put the default into the report sent.
            QCOMPARE(c.text(EntryField::txtRSTS), QStringLiteral("59"));
        }
    }

    void spaceMovesOnWithDefaultReports_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("report");
        QTest::addColumn<EntryField>("after");
        // Default reports by mode: 59 for phone and 599 for CW and digital; in state, Space from
        // the report received goes to the state field, out of state to the county.
        QTest::newRow("out, phone") << false << "PH" << "59" << EntryField::txtSec;
        QTest::newRow("out, CW") << false << "CW" << "599" << EntryField::txtSec;
        QTest::newRow("in, digital") << true << "DG" << "599" << EntryField::txtCntry;
    }
    void spaceMovesOnWithDefaultReports()
    {
        QFETCH(bool, inState);
        QFETCH(QString, mode);
        QFETCH(QString, report);
        QFETCH(EntryField, after);
        Station s(inState ? LogWindowVariant::InState : LogWindowVariant::OutOfState);
        s.session->station().CurrentMode = mode;
        s.load();
        s.core->cmdLogOn_Click();
        LogWindowCore &c = *s.core;
        type(c, QStringLiteral("k1abc "));
        QCOMPARE(c.text(EntryField::txtCall), QStringLiteral("K1ABC"));
        QCOMPARE(c.focus(), EntryField::txtRSTR);
        QCOMPARE(c.text(EntryField::txtRSTR), report);
        // The whole default is selected, so the first digit typed replaces it.
        QCOMPARE(c.view.field(EntryField::txtRSTR).selStart, 0);
        QCOMPARE(c.view.field(EntryField::txtRSTR).selLength, report.size());
        QCOMPARE(c.text(EntryField::txtRSTS), report);
        // The first digit replaces the selected default.
        type(c, QStringLiteral("57"));
        QCOMPARE(c.text(EntryField::txtRSTR), QStringLiteral("57"));
        type(c, QStringLiteral(" "));
        QCOMPARE(c.focus(), after);
        QCOMPARE(c.text(EntryField::txtRSTR), QStringLiteral("57"));
        // A report already typed stays when the call is left again.
        c.moveFocus(EntryField::txtCall);
        type(c, QStringLiteral(" "));
        QCOMPARE(c.text(EntryField::txtRSTR), QStringLiteral("57"));
    }

    void keysGoToTheirField_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<EntryField>("typedIn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<EntryField>("target");
        QTest::addColumn<QString>("targetText");
        QTest::addColumn<EntryField>("focus");
        QTest::newRow("out, letter in report received starts the county")
            << false << EntryField::txtRSTR << "q" << EntryField::txtSec << "Q" << EntryField::txtSec;
        QTest::newRow("in, letter in report received starts the state")
            << true << EntryField::txtRSTR << "q" << EntryField::txtCntry << "Q" << EntryField::txtCntry;
        QTest::newRow("in, letter in report sent starts the state")
            << true << EntryField::txtRSTS << "o" << EntryField::txtCntry << "O" << EntryField::txtCntry;
        // Out of state a letter in the report sent has no field to go to and is dropped; in state
        // it starts the state.
        QTest::newRow("out, letter in report sent is dropped")
            << false << EntryField::txtRSTS << "o" << EntryField::txtRSTS << "5" << EntryField::txtRSTS;
        QTest::newRow("out, minus in report received is dropped")
            << false << EntryField::txtRSTR << "-" << EntryField::txtRSTR << "5" << EntryField::txtRSTR;
        QTest::newRow("digit in report received is typed")
            << false << EntryField::txtRSTR << "7" << EntryField::txtRSTR << "57" << EntryField::txtRSTR;
    }
    void keysGoToTheirField()
    {
        QFETCH(bool, inState);
        QFETCH(EntryField, typedIn);
        QFETCH(QString, key);
        QFETCH(EntryField, target);
        QFETCH(QString, targetText);
        QFETCH(EntryField, focus);
        OnAirStation s(inState);
        LogWindowCore &c = *s.core;
        c.setText(typedIn, QStringLiteral("5"));
        c.moveFocus(typedIn);
        type(c, key);
        QCOMPARE(c.text(target), targetText);
        QCOMPARE(c.focus(), focus);
        // The field typed in keeps its "5" unless it was itself the target.
        QCOMPARE(c.text(typedIn), target == typedIn ? targetText : QStringLiteral("5"));
        if (target != typedIn)
            QCOMPARE(c.view.field(target).selStart, 1);
    }

    void countyDigitBecomesTheReportSent()
    {
        // A digit typed into the county field goes to the report-sent
        // handler, which makes it that field's whole text; the typing goes on
        // there and the county keeps its text.
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        // The report sent starts with 59, so its becoming "7" shows the digit replaced the whole
        // text.
        c.setText(EntryField::txtRSTS, QStringLiteral("59"));
        c.setText(EntryField::txtSec, QStringLiteral("Ash"));
        c.moveFocus(EntryField::txtSec);
        type(c, QStringLiteral("7"));
        QCOMPARE(c.text(EntryField::txtRSTS), QStringLiteral("7"));
        QCOMPARE(c.view.field(EntryField::txtRSTS).selStart, 1);
        QCOMPARE(c.text(EntryField::txtSec), QStringLiteral("Ash"));
        QCOMPARE(c.focus(), EntryField::txtRSTS);
        QCOMPARE(c.pendingKeyField(), quint8(0));
    }

    void spaceInReportSentGoesToTheNextStop()
    {
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        c.setText(EntryField::txtCall, QStringLiteral("K1ABC"));
        c.moveFocus(EntryField::txtRSTS);
        // The Backspace takes one character back and the 5 is typed, leaving "5"; with the
        // post-contest fields hidden, Space then goes round to the call.
        type(c, QStringLiteral("\b5 "));
        QCOMPARE(c.text(EntryField::txtRSTS), QStringLiteral("5"));
        QCOMPARE(c.focus(), EntryField::txtCall);
        c.mnuPostContest_Click();
        c.moveFocus(EntryField::txtRSTS);
        type(c, QStringLiteral(" "));
        // Once the post-contest fields are shown, the report sent moves on to the post-contest
        // time, and the date goes round to the call.
        QCOMPARE(c.focus(), EntryField::txtPostConTime);
        QCOMPARE(c.nextTabStop(EntryField::txtPostConDate), EntryField::txtCall);
        QCOMPARE(c.nextTabStop(EntryField::txtRSTR), EntryField::txtSec); // the state field is hidden out of state
    }

    void enterCommitsInEveryField_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<EntryField>("field");
        QTest::newRow("out, call") << false << EntryField::txtCall;
        QTest::newRow("out, report received") << false << EntryField::txtRSTR;
        QTest::newRow("out, county") << false << EntryField::txtSec;
        QTest::newRow("out, report sent") << false << EntryField::txtRSTS;
        QTest::newRow("in, state") << true << EntryField::txtCntry;
        QTest::newRow("in, county") << true << EntryField::txtSec;
        QTest::newRow("in, report sent") << true << EntryField::txtRSTS;
    }
    void enterCommitsInEveryField()
    {
        QFETCH(bool, inState);
        QFETCH(EntryField, field);
        OnAirStation s(inState);
        LogWindowCore &c = *s.core;
        // The values go to the call, report received, state, county and report sent, in that
        // order.
        fill(c, {"K1ABC", "59", "KM", "Ashbury", "59"});
        c.moveFocus(field);
        type(c, QStringLiteral("\r"));
        QCOMPARE(s.session->log.LogCount(), 1);
        QCOMPARE(s.session->log.record(1).LogCall(), QStringLiteral("K1ABC"));
        QVERIFY(lineEmpty(c));
        QCOMPARE(c.focus(), EntryField::txtCall);
    }

    void enterWithAShortCall()
    {
        // In state, Enter in a call field of one character empties the
        // state field before the commit.
        OnAirStation s(true);
        LogWindowCore &c = *s.core;
        fill(c, {"K", "59", "OH", "", "59"});
        type(c, QStringLiteral("\r"));
        // In state the emptied state field is what the commit stops on, so the message asks for
        // it.
        QCOMPARE(c.view.lblDialog, QStringLiteral("Need Country!"));
        // The emptied field takes the focus, which offers the party state.
        QCOMPARE(c.focus(), EntryField::txtCntry);
        QCOMPARE(c.text(EntryField::txtCntry), QStringLiteral("KM"));
        OnAirStation t(false);
        fill(*t.core, {"K", "59", "OH", "Ashbury", "59"});
        type(*t.core, QStringLiteral("\r"));
        // Out of state the state field is left as filled and the short call is what the commit
        // asks for.
        QCOMPARE(t.core->text(EntryField::txtCntry), QStringLiteral("OH"));
        QCOMPARE(t.core->view.lblDialog, QStringLiteral("Need Call Sign!"));
    }

    void escape_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("sending");
        QTest::addColumn<bool>("playing");
        // With a WinKeyer, its keying option is set to 5 and it is marked open with the given
        // status.
        QTest::addColumn<int>("wkStatus"); // -1: no WinKeyer
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<int>("voiceStops");
        QTest::addColumn<int>("wkClears");
        // The rows show Esc stopping whatever is being sent first and clearing the line only when
        // nothing is: CW in the buffer, a voice playing in phone mode, or a busy WinKeyer; a voice
        // playing in CW mode is not stopped.
        QTest::newRow("nothing sent: clears the line") << "PH" << false << false << -1 << true << 0 << 0;
        QTest::newRow("CW being sent: empties the buffer only") << "CW" << true << false << -1 << false << 0 << 0;
        QTest::newRow("voice playing: stops it only") << "PH" << false << true << -1 << false << 1 << 0;
        QTest::newRow("voice playing in CW mode: clears") << "CW" << false << true << -1 << true << 0 << 0;
        QTest::newRow("WinKeyer busy: clears its buffer only") << "CW" << false << false << 1 << false << 0 << 1;
        QTest::newRow("WinKeyer idle: clears the line") << "CW" << false << false << 0 << true << 0 << 0;
    }
    void escape()
    {
        QFETCH(QString, mode);
        QFETCH(bool, sending);
        QFETCH(bool, playing);
        QFETCH(int, wkStatus);
        QFETCH(bool, cleared);
        QFETCH(int, voiceStops);
        QFETCH(int, wkClears);
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        s.session->station().CurrentMode = mode;
        s.services.sending = sending;
        s.services.playing = playing;
        s.services.cwBuffer = QStringLiteral("CQ TEST");
        if (wkStatus >= 0) {
            s.services.keyingOption = 5;
            s.services.wkOpen = true;
            s.services.wkStatus = wkStatus;
        }
        fill(c, {"K1ABC", "59", "", "Ashbury", "59"});
        // A message is shown so that clearing it can be checked.
        c.setDialog(QStringLiteral("Need County!"));
        c.moveFocus(EntryField::txtRSTR);
        type(c, QStringLiteral("\x1b"));
        QCOMPARE(lineEmpty(c), cleared);
        QCOMPARE(s.services.voiceStops, voiceStops);
        QCOMPARE(s.services.wkClears, wkClears);
        if (cleared) {
            QCOMPARE(c.focus(), EntryField::txtCall);
            QVERIFY(c.view.lblDialog.isEmpty());
            // The keyer's copy of the call and report sent is emptied too, so a message sent later
            // carries neither.
            QVERIFY(c.keyerSnapshot().call.isEmpty() && c.keyerSnapshot().reportSent.isEmpty());
        } else if (!playing) {
            // In the cases that do not clear, and where no voice plays, the CW buffer is emptied
            // instead.
            QVERIFY(s.services.cwBuffer.isEmpty());
        }
    }

    void quotesAreDroppedInEveryField()
    {
        OnAirStation s(true);
        LogWindowCore &c = *s.core;
        for (EntryField f : {EntryField::txtCall, EntryField::txtRSTR, EntryField::txtCntry, EntryField::txtSec,
                             EntryField::txtRSTS, EntryField::txtPostConTime, EntryField::txtPostConDate}) {
            c.setText(f, QString());
            c.keyPress(f, '"');
            c.keyPress(f, '\'');
            QCOMPARE(c.text(f), QString());
        }
    }

    void keyboardCw()
    {
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        s.services.keyboardCw = true;
        s.session->station().CurrentMode = QStringLiteral("CW");
        type(c, QStringLiteral("k1 "));
        // In CW keyboard mode the keys are upper-cased into the CW buffer, one sending loop per
        // key, and none reaches the call.
        QCOMPARE(s.services.cwBuffer, QStringLiteral("K1 "));
        QCOMPARE(s.services.cwLoops, 3);
        QVERIFY(c.text(EntryField::txtCall).isEmpty());
        // While sending, keys only go to the buffer, and Backspace takes the
        // last one back.
        s.services.sending = true;
        // While sending, "a" is added and then two Backspaces take back "a" and then "1", leaving
        // "K1", and no new loop starts.
        type(c, QStringLiteral("a\b\b"));
        QCOMPARE(s.services.cwBuffer, QStringLiteral("K1"));
        QCOMPARE(s.services.cwLoops, 3);
        s.services.wkOpen = true;
        s.services.wkStatus = 1;
        type(c, QStringLiteral("\b"));
        // With an open, busy WinKeyer the Backspace is passed to the WinKeyer.
        QCOMPARE(s.services.wkBackspaces, 1);
        // In phone mode the keys reach the fields.
        s.services.sending = false;
        s.services.wkOpen = false;
        s.session->station().CurrentMode = QStringLiteral("PH");
        type(c, QStringLiteral("w9"));
        QCOMPARE(c.text(EntryField::txtCall), QStringLiteral("W9"));
    }

    void loggedOffEveryKeyBeeps()
    {
        Station s(LogWindowVariant::OutOfState);
        s.load();
        s.core->moveFocus(EntryField::txtCall);
        s.dialogs.beeps = 0;
        type(*s.core, QStringLiteral("k1"));
        // Logged off, each key beeps and shows the prompt to log on, yet the characters are still
        // typed into the call.
        QCOMPARE(s.dialogs.beeps, 2);
        QCOMPARE(s.core->view.lblDialog, QStringLiteral("Click Log \"Time On\"!"));
        QCOMPARE(s.core->text(EntryField::txtCall), QStringLiteral("K1"));
    }

    void ctrlCharacterReachesNoField()
    {
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        c.setSkipNextKeyPress(true);
        c.keyPress(EntryField::txtCall, 2);
        // The skip flag is used up by the control key, so the next key is typed as usual.
        QCOMPARE(c.skipNextKeyPress(), quint8(0));
        c.keyPress(EntryField::txtCall, 'b');
        QCOMPARE(c.text(EntryField::txtCall), QStringLiteral("B"));
    }

    void editingKeys()
    {
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        type(c, QStringLiteral("abcdefghijklmn"));
        // The call holds 12 characters at most; the last two keys are dropped.
        QCOMPARE(c.text(EntryField::txtCall), QStringLiteral("ABCDEFGHIJKL")); // 12 at most
        type(c, QStringLiteral("\b\b"));
        QCOMPARE(c.text(EntryField::txtCall), QStringLiteral("ABCDEFGHIJ"));
        // Selecting 3 characters from the third, "CDE", makes the key replace them: "AB" + "X" +
        // "FGHIJ" gives "ABXFGHIJ".
        c.fieldCaretMoved(EntryField::txtCall, 2, 3);
        type(c, QStringLiteral("x"));
        QCOMPARE(c.text(EntryField::txtCall), QStringLiteral("ABXFGHIJ"));
        // The keyer's copy of the call and report sent follows every change of the fields.
        QCOMPARE(c.keyerSnapshot().call, QStringLiteral("ABXFGHIJ"));
        c.setText(EntryField::txtRSTS, QStringLiteral("57"));
        QCOMPARE(c.keyerSnapshot().reportSent, QStringLiteral("57"));
    }

    void recall()
    {
        OnAirStation empty(false);
        // With no contact logged the recall leaves the call empty and the focus on it.
        empty.core->mnuRecall_Click();
        QVERIFY(empty.core->text(EntryField::txtCall).isEmpty());
        QCOMPARE(empty.core->focus(), EntryField::txtCall);

        OnAirStation s(false, OneContact);
        LogWindowCore &c = *s.core;
        c.setText(EntryField::txtSec, QStringLiteral("Brannock"));
        c.mnuRecall_Click();
        QCOMPARE(c.text(EntryField::txtCall), QStringLiteral("K1AA"));
        QCOMPARE(c.focus(), EntryField::txtSec);
        QCOMPARE(c.view.field(EntryField::txtSec).selStart, 0);
        // The recall selects the whole county, all 8 characters of "Brannock", so the next key
        // types over it.
        QCOMPARE(c.view.field(EntryField::txtSec).selLength, 8);
    }

    void canadianProvince_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("province");
        QTest::newRow("ve3, lower case") << "ve3abc" << "ON";
        QTest::newRow("VE9") << "VE9XY" << "NB";
        QTest::newRow("VE8") << "VE8AA" << "NT";
        QTest::newRow("VY1") << "VY1AA" << "YT";
        QTest::newRow("VO2") << "VO2AA" << "NL";
        QTest::newRow("VY2") << "VY2AA" << "PE";
        // A VE0 call and a US call give no province.
        QTest::newRow("VE0 is none") << "VE0AA" << "";
        QTest::newRow("US call") << "W1AW" << "";
    }
    void canadianProvince()
    {
        QFETCH(QString, call);
        QFETCH(QString, province);
        QCOMPARE(LogWindowCore::canadianProvince(call), province);
        OnAirStation s(true);
        // Space after the call fills the state field in state with the province, selected whole so
        // it can be typed over.
        type(*s.core, call + QLatin1Char(' '));
        QCOMPARE(s.core->text(EntryField::txtCntry), province);
        QCOMPARE(s.core->view.field(EntryField::txtCntry).selLength, province.size());
        // Out of state the field is not used.
        OnAirStation t(false);
        type(*t.core, call + QLatin1Char(' '));
        QVERIFY(t.core->text(EntryField::txtCntry).isEmpty());
    }

    void provinceFillKeepsATypedState()
    {
        OnAirStation s(true);
        type(*s.core, QStringLiteral("VE3ABC"));
        s.core->setText(EntryField::txtCntry, QStringLiteral("OH"));
        type(*s.core, QStringLiteral(" "));
        // A state already typed is kept and not replaced by the province.
        QCOMPARE(s.core->text(EntryField::txtCntry), QStringLiteral("OH"));
    }

    void focusHandlers()
    {
        OnAirStation s(false, OneContact);
        LogWindowCore &c = *s.core;
        s.session->prefs.VoiceNavLevel = 1;
        c.moveFocus(EntryField::txtRSTR);
        c.view.editButtonsVisible = true;
        // The report received gets text so that moving to an empty call can be seen to empty it.
        c.setText(EntryField::txtRSTR, QStringLiteral("57"));
        c.moveFocus(EntryField::txtCall);
        QVERIFY(!c.view.editButtonsVisible);
        QVERIFY(c.text(EntryField::txtRSTR).isEmpty()); // the call is empty
        // At voice level 1 only the call is spoken; the move to the report received below adds no
        // prompt.
        QCOMPARE(s.services.prompts, QStringList{QStringLiteral("Call")});
        c.moveFocus(EntryField::txtRSTR);
        QCOMPARE(s.services.prompts.size(), 1);
        s.session->prefs.VoiceNavLevel = 2;
        c.moveFocus(EntryField::txtRSTS);
        c.moveFocus(EntryField::txtRSTR);
        // At level 2 each field taking the focus is spoken.
        QCOMPARE(s.services.prompts,
                 QStringList({QStringLiteral("Call"), QStringLiteral("RstSnt"), QStringLiteral("RstRcvd")}));
        // The focus reported by the window runs the same handlers.
        c.fieldFocused(EntryField::None);
        // Going through None first makes the call a new focus, so its handlers run again and speak
        // "Call".
        c.fieldFocused(EntryField::txtCall);
        QCOMPARE(s.services.prompts.last(), QStringLiteral("Call"));
        QCOMPARE(c.focus(), EntryField::txtCall);
    }

    void clearEntryResetsTheLine()
    {
        OnAirStation s(true);
        LogWindowCore &c = *s.core;
        fill(c, {"K1ABC", "59", "KM", "Ashbury", "59"});
        // Label19 and the county heading are set so that their clearing can be seen.
        c.view.Label19 = QStringLiteral("NA");
        c.view.countyHeadingEnabled = true;
        c.setPendingKey(0, 2);
        c.setDialog(QStringLiteral("Duplicate"), true);
        c.moveFocus(EntryField::txtSec);
        c.mnuClear_Click();
        QVERIFY(lineEmpty(c));
        QVERIFY(c.view.lblDialog.isEmpty() && !c.view.dialogDupe);
        QVERIFY(c.view.Label19.isEmpty());
        QVERIFY(!c.view.countyHeadingEnabled);
        QCOMPARE(c.focus(), EntryField::txtCall);
        // Clearing resets the line, the message, Label19 and the county heading, but not the field
        // a pending key is waiting for.
        QCOMPARE(c.pendingKeyField(), quint8(2)); // left as it is
    }
};

QTEST_MAIN(TestEntryLine)
#include "tst_entry_line.moc"
