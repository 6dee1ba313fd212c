// The entry line through the real widgets: keys typed with QTest into the
// control that has the focus, as the operator types them.

#include "window_fixture.h"
#include "logwindow/ui/infrm.h"
#include "logwindow/ui/outfrm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// Drives the logging window's entry fields with real key events and checks what an operator would
// see: the call, the two reports, the section or state field, the message line and the contact
// list. OnAir builds a station and its window, queues a Yes for the fake dialogs, loads the form,
// logs on, then shows and activates the window. Each test waits for the window to be active before
// typing, because the keys go to whichever control holds the focus. The tests then read widget
// text, the core's state and the session's log to confirm where keys went, what was committed and
// what was cleared.
template <class Window>
struct OnAir {
    // Declared before w, so it is built first and w can take its session and services; its first
    // argument is true only for Infrm, so the station matches the kind of window.
    OnAirStation station;
    Window w;
    explicit OnAir(const std::vector<Qso> &log = {})
        : station(std::is_same_v<Window, Infrm>, log), w(*station.session, &station.services)
    {
        // The Yes is queued before Form_Load and log on so that it is already waiting if either of
        // them asks.
        station.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w.Form_Load();
        w.core.cmdLogOn_Click();
        w.show();
        w.activateWindow();
    }
};
} // namespace

class TestEntryWidgets : public QObject {
    Q_OBJECT
private slots:
    void contactByKeyboardAlone()
    {
        OnAir<Outfrm> o;
        QVERIFY(QTest::qWaitForWindowActive(&o.w));
        Outfrm &w = o.w;
        // After log on the focus starts in the call field, and the first typed keys rely on that.
        QCOMPARE(QApplication::focusWidget(), w.txtCall);
        // A digit after the complete call goes to the report received.
        typeKeys(QStringLiteral("q1ab5"));
        // Letters are upper-cased, and once "Q1AB" is complete the digit "5" moves to the report
        // received, which takes the focus; the report sent is filled with "59".
        QCOMPARE(w.txtCall->text(), QStringLiteral("Q1AB"));
        QCOMPARE(w.txtRSTR->text(), QStringLiteral("5"));
        QCOMPARE(QApplication::focusWidget(), w.txtRSTR);
        QCOMPARE(w.txtRSTS->text(), QStringLiteral("59"));
        // The space ends the report received at "57" and moves the focus to the section field.
        typeKeys(QStringLiteral("7 "));
        QCOMPARE(w.txtRSTR->text(), QStringLiteral("57"));
        QCOMPARE(QApplication::focusWidget(), w.txtSec);
        // "ash" and Enter commit the contact, and the record holds the full county name rather
        // than the typed prefix.
        typeKeys(QStringLiteral("ash\r"));
        QCOMPARE(o.station.session->log.LogCount(), 1);
        const ContactRecord &r = o.station.session->log.record(1);
        QCOMPARE(r.LogCall(), QStringLiteral("Q1AB"));
        QCOMPARE(r.LogRstRcvd(), QStringLiteral("57"));
        QCOMPARE(r.LogRstSent(), QStringLiteral("59"));
        QCOMPARE(r.LogCounty(), QStringLiteral("Ashbury"));
        // A commit empties all four fields, returns the focus to the call and puts 1 on the score
        // label.
        for (QLineEdit *e : {w.txtCall, w.txtRSTR, w.txtSec, w.txtRSTS})
            QVERIFY(e->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), w.txtCall);
        QCOMPARE(w.lblTotScore->text(), QStringLiteral("1"));

