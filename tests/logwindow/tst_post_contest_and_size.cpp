// Post-contest entry and the window's size settings: the date and time
// fields (menu toggle, focus fill, key rules, a late contact typed through
// the real widgets), the "Form Size" and "Taskbar" commands, the right click
// on the contact list and the close refused while CW is being sent.

#include "window_fixture.h"
#include "logwindow/ui/infrm.h"
#include "logwindow/ui/outfrm.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// Reads the preferences back from the prefs file into a fresh QsoPrefs. A check against it proves
// the value was written to disk, not only changed in session->prefs.
QsoPrefs savedPrefs(const Session &session)
{
    QsoPrefs p;
    session.prefsFile.LoadQsoPrefs(p);
    return p;
}

// Builds a station and a window on it, logged on and ready. The station's flag is true for Infrm
// and false for Outfrm. station is declared before w, so it is constructed first and w can take
// its session and services by reference.
template <class Window> struct Loaded {
    OnAirStation station;
    Window w;
    explicit Loaded(quint8 percent = 100, const std::vector<Qso> &log = {})
        : station(std::is_same_v<Window, Infrm>, log), w(*station.session, &station.services)
    {
        // Set before Form_Load, which lays the form out from this share of the screen;
        // zeroPercentFallsBackToFullScreen shows Form_Load can also rewrite it.
        station.session->prefs.FormSizePercent = percent;
        // A Yes is queued for any question that load or log-on asks. The record of shown dialogs
        // is then cleared, so each test sees only the dialogs its own steps raise.
        station.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w.Form_Load();
        w.core.cmdLogOn_Click();
        station.dialogs.shown.clear();
    }
};

// Press and release go to the viewport, where QTreeWidget takes its mouse events. The button is a
// parameter, so the same helper also makes the left click.
void rightClick(QTreeWidget *list, Qt::MouseButton button, const QPoint &at)
{
    QTest::mousePress(list->viewport(), button, Qt::NoModifier, at);
    QTest::mouseRelease(list->viewport(), button, Qt::NoModifier, at);
}

} // namespace

class TestPostContestAndSize : public QObject {
    Q_OBJECT
private slots:
    // ------------------------------------------------------- post-contest

    void menuShowsAndHidesTheFields()
    {
        Loaded<Outfrm> l;
        Outfrm &w = l.w;
        // The two post-contest fields and their labels start hidden, with the menu item unchecked.
        const QList<QWidget *> fields{w.lblPostConTime, w.txtPostConTime, w.lblPostConDate, w.txtPostConDate};
        for (QWidget *c : fields)
            QVERIFY(c->isHidden());
        QVERIFY(!w.mnuPostContest->isChecked());

        // Each trigger flips the core's visibility flag, the menu check mark and all four widgets
        // together.
        w.mnuPostContest->trigger();
        QVERIFY(w.core.postContestVisible());
        QVERIFY(w.mnuPostContest->isChecked());
        for (QWidget *c : fields)
            QVERIFY(!c->isHidden());
        // Text is set while the fields are shown, to see whether hiding them clears it.
        w.core.setText(EntryField::txtPostConDate, QStringLiteral("2026/09/13"));

        w.mnuPostContest->trigger();
        QVERIFY(!w.core.postContestVisible());
        QVERIFY(!w.mnuPostContest->isChecked());
        for (QWidget *c : fields)
            QVERIFY(c->isHidden());
        // The text waits for the next time the fields are shown.
        w.mnuPostContest->trigger();
        QCOMPARE(w.txtPostConDate->text(), QStringLiteral("2026/09/13"));
    }

    void focusFillsTheDateAndSelects()
    {
        OnAirStation s(true);
        LogWindowCore &c = *s.core;
        c.mnuPostContest_Click();
        s.clock.local = QDateTime(QDate(2026, 9, 14), QTime(23, 30), Qt::UTC); // UTC is the next day already
        // The date field is empty, so focus fills it from the clock as yyyy/MM/dd and selects all
        // 10 characters, letting the first typed key replace it.
        c.moveFocus(EntryField::txtPostConDate);
        QCOMPARE(c.text(EntryField::txtPostConDate), QStringLiteral("2026/09/14"));
        QCOMPARE(c.view.field(EntryField::txtPostConDate).selLength, 10);

        c.setText(EntryField::txtPostConTime, QStringLiteral("1430"));
        // The time field is not filled, but its text, here 4 characters, is selected whole on
        // focus.
        c.moveFocus(EntryField::txtPostConTime);
        QCOMPARE(c.view.field(EntryField::txtPostConTime).selStart, 0);
        QCOMPARE(c.view.field(EntryField::txtPostConTime).selLength, 4);

        // A date already typed stays as it is, and nothing is selected.
        c.setText(EntryField::txtPostConDate, QStringLiteral("2026/09/1"));
        c.moveFocus(EntryField::txtPostConDate);
        QCOMPARE(c.text(EntryField::txtPostConDate), QStringLiteral("2026/09/1"));
        QCOMPARE(c.view.field(EntryField::txtPostConDate).selLength, 0);
    }

