// Warnings and help while a contact is typed: the partial-call line, the
// check of the call's start, the previous-contact check with its prefills,
// the county and country completion, and the recent-contacts list with its
// record commands.

#include "fixture.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// Collects the first cell of each contact row, which these tests use for the record number. For
// example, the row {"25", "K1AA", ...} gives "25". value(0) yields an empty string for an empty
// row instead of failing.
QStringList firstColumn(const LogWindowCore &c)
{
    QStringList out;
    for (const QStringList &row : c.view.contactRows)
        out << row.value(0);
    return out;
}

// Contacts on 40 m: three phone contacts of K1 calls, one CW, one on 20 m.
const std::vector<Qso> Partials = {
    {"K1AB", "KM", "Ashbury", "PH", "40", "2026/09/12", "18:00:00", "Brannock"},
    {"K1ABC", "KM", "Bellhaven", "PH", "40", "2026/09/12", "18:01:00", "Brannock"},
    {"K1XY", "OH", "", "PH", "40", "2026/09/12", "18:02:00", "Brannock"},
    {"K1AZ", "KM", "Ashbury", "CW", "40", "2026/09/12", "18:03:00", "Brannock"},
    {"K1AQ", "KM", "Ashbury", "PH", "20", "2026/09/12", "18:04:00", "Brannock"},
    {"K1AR", "KM", "Ashbury", "PH", "40", "2026/09/12", "18:05:00", "Ashbury"},
};

// A loaded station set to one mode and band, with the cursor in the call field. Its beep counter
// is zeroed last, so each test counts only the beeps its own keys cause, not those from loading or
// the focus move.
struct OnBand : OnAirStation {
    // The defaults, phone on 40 m, match most of Partials, so the rows on 20 m and in CW are the
    // ones that get filtered out.
    OnBand(bool inState, const std::vector<Qso> &log, const char *mode = "PH", const char *band = "40")
        : OnAirStation(inState, log)
    {
        session->station().CurrentMode = QString::fromLatin1(mode);
        session->station().CurrentBand = QString::fromLatin1(band);
        core->moveFocus(EntryField::txtCall);
        // This runs after moveFocus so that any beep raised by entering the call field is not
        // counted.
        dialogs.beeps = 0;
    }
};
} // namespace