        // Space in the call inserts no blank; Enter in the report sent commits.
        typeKeys(QStringLiteral("k2xyz 57 bell"));
        QCOMPARE(QApplication::focusWidget(), w.txtSec);
        // The focus is moved by hand to the report sent, so the Enter there is what commits the
        // second contact.
        w.txtRSTS->setFocus();
        typeKeys(QStringLiteral("\r"));
        QCOMPARE(o.station.session->log.LogCount(), 2);
        QCOMPARE(o.station.session->log.record(2).LogCall(), QStringLiteral("K2XYZ"));
        QCOMPARE(o.station.session->log.record(2).LogCounty(), QStringLiteral("Bellhaven"));
    }

    void quotesCaseAndEditingKeys()
    {
        OnAir<Outfrm> o;
        QVERIFY(QTest::qWaitForWindowActive(&o.w));
        Outfrm &w = o.w;
        // The quote characters are dropped and the letters upper-cased, and the keyer snapshot
        // sees the same call.
        typeKeys(QStringLiteral("k\"1'ab"));
        QCOMPARE(w.txtCall->text(), QStringLiteral("K1AB"));
        QCOMPARE(w.core.keyerSnapshot().call, QStringLiteral("K1AB"));
        // The control's own keys move the caret; typing goes on there.
        QTest::keyClick(w.txtCall, Qt::Key_Left);
        QTest::keyClick(w.txtCall, Qt::Key_Left);
        typeKeys(QStringLiteral("x"));
        // With the caret at the end of "K1AB", two Left presses put it between "1" and "A", so "x"
        // gives "K1XAB"; Delete then removes the "A" after the caret, leaving "K1XB".
        QCOMPARE(w.txtCall->text(), QStringLiteral("K1XAB"));
        QTest::keyClick(w.txtCall, Qt::Key_Delete);
        QCOMPARE(w.txtCall->text(), QStringLiteral("K1XB"));
        // The core's copy of the call field follows the widget after an edit key.
        QCOMPARE(o.w.core.text(EntryField::txtCall), QStringLiteral("K1XB"));
        QTest::keyClick(w.txtCall, Qt::Key_End);
        // The caret is at the end after End, so the backspace removes the final "B".
        typeKeys(QStringLiteral("\b"));
        QCOMPARE(w.txtCall->text(), QStringLiteral("K1X"));
    }

    void ctrlKeys()
    {
        OnAir<Outfrm> o;
        QVERIFY(QTest::qWaitForWindowActive(&o.w));
        Outfrm &w = o.w;
        // The character of a Ctrl key reaches no field.
        QTest::keyClick(w.txtCall, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(w.txtCall, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(w.txtCall->text().isEmpty());
        // Ctrl pressed and released alone does not take the next character.
        QTest::keyPress(w.txtCall, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyRelease(w.txtCall, Qt::Key_Control);
        typeKeys(QStringLiteral("a"));
        QCOMPARE(w.txtCall->text(), QStringLiteral("A"));
        // With Ctrl and Shift together nothing is typed either.
        QTest::keyClick(w.txtCall, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.txtCall->text(), QStringLiteral("A"));
    }

    void escapeClearsFromAnyControl()
    {
        OnAir<Outfrm> o;
        QVERIFY(QTest::qWaitForWindowActive(&o.w));
        Outfrm &w = o.w;
        // The space after the call and the one after "57" leave the focus in the section field,
        // and Escape clears from there.
        typeKeys(QStringLiteral("k1abc 57 "));
        typeKeys(QStringLiteral("\x1b"));
        for (QLineEdit *e : {w.txtCall, w.txtRSTR, w.txtSec, w.txtRSTS})
            QVERIFY(e->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), w.txtCall);
        // From a button too.
        typeKeys(QStringLiteral("k1abc"));
        w.cmdList->setFocus();
        QCOMPARE(QApplication::focusWidget(), w.cmdList);
        // While a button holds the focus, the core tracks no entry field.
        QCOMPARE(o.w.core.focus(), EntryField::None);
        QCOMPARE(w.txtRSTR->text(), QStringLiteral("59")); // leaving the call filled the reports
        // Escape from the button still clears the call and brings the focus back to it.
        typeKeys(QStringLiteral("\x1b"));
        QVERIFY(w.txtCall->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), w.txtCall);
    }

    void failedCheckAndDupeShowOnTheMessageLine()
    {
        // One contact with K1AA is seeded, so typing that call again is a duplicate.
        OnAir<Outfrm> o({{"K1AA", "", "Ashbury", "PH", "40"}});
        QVERIFY(QTest::qWaitForWindowActive(&o.w));
        Outfrm &w = o.w;
        // No county is typed, so the check fails on Enter, the focus goes to the section field and
        // the call is kept.
        typeKeys(QStringLiteral("k1abc 57\r"));
        QCOMPARE(w.lblDialog->text(), QStringLiteral(" is not a valid county!"));
        QCOMPARE(QApplication::focusWidget(), w.txtSec);
        QCOMPARE(w.txtCall->text(), QStringLiteral("K1ABC"));

        // Escape first clears the failed entry, then K1AA is typed with a county.
        typeKeys(QStringLiteral("\x1bk1aa 57 ash"));
        w.txtCall->setFocus();
        // Enter in the call field also submits; the duplicate goes on the message line in red, the
        // fields clear and the log stays at one record.
        typeKeys(QStringLiteral("\r"));
        QCOMPARE(w.lblDialog->text(), QStringLiteral("Duplicate K1AA  2026/09/12  18:00:00   Rec#  1"));
        QVERIFY(w.lblDialog->styleSheet().contains(QStringLiteral("rgb(255,0,0)")));
        QVERIFY(w.txtCall->text().isEmpty() && w.txtSec->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), w.txtCall);
        QCOMPARE(o.station.session->log.LogCount(), 1);
    }

    void inStateLetterInReportSent()
    {
        OnAir<Infrm> o;
        QVERIFY(QTest::qWaitForWindowActive(&o.w));
        Infrm &w = o.w;
        // This is the in-state window, so its station has a state field.
        typeKeys(QStringLiteral("w8xx 57"));
        w.txtRSTS->setFocus();
        // With the focus in the report sent, a letter starts the state field: "O" goes there and
        // takes the focus, and the report sent keeps its "59".
        typeKeys(QStringLiteral("o"));
        QCOMPARE(w.txtCntry->text(), QStringLiteral("O"));
        QCOMPARE(QApplication::focusWidget(), w.txtCntry);
        QCOMPARE(w.txtRSTS->text(), QStringLiteral("59"));
        // The core fills in the rest of the state, and Enter commits with "OH" counted as one
        // section.
        o.w.core.setText(EntryField::txtCntry, QStringLiteral("OH"));
        typeKeys(QStringLiteral("\r"));
        QCOMPARE(o.station.session->log.LogCount(), 1);
        QCOMPARE(o.station.session->log.record(1).LogSpc(), QStringLiteral("OH"));
        QCOMPARE(w.lblTotSec->text(), QStringLiteral("1"));
        QVERIFY(!w.lblStation[4]->isEnabled());
    }

    void contactListWithItsButtons()
    {
        // Two contacts are seeded, and the list shows the newest, K1BB, in the top row.
        OnAir<Outfrm> o({{"K1AA", "", "Ashbury", "PH", "40"}, {"K1BB", "", "Bellhaven", "PH", "40"}});
        QVERIFY(QTest::qWaitForWindowActive(&o.w));
        Outfrm &w = o.w;
        QCOMPARE(w.ListView1->topLevelItemCount(), 2);
        QCOMPARE(w.ListView1->topLevelItem(0)->text(1), QStringLiteral("K1BB"));
        // A click on a row shows the record buttons; Delete acts on that row.
        QTreeWidgetItem *row = w.ListView1->topLevelItem(1);
        // Clicking row 1, which holds K1AA, shows the edit and delete buttons.
        QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, w.ListView1->visualItemRect(row).center());
        QVERIFY(w.cmdEdit->isVisible() && w.cmdDelete->isVisible());
        // A Yes is queued to answer the confirmation that Delete asks for.
        o.station.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w.cmdDelete->click();
        // Only K1BB is left, and the record buttons are hidden again.
        QCOMPARE(o.station.session->log.LogCount(), 1);
        QCOMPARE(o.station.session->log.record(1).LogCall(), QStringLiteral("K1BB"));
        QVERIFY(!w.cmdEdit->isVisible());
        // The list button shows all contacts.
        w.cmdList->click();
        // After the click the list button's caption reads "All".
        QCOMPARE(w.cmdList->text(), QStringLiteral("All"));
    }
};

// Makes a main that creates the application and runs each private slot in turn.
QTEST_MAIN(TestEntryWidgets)
#include "tst_entry_widgets.moc"