    // Each row types its keys one by one into an emptied field. The date field keeps digits and
    // '/', so "2a0-2:6.x/9" keeps 2, 0, 2, 6, '/', 9 and reads "2026/9", and "2027\b6" loses the 7
    // to the backspace and ends as "2026". The time field keeps digits and ':' up to five
    // characters, so "143012" stops at "14301".
    void keyRules_data()
    {
        QTest::addColumn<bool>("dateField");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("date: digits and slashes") << true << "2026/09/13" << "2026/09/13";
        QTest::newRow("date: letters, minus, colon, point dropped") << true << "2a0-2:6.x/9" << "2026/9";
        QTest::newRow("date: backspace") << true << "2027\b6" << "2026";
        QTest::newRow("time: digits and colon") << false << "14:30" << "14:30";
        QTest::newRow("time: slash, letters and point dropped") << false << "1/4a.:3-0" << "14:30";
        QTest::newRow("time: at most five characters") << false << "143012" << "14301";
    }
    void keyRules()
    {
        QFETCH(bool, dateField);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        c.mnuPostContest_Click();
        const EntryField field = dateField ? EntryField::txtPostConDate : EntryField::txtPostConTime;
        c.moveFocus(field);
        // The field is emptied after the focus move, because moving focus into an empty date field
        // fills it with the clock's date.
        c.setText(field, QString());
        for (QChar k : typed)
            c.keyPress(field, k == u'\b' ? 8 : k.unicode());
        QCOMPARE(c.text(field), text);
        // No key in these rows commits a contact, so the log stays empty.
        QCOMPARE(s.session->log.LogCount(), 0);
    }

    void spaceMovesOnAndEnterCommits()
    {
        OnAirStation s(false);
        LogWindowCore &c = *s.core;
        c.mnuPostContest_Click();
        c.moveFocus(EntryField::txtPostConTime);
        // Space in the time field moves on to the date field without being typed. Space in the
        // date field then moves on to the call field.
        c.keyPress(EntryField::txtPostConTime, ' ');
        QCOMPARE(c.focus(), EntryField::txtPostConDate);
        QCOMPARE(c.text(EntryField::txtPostConTime), QString());
        c.keyPress(EntryField::txtPostConDate, ' ');
        QCOMPARE(c.focus(), EntryField::txtCall);
        QVERIFY(!c.text(EntryField::txtPostConDate).contains(u' '));

        fill(c, {"K1ABC", "59", "", "Ashbury", "59"});
        c.setText(EntryField::txtPostConDate, QStringLiteral("2026/09/13"));
        // Three digits with no colon; the commit stores them as "09:30".
        c.setText(EntryField::txtPostConTime, QStringLiteral("930"));
        c.moveFocus(EntryField::txtPostConTime);
        // Enter (13) in the time field commits the contact with the post-contest date and time.
        c.keyPress(EntryField::txtPostConTime, 13);
        QCOMPARE(s.session->log.LogCount(), 1);
        QCOMPARE(s.session->log.record(1).LogTime(), QStringLiteral("09:30"));
    }

    // A late contact typed through the real widgets: the time typed as
    // digits becomes hh:mm, the fields keep the date and time afterwards.
    void lateContactThroughTheWindow()
    {
        Loaded<Infrm> l;
        Infrm &w = l.w;
        w.show();
        w.activateWindow();
        // typeKeys sends real key events to the focused widget, which needs the window to be
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.mnuPostContest->trigger();
        w.txtPostConDate->setFocus();
        // Focus filled in the clock's date and selected it, so the typed date below replaces it
        // instead of being appended.
        QCOMPARE(w.txtPostConDate->text(), QStringLiteral("2026/09/12"));
        QCOMPARE(w.txtPostConDate->selectedText(), QStringLiteral("2026/09/12"));
        // The trailing space leaves the date field for the call field.
        typeKeys(QStringLiteral("2026/09/13 "));
        QCOMPARE(w.txtPostConDate->text(), QStringLiteral("2026/09/13"));
        QCOMPARE(QApplication::focusWidget(), w.txtCall);
        typeKeys(QStringLiteral("w1aw 59 oh"));
        w.txtPostConTime->setFocus();
        // The 'x' is dropped by the time field's key rule, leaving "9:30", and the carriage return
        // commits.
        typeKeys(QStringLiteral("x9:30\r"));

        QCOMPARE(l.station.session->log.LogCount(), 1);
        const ContactRecord &r = l.station.session->log.record(1);
        QCOMPARE(r.LogCall(), QStringLiteral("W1AW"));
        QCOMPARE(r.LogDate(), QStringLiteral("2026/09/13"));
        QCOMPARE(r.LogTime(), QStringLiteral("09:30"));
        // The log file line holds the date and time as quoted, comma-separated values.
        QVERIFY(l.station.logFile().contains("\"2026/09/13\",\"09:30\""));
        // After the commit the time field shows the stored form and the date stays for the next
        // late contact, while the call field is emptied.
        QCOMPARE(w.txtPostConTime->text(), QStringLiteral("09:30"));
        QCOMPARE(w.txtPostConDate->text(), QStringLiteral("2026/09/13"));
        QVERIFY(w.txtCall->text().isEmpty());
    }