// Each slot builds its own station, so no log, focus or counter carries over from one test to the
// next.
class TestTypeahead : public QObject {
    Q_OBJECT
private slots:
    // Worked example for "K1A" out of state: K1AB, K1ABC and K1AR match. K1AZ (CW), K1AQ (20 m)
    // and K1XY (no match) are left out. Latest first, each call followed by a space, this gives
    // "K1AR K1ABC K1AB ". lblDialog holds a single space when there is nothing to say.
    void partialCallLine_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("dialog");
        // The latest match first; other bands and modes are not listed.
        QTest::newRow("out, K1A") << false << "K1A" << "K1AR K1ABC K1AB " << " ";
        // At "K1AB" K1AR stops matching, and the exact match K1AB raises the warning text.
        QTest::newRow("out, fourth key warns") << false << "K1AB" << "K1ABC K1AB " << "Possible Duplicate!";
        QTest::newRow("out, no match") << false << "K1AC" << "" << " ";
        // Lower-case keys match the upper-case calls in the log, so the result is the same as for
        // "K1AB".
        QTest::newRow("out, lower case typed") << false << "k1ab" << "K1ABC K1AB " << "Possible Duplicate!";
        // In state, only contacts made from the county sent now.
        QTest::newRow("in, other county sent left out") << true << "K1A" << "K1ABC K1AB " << " ";
        // After the backspace only "K1" remains; it matches every call, yet the line is emptied.
        QTest::newRow("backspace empties the line") << false << "K1A\b" << "" << " ";
    }
    void partialCallLine()
    {
        QFETCH(bool, inState);
        QFETCH(QString, keys);
        QFETCH(QString, line);
        QFETCH(QString, dialog);
        OnBand s(inState, Partials);
        type(*s.core, keys);
        QCOMPARE(s.core->view.lblDupe, line);
        // The teal colour follows whether the line has text, so an emptied line also loses its
        // colour.
        QCOMPARE(s.core->view.dupeLineTeal, !line.isEmpty());
        QCOMPARE(s.core->view.lblDialog, dialog);
    }

    // Forty calls W9A100 to W9A139, each seven characters with its trailing space. Fourteen make
    // 98 characters and fifteen make 105, so the line stops at 105, once it is past 100. The upper
    // bound of 108 allows at most one entry beyond the 100 mark.
    void partialCallLineStopsPastAHundredCharacters()
    {
        std::vector<Qso> many;
        std::vector<std::string> calls;
        for (int i = 0; i < 40; ++i)
            calls.push_back("W9A" + std::to_string(100 + i));
        for (const std::string &c : calls)
            many.push_back({c.c_str(), "", "Ashbury", "PH", "40"});
        OnBand s(false, many);
        type(*s.core, QStringLiteral("W9A"));
        const QString line = s.core->view.lblDupe;
        QVERIFY(line.size() > 100 && line.size() <= 108);
        // The earliest contacts are found first and end up at the line's end.
        QVERIFY(line.endsWith(QStringLiteral("W9A100 ")));
    }

    // A complaint comes only when neither the second nor the third character is a digit. "QA/"
    // passes, so a slash in third place is not treated like a letter.
    void callStartCheck_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("complaint");
        QTest::newRow("Q1A") << "Q1A" << false;
        QTest::newRow("QA1") << "QA1" << false;
        QTest::newRow("QA/") << "QA/" << false;
        QTest::newRow("QAB") << "QAB" << true;
    }
    void callStartCheck()
    {
        QFETCH(QString, keys);
        QFETCH(bool, complaint);
        OnBand s(false, {});
        type(*s.core, keys);
        QCOMPARE(s.core->view.lblDialog, complaint ? QStringLiteral("The second or third character is not numeric!")
                                                   : QStringLiteral(" "));
        // The complaint beeps once; the accepted starts stay silent.
        QCOMPARE(s.dialogs.beeps, complaint ? 1 : 0);
    }

    // The first click turns the partial line off. "K1AB", which otherwise lists two calls and
    // warns, then shows nothing. The second click turns it back on and returns the cursor to the
    // call field.
    void partialDupesButton()
    {
        OnBand s(false, Partials);
        LogWindowCore &c = *s.core;
        c.cmdDup_Click();
        QCOMPARE(c.view.cmdDup, QStringLiteral("Off"));
        type(c, QStringLiteral("K1AB"));
        QVERIFY(c.view.lblDupe.isEmpty());
        QCOMPARE(c.view.lblDialog, QStringLiteral(" "));
        c.cmdDup_Click();
        QCOMPARE(c.view.cmdDup, QStringLiteral("On"));
        QCOMPARE(c.focus(), EntryField::txtCall);
    }

    // The station works phone on 40 m. Record 1 is CW, and records 2 and 3 are phone on 40 m. K1ZZ
    // is a different call, so it only shows in the recent list.
    void previousContactOutOfState()
    {
        const std::vector<Qso> log = {
            {"K1AA", "", "Bellhaven", "CW", "40", "2026/09/12", "18:00:00"},
            {"K1AA", "", "Ashbury", "PH", "40", "2026/09/12", "18:10:00"},
            {"K1AA", "", "Blackwater", "PH", "40", "2026/09/12", "18:20:00"},
            {"K1ZZ", "", "Brannock", "PH", "40", "2026/09/12", "18:30:00"},
        };
        // Without the listing: the first same-band, same-mode contact warns once.
        {
            // The warning names record 2, the first match. Record 3 matches as well, yet beeps
            // stays at 1.
            OnBand s(false, log);
            LogWindowCore &c = *s.core;
            c.setText(EntryField::txtCall, QStringLiteral("K1AA"));
            c.moveFocus(EntryField::txtRSTR);
            QCOMPARE(c.view.lblDialog,
                     QStringLiteral("Duplicate Unless Rover!  K1AA  2026/09/12  18:10:00   Rec#  2"));
            QVERIFY(c.view.dialogDupe);
            QCOMPARE(s.dialogs.beeps, 1);
            // The county of the earliest contact is offered, selected.
            QCOMPARE(c.text(EntryField::txtSec), QStringLiteral("Bellhaven"));
            // The selection of 9 covers all of "Bellhaven", so typing over it replaces the
            // prefill. Bellhaven comes from record 1 even though that contact was CW.
            QCOMPARE(c.view.field(EntryField::txtSec).selLength, 9);
            QCOMPARE(c.text(EntryField::txtRSTR), QStringLiteral("59"));
            QCOMPARE(c.text(EntryField::txtRSTS), QStringLiteral("59"));
        }
        // With the listing: every contact of the call is listed, and each
        // same-band, same-mode one warns again.
        {
            // "PH" equals the default and is passed only to state the mode this case depends on.
            OnBand s(false, log, "PH");
            LogWindowCore &c = *s.core;
            c.mnuListPrevious_Click();
            c.setText(EntryField::txtCall, QStringLiteral("K1AA"));
            c.moveFocus(EntryField::txtRSTR);
            // The listing shows the records of the call in record order, including the CW one.
            QCOMPARE(firstColumn(c), (QStringList{"1", "2", "3"}));
            QCOMPARE(c.view.lblDialog,
                     QStringLiteral("Duplicate Unless Rover!  K1AA  2026/09/12  18:20:00   Rec#  3"));
            // Records 2 and 3 each warn and beep, and the dialog is left showing the last of them,
            // record 3 at 18:20.
            QCOMPARE(s.dialogs.beeps, 2);
            // Back in the empty call field the recent contacts return.
            c.ClearEntry();
            c.moveFocus(EntryField::txtRSTR);
            c.moveFocus(EntryField::txtCall);
            // Leaving the call field and coming back to it empty brings back the recent list,
            // newest first, with K1ZZ's record 4 on top.
            QCOMPARE(firstColumn(c), (QStringList{"4", "3", "2", "1"}));
        }
    }

    // KM is the party state of the in-state station, as countryField shows. K1KM is a KM station,
    // and W8OH is an OH station.
    void previousContactInState()
    {
        const std::vector<Qso> log = {
            {"K1KM", "KM", "Ashbury", "PH", "40", "2026/09/12", "18:00:00", "Ashbury"},
            {"K1KM", "KM", "Bellhaven", "PH", "40", "2026/09/12", "18:05:00", "Brannock"},
            {"W8OH", "OH", "", "PH", "40", "2026/09/12", "18:10:00", "Brannock"},
        };
        // A party-state station: the warning needs the same county sent.
        {
            OnBand s(true, log);
            LogWindowCore &c = *s.core;
            c.setText(EntryField::txtCall, QStringLiteral("K1KM"));
            c.moveFocus(EntryField::txtRSTR);
            // Record 2 is named because it, unlike record 1, was logged with Brannock sent. This
            // warning has its own wording, and its date drops the year.
            QCOMPARE(c.view.lblDialog, QStringLiteral("Dupe if not rover!  K1KM  09/12  18:05:00   Rec#  2"));
            QCOMPARE(c.text(EntryField::txtCntry), QStringLiteral("KM"));
            QCOMPARE(c.text(EntryField::txtSec), QStringLiteral("Ashbury"));
            // For the party-state call the warning only informs: dupeFound stays 0 and the entry
            // line is kept.
            QCOMPARE(c.dupeFound(), quint8(0));
        }
        // Another station on the same band, mode and county sent: the binding
        // dupe test runs at once and empties the line.
        {
            OnBand s(true, log);
            LogWindowCore &c = *s.core;
            c.setText(EntryField::txtCall, QStringLiteral("W8OH"));
            c.moveFocus(EntryField::txtRSTR);
            // For W8OH the binding dupe test reports record 3, sets dupeFound to 1, empties the
            // entry and returns the cursor to the call field.
            QCOMPARE(c.view.lblDialog, QStringLiteral("Duplicate W8OH 09/12 18:10:00  Rec#  3"));
            QCOMPARE(c.dupeFound(), quint8(1));
            QVERIFY(lineEmpty(c));
            QCOMPARE(c.focus(), EntryField::txtCall);
        }
    }

    void earlierContactsStateWinsOverTheProvinceTable()
    {
        // The earlier VE3OLD contact was on 80 m CW, while the station now works phone on 40 m.
        OnBand s(true, {{"VE3OLD", "QC", "", "CW", "80"}});
        LogWindowCore &c = *s.core;
        c.setText(EntryField::txtCall, QStringLiteral("VE3OLD"));
        c.moveFocus(EntryField::txtRSTR);
        QCOMPARE(c.text(EntryField::txtCntry), QStringLiteral("QC"));
        // Even so, its country QC is prefilled and fully selected (2 characters), so typing
        // replaces it.
        QCOMPARE(c.view.field(EntryField::txtCntry).selLength, 2);
    }

    // The expected selStart is where the typed part ends, and the completed tail after it is
    // selected. For example, "bi" gives "Birch Hollow" with the selection starting at 2.
    void countyCompletion_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<EntryField>("focus");
        // Bellhaven, Birch Hollow, Blackwater, Brannock begin with B: the
        // highest row wins.
        QTest::newRow("lower-case first letter") << "b" << "Brannock" << 1 << EntryField::txtSec;
        QTest::newRow("next letter another county") << "bi" << "Birch Hollow" << 2 << EntryField::txtSec;
        // The space accepts the completion and moves on to the report sent. The selStart of 10 is
        // not checked, because the focus has left the county field.
        QTest::newRow("space accepts") << "bl " << "Blackwater" << 10 << EntryField::txtRSTS;
        // The tail " Hollow" begins with a space, so this space is taken as typed text and not as
        // acceptance; the selection now starts at 6.
        QTest::newRow("space before a tail with a space") << "birch " << "Birch Hollow" << 6 << EntryField::txtSec;
        QTest::newRow("after the space, capital") << "birch h" << "Birch Hollow" << 7 << EntryField::txtSec;
        // With no county starting with "q", the letter is kept, capitalised, with nothing selected
        // after it.
        QTest::newRow("no county") << "q" << "Q" << 1 << EntryField::txtSec;
        // The backspace removes only the selected tail "ackwater" and leaves the typed "Bl".
        QTest::newRow("backspace takes the tail") << "bl\b" << "Bl" << 2 << EntryField::txtSec;
    }
    void countyCompletion()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(EntryField, focus);
        OnBand s(false, {});
        LogWindowCore &c = *s.core;
        c.moveFocus(EntryField::txtSec);
        type(c, keys);
        QCOMPARE(c.text(EntryField::txtSec), text);
        // selStart is checked only while the county field still has the focus.
        if (focus == EntryField::txtSec)
            QCOMPARE(c.view.field(EntryField::txtSec).selStart, selStart);
        QCOMPARE(c.focus(), focus);
    }

    void countyBackspaceAtTheStartEmpties()
    {
        OnBand s(false, {});
        LogWindowCore &c = *s.core;
        c.moveFocus(EntryField::txtSec);
        c.setText(EntryField::txtSec, QStringLiteral("Ashbury"));
        // This puts the caret at the start of the field before the key is sent.
        c.fieldCaretMoved(EntryField::txtSec, 0, 0);
        type(c, QStringLiteral("\b"));
        // With the caret at the start, backspace empties the whole county rather than doing
        // nothing.
        QCOMPARE(c.text(EntryField::txtSec), QString());
    }

    void countyDigitBecomesTheReportSent()
    {
        OnBand s(false, {});
        LogWindowCore &c = *s.core;
        c.setText(EntryField::txtRSTS, QStringLiteral("59"));
        c.moveFocus(EntryField::txtSec);
        // "ash" completes to Ashbury. The digit 4 does not enter the county but replaces the
        // report sent "59" and moves the cursor there.
        type(c, QStringLiteral("ash4"));
        QCOMPARE(c.text(EntryField::txtSec), QStringLiteral("Ashbury"));
        QCOMPARE(c.text(EntryField::txtRSTS), QStringLiteral("4"));
        QCOMPARE(c.focus(), EntryField::txtRSTS);
        // pendingKeyField is back to 0, so nothing is left waiting after the digit has moved
        // fields.
        QCOMPARE(c.pendingKeyField(), quint8(0));
    }

    void letterFromTheReportReceivedStartsTheCounty()
    {
        OnBand s(false, {});
        LogWindowCore &c = *s.core;
        c.moveFocus(EntryField::txtRSTR);
        // "59" fills the report received. The letter "b" jumps to the county field and starts the
        // completion there, so "bl" reaches Blackwater.
        type(c, QStringLiteral("59bl"));
        QCOMPARE(c.text(EntryField::txtRSTR), QStringLiteral("59"));
        QCOMPARE(c.text(EntryField::txtSec), QStringLiteral("Blackwater"));
        QCOMPARE(c.focus(), EntryField::txtSec);
    }

    void countryField()
    {
        OnBand s(true, {});
        LogWindowCore &c = *s.core;
        // Two countries with their continents, "EU" for both. The two numbers are not used by
        // these checks.
        s.session->countries.rows = {{"DL", "Germany", "EU", -10, 51}, {"G", "England", "EU", 0, 52}};
        // Entering the empty field offers the party state, selected.
        c.moveFocus(EntryField::txtCntry);
        // The empty country field is prefilled with the party state KM, fully selected (2
        // characters).
        QCOMPARE(c.text(EntryField::txtCntry), QStringLiteral("KM"));
        QCOMPARE(c.view.field(EntryField::txtCntry).selLength, 2);
        // Two letters are capitals; the third lowers the second and completes.
        type(c, QStringLiteral("ge"));
        // After two letters, "GE" stays in capitals and is not completed.
        QCOMPARE(c.text(EntryField::txtCntry), QStringLiteral("GE"));
        type(c, QStringLiteral("r"));
        QCOMPARE(c.text(EntryField::txtCntry), QStringLiteral("Germany"));
        // The third letter gives "Ger" typed and "many" selected. Label19 shows the continent of
        // the matching row.
        QCOMPARE(c.view.field(EntryField::txtCntry).selStart, 3);
        QCOMPARE(c.view.Label19, QStringLiteral("EU"));
        // Space moves on; the county field is only for the party state.
        type(c, QStringLiteral(" "));
        QCOMPARE(c.focus(), EntryField::txtRSTS);
        // Germany is not the party state, so the space skips the county field and leaves its
        // heading disabled.
        QVERIFY(!c.view.countyHeadingEnabled);
    }

    void partyStateEnablesTheCounty()
    {
        OnBand s(true, {});
        LogWindowCore &c = *s.core;
        // At this voice level the moves are announced; services.prompts records each announcement
        // in order.
        s.session->prefs.VoiceNavLevel = 2;
        c.moveFocus(EntryField::txtCntry);
        // The space accepts the prefilled KM, the party state, so the cursor goes to the county
        // field.
        type(c, QStringLiteral(" "));
        QCOMPARE(c.focus(), EntryField::txtSec);
        QVERIFY(c.view.countyHeadingEnabled);
        QCOMPARE(s.services.prompts, (QStringList{"SPC", "County"}));
    }

    void countySentReachesTheCwWildcard()
    {
        OnBand s(true, {});
        s.session->station().OwnCounty = QStringLiteral("Birch Hollow");
        s.core->beginLoad();
        // beginLoad passes the county sent to the keyer in capitals, the form the CW messages use.
        QCOMPARE(s.core->keyerSnapshot().countySent, QStringLiteral("BIRCH HOLLOW"));
    }

    // 25 identical contacts: the default list shows only the newest 20, numbered 25 down to 6.
    void recentContacts()
    {
        std::vector<Qso> log;
        for (int i = 1; i <= 25; ++i)
            log.push_back({"K1AA", "", "Ashbury", "PH", "40", "2026/09/12", "18:05:33"});
        OnBand s(false, log);
        LogWindowCore &c = *s.core;
        QStringList last20;
        for (int i = 25; i >= 6; --i)
            last20 << QString::number(i);
        QCOMPARE(firstColumn(c), last20);
        QCOMPARE(c.view.contactRows.front(),
                 (QStringList{"25", "K1AA", "59", "Ashbury", "59", "09/12 18:05", "PH", "40"}));
        c.cmdList_Click();
        QCOMPARE(c.view.cmdList, QStringLiteral("All"));
        // The "All" state shows every record, 25 here.
        QCOMPARE(int(c.view.contactRows.size()), 25);
        // Sorting by the record number sorts the texts: 10 before 9.
        c.ListView1_ColumnClick(0);
        QCOMPARE(firstColumn(c).mid(0, 3), (QStringList{"1", "10", "11"}));
        c.cmdList_Click();
        // Toggling back restores both the caption and the newest-first order of 20, undoing the
        // text sort.
        QCOMPARE(c.view.cmdList, QStringLiteral("Last 20"));
        QCOMPARE(firstColumn(c), last20);
    }

    void roverListHasTheCountySent()
    {
        OnAirStation plain(true, {{"K1AA", "KM", "Ashbury", "PH", "40", "2026/09/12", "18:00:00", "Brannock"}});
        // An in-state station that is not a rover has 9 columns per row.
        QCOMPARE(plain.core->view.contactRows.front().size(), 9);
        Station rover(LogWindowVariant::InState);
        rover.session->prefs.IsRover = 1;
        rover.writeLog({{"K1AA", "KM", "Ashbury", "PH", "40", "2026/09/12", "18:00:00", "Brannock"}});
        rover.load();
        // For a rover, a tenth column (index 9) holds the county sent with each contact.
        QCOMPARE(rover.core->view.contactRows.front().value(9), QStringLiteral("Brannock"));
    }

    void recordButtons()
    {
        OnBand empty(false, {});
        // With no records, a click and a right click on the list neither show the edit buttons nor
        // open any window.
        empty.core->ListView1_Click(0);
        QVERIFY(!empty.core->view.editButtonsVisible);
        empty.core->ListView1_MouseUp(Qt::RightButton, 0);
        QVERIFY(empty.services.shown.empty());

        OnBand s(false, {{"K1AA", "", "Ashbury", "PH", "40"}, {"K1BB", "", "Bellhaven", "PH", "40"}});
        LogWindowCore &c = *s.core;
        // Selecting a row shows the edit buttons, and leaving the call field and coming back hides
        // them again.
        c.ListView1_Click(2);
        QVERIFY(c.view.editButtonsVisible);
        c.moveFocus(EntryField::txtRSTR);
        c.moveFocus(EntryField::txtCall);
        QVERIFY(!c.view.editButtonsVisible);
    }

    void deleteAsksFirst()
    {
        const std::vector<Qso> log = {{"K1AA", "", "Ashbury", "PH", "40"}, {"K1BB", "", "Bellhaven", "PH", "40"},
                                      {"K1CC", "", "Brannock", "PH", "40"}};
        OnBand s(false, log);
        LogWindowCore &c = *s.core;
        const QByteArray before = s.logFile();
        c.ListView1_Click(2);
        s.dialogs.answers.push_back(Dialogs::Answer::No);
        // The "No" answer is queued before the click, so the question gets it; the record stays
        // and the buttons hide.
        c.cmdDelete_Click();
        QCOMPARE(s.dialogs.shown.back().text, QStringLiteral("Are you sure?"));
        QCOMPARE(s.dialogs.shown.back().title, QStringLiteral("Are you sure?"));
        QVERIFY(!c.view.editButtonsVisible);
        QCOMPARE(s.logFile(), before);

        c.ListView1_Click(2);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        c.cmdDelete_Click();
        // The second record, K1BB, is removed. The file keeps K1AA and K1CC, the count drops to 2,
        // and the list is renumbered 2, 1.
        QCOMPARE(s.logFile(), logText({log[0], log[2]}));
        QCOMPARE(s.session->log.LogCount(), 2);
        QCOMPARE(c.view.lblTotCon, QStringLiteral("2"));
        QCOMPARE(firstColumn(c), (QStringList{"2", "1"}));
    }

    void editRewritesAndReloads()
    {
        OnBand s(true, {{"K1AA", "KM", "Ashbury", "PH", "40"}, {"K1BB", "OH", "", "PH", "40"}});
        LogWindowCore &c = *s.core;
        // Nothing selected: nothing is edited.
        c.cmdEdit_Click();
        QVERIFY(s.services.shown.empty());
        c.ListView1_Click(1);
        // The editor changes the record in memory; the window writes it out.
        s.session->log.record(1).setLogCounty(QStringLiteral("Blackwater"));
        c.cmdEdit_Click();
        QCOMPARE(s.services.shown, std::vector<ToolWindow>{ToolWindow::DEEditInfrm});
        QCOMPARE(c.editIndex(), 1.0);
        // Each line of the file starts with the call, the reports received and sent, the country
        // and the county, all in quotes.
        QVERIFY(s.logFile().startsWith("\"K1AA\",\"59\",\"59\",\"KM\",\"Blackwater\""));
        // The reload recounts the worked counties from the file, so Ashbury, no longer logged,
        // disappears.
        QCOMPARE(c.view.workedCounties, QStringList{QStringLiteral("Blackwater")});
        QVERIFY(!c.view.editButtonsVisible);
    }
};

// These tests drive LogWindowCore with no widgets, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestTypeahead)
#include "tst_typeahead.moc"