    // --------------------------------------------------------- form size

    void formSize_data()
    {
        // The answer is clamped to 30..100 after rounding half to even: 74.5 gives 74, 75.5 gives
        // 76, 150 gives 100, and -5 and 10 give 30. Blanks around the number are ignored. An empty
        // answer, letters or a decimal comma are refused.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("stored"); // -1: refused, the value stays
        QTest::newRow("150 is 100") << "150" << 100;
        QTest::newRow("10 is 30") << "10" << 30;
        QTest::newRow("74.5 rounds to even") << "74.5" << 74;
        QTest::newRow("75.5 rounds to even") << "75.5" << 76;
        QTest::newRow("blanks around") << " 90 " << 90;
        QTest::newRow("negative") << "-5" << 30;
        QTest::newRow("empty or Cancel") << "" << -1;
        QTest::newRow("letters") << "ninety" << -1;
        QTest::newRow("decimal comma") << "90,5" << -1;
    }
    void formSize()
    {
        QFETCH(QString, answer);
        QFETCH(int, stored);
        OnAirStation s(false);
        // 85 is both the value a refusal must leave alone and the default the input box offers.
        s.session->prefs.FormSizePercent = 85;
        s.dialogs.shown.clear();
        // The fake dialogs answer the input box with this text.
        s.dialogs.inputs = {answer};
        s.core->mnuFormSize_Click();

        QCOMPARE(s.dialogs.shown.at(0).text,
                 QStringLiteral("Enter the % of the screen you would like the form to cover.  Try between 90 and 100 "
                                "for best results.  Values below 75 do not display well."));
        QCOMPARE(s.dialogs.shown.at(0).title, QStringLiteral("Please enter screen percentage."));
        QCOMPARE(s.dialogs.lastDefault, QStringLiteral("85"));
        // There are exactly two dialogs every time: the prompt, then either the refusal or the
        // restart notice.
        QCOMPARE(s.dialogs.shown.size(), size_t(2));
        if (stored < 0) {
            QCOMPARE(s.dialogs.shown.at(1).text, QStringLiteral("Please enter only numeric values."));
            QCOMPARE(s.dialogs.shown.at(1).title, QStringLiteral("Numeric Values Required"));
            QCOMPARE(s.session->prefs.FormSizePercent, quint8(85));
            // A refused answer writes nothing, so the prefs file does not even exist.
            QVERIFY(!QFile::exists(s.session->prefsFile.path()));
            return;
        }
        QCOMPARE(s.dialogs.shown.at(1).text,
                 QStringLiteral("This program must be closed and restarted for this setting to take effect."));
        QCOMPARE(s.dialogs.shown.at(1).title,
                 QStringLiteral("For this setting to take effect please restart this program."));
        QCOMPARE(s.session->prefs.FormSizePercent, quint8(stored));
        // The accepted value is saved to the prefs file, not only held in memory.
        QCOMPARE(savedPrefs(*s.session).FormSizePercent, quint8(stored));
    }

    void taskbarToggleAtFullSize()
    {
        Loaded<Outfrm> l;
        Outfrm &w = l.w;
        const QScreen *screen = w.screen();
        QVERIFY(!w.mnuTaskbar->isChecked());
        // At 100 % with the option off, the window covers the whole screen from its top-left
        // corner.
        QCOMPARE(w.pos(), screen->geometry().topLeft());
        QCOMPARE(w.size(), screen->geometry().size());

        w.mnuTaskbar->trigger();
        // Toggling on stores 1 and saves it at once.
        QCOMPARE(l.station.session->prefs.TaskbarOption, quint8(1));
        QCOMPARE(savedPrefs(*l.station.session).TaskbarOption, quint8(1));
        QVERIFY(w.mnuTaskbar->isChecked());
        // With the option on, the frame shrinks to the screen's available geometry, the area the
        // taskbar leaves free.
        QCOMPARE(w.frameGeometry(), screen->availableGeometry());
        // At full size the option raises no dialog.
        QVERIFY(l.station.dialogs.shown.empty());
        const QRect list = w.List1->geometry();

        w.mnuTaskbar->trigger();
        QCOMPARE(savedPrefs(*l.station.session).TaskbarOption, quint8(0));
        QVERIFY(!w.mnuTaskbar->isChecked());
        QCOMPARE(w.frameGeometry(), screen->geometry());
        w.mnuTaskbar->trigger();
        w.mnuTaskbar->trigger();
        // Toggled twice, the controls are back where they were.
        QCOMPARE(w.List1->geometry(), list);
        // QRect::bottom() is top + height - 1, so bottom() + 1 equal to Line3's y means the list
        // ends exactly where Line3 begins.
        QCOMPARE(w.List1->geometry().bottom() + 1, w.Line3->y());
    }

    // Any size but 100 refuses the option. 80 is a value the form-size dialog accepts, while 150
    // lies above the range that dialog clamps to.
    void taskbarRefusedUnlessFullSize_data()
    {
        QTest::addColumn<int>("percent");
        QTest::newRow("80 %") << 80;
        QTest::newRow("150 % from the settings file") << 150;
    }
    void taskbarRefusedUnlessFullSize()
    {
        QFETCH(int, percent);
        Loaded<Infrm> l{quint8(percent)};
        Infrm &w = l.w;
        // The geometry is taken before the trigger, to show that the refused toggle leaves the
        // window where it was.
        const QRect before = w.geometry();
        w.mnuTaskbar->trigger();
        QCOMPARE(l.station.dialogs.titles(),
                 QStringList{QStringLiteral("Please set your form size to 100% to use this option.")});
        QCOMPARE(l.station.dialogs.shown.back().text,
                 QStringLiteral("The form size must be set to 100% to use the taskbar display option."));
        QCOMPARE(l.station.session->prefs.TaskbarOption, quint8(0));
        QVERIFY(!w.mnuTaskbar->isChecked());
        QCOMPARE(w.geometry(), before);
        QVERIFY(!QFile::exists(l.station.session->prefsFile.path()));
    }

    // A share of 0 % leaves no window at all: the layout gives up and the
    // next start (like this one) uses the full screen.
    void zeroPercentFallsBackToFullScreen()
    {
        // Percent 0 is reset to 100 both in session prefs and in the saved file, so the start
        // after this one reads 100 too.
        Loaded<Outfrm> l(0);
        QCOMPARE(l.station.session->prefs.FormSizePercent, quint8(100));
        QCOMPARE(savedPrefs(*l.station.session).FormSizePercent, quint8(100));
        QCOMPARE(l.w.frameGeometry(), l.w.screen()->geometry());
    }

    // ------------------------------------------------ list and close

    void rightClickEditsTheSelectedContact()
    {
        // Two contacts are logged before the window loads, so the list shows two rows.
        Loaded<Outfrm> l(100, {{"K1AA", "", "Ashbury", "PH", "40"}, {"K2BB", "", "Bellhaven", "PH", "40"}});
        Outfrm &w = l.w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const std::vector<ToolWindow> &shown = l.station.services.shown;
        QTreeWidget *list = w.ListView1;
        QCOMPARE(list->topLevelItemCount(), 2);
        // The center of the second row, topLevelItem(1), in viewport coordinates, as mouse events
        // on the viewport expect.
        const QPoint row = list->visualItemRect(list->topLevelItem(1)).center();
        // A left click selects without editing; a right click on a row edits
        // the contact of that row.
        rightClick(list, Qt::LeftButton, row);
        QVERIFY(shown.empty());
        rightClick(list, Qt::RightButton, row);
        // A single right click opens exactly one tool window, DEEditOut.
        QCOMPARE(shown, std::vector<ToolWindow>{ToolWindow::DEEditOut});
        // Editing opens the contact without adding one, so the log still counts two.
        QCOMPARE(l.station.session->log.LogCount(), 2);
        // The core records the clicked row at list position 1 as its edit index, compared here as
        // a double.
        QCOMPARE(w.core.editIndex(), 1.0);
    }

    void closeWhileSendingCwDropsTheRest()
    {
        Loaded<Outfrm> l;
        Outfrm &w = l.w;
        w.show();
        // While the services report CW being sent, close is refused and the buffered text is
        // thrown away.
        l.station.services.sending = true;
        l.station.services.cwBuffer = QStringLiteral("TU 5NN");
        QVERIFY(!w.close());
        QVERIFY(l.station.services.cwBuffer.isEmpty());
        QVERIFY(w.isVisible());
        // Once sending has stopped, the same close goes through.
        l.station.services.sending = false;
        QVERIFY(w.close());
    }
};

QTEST_MAIN(TestPostContestAndSize)
#include "tst_post_contest_and_size.moc"
