// The logging windows' keys and menus through their real widgets: the Ctrl
// shortcuts, function keys, arrows and F12 through the keyer interface, the
// band and mode menus and captions, and every menu item.

#include "fixture.h"
#include "logwindow/ui/infrm.h"
#include "logwindow/ui/outfrm.h"
#include "shell/ui/help_page.h"
#include "shell/ui/multiplier_colors.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// Three contacts, each on a different band and mode, one with a portable call and one with a
// lower-case county.
const std::vector<Qso> Log = {
    {"K1AA", "", "Ashbury", "PH", "40"},
    {"K2BB/M", "", "Bellhaven", "CW", "20"},
    {"W4DD", "", "birch hollow", "CW", "80"},
};

// The keyers as the window sees them.
class KeyerServices : public RecordingServices {
public:
    // A non-zero value means CW keying is set up. Rows set it to 0 to show that the keys then do
    // nothing in CW.
    int keying = 1;
    // 13 is the start value; tests compare against it to show that a key did not change the speed.
    int speed = 13;
    bool keyboardCw = false;
    bool cwRepeat = false;
    bool phoneRepeat = false;
    // 0 means no WinKeyer. With a non-zero version, stopping a repeating message also clears its
    // buffer, which wkClears counts.
    int wk = 0;
    std::vector<int> cwKeys, phoneKeys;
    // Windows requested through Ctrl shortcuts are kept apart from those opened by show(), so
    // tests can tell the two paths apart.
    std::vector<ToolWindow> shortcuts;
    int wkClears = 0;

    int cwKeyingOption() const override { return keying; }
    void fKeyCw(int keyCode) override { cwKeys.push_back(keyCode); }
    void fKeyPhone(int keyCode) override { phoneKeys.push_back(keyCode); }
    void cwSpeedUp() override { ++speed; }
    void cwSpeedDown() override { --speed; }
    QString cwSpeedText() const override { return QString::number(speed); }
    bool keyboardCwMode() const override { return keyboardCw; }
    void setKeyboardCwMode(bool on) override { keyboardCw = on; }
    bool cwRepeatOn() const override { return cwRepeat; }
    // Clearing the flag lets a test see that a key press stopped the repeat.
    void endCwRepeat() override { cwRepeat = false; }
    bool phoneRepeatOn() const override { return phoneRepeat; }
    void endPhoneRepeat() override { phoneRepeat = false; }
    int wkVersion() const override { return wk; }
    void wkClearBuf() override { ++wkClears; }
    void showFromShortcut(ToolWindow w) override { shortcuts.push_back(w); }

    // Runs after show() has recorded the window, so a test can change state at the moment a window
    // opens, or check files then.
    std::function<void(ToolWindow)> onShow;
    void show(ToolWindow w) override
    {
        RecordingServices::show(w);
        if (onShow)
            onShow(w);
    }
};

// A station with its window, loaded.
template <class Window> struct Fixture {
    Station s;
    KeyerServices keyer;
    std::unique_ptr<Window> w;

    // Infrm gets an in-state station and Outfrm an out-of-state one. The log file is written
    // before the window exists, so Form_Load reads it.
    explicit Fixture(const QString &mode, const QString &band = QStringLiteral("40"), bool rover = false)
        : s(std::is_same_v<Window, Infrm> ? LogWindowVariant::InState : LogWindowVariant::OutOfState)
    {
        s.session->prefs.IsRover = rover ? 1 : 0;
        s.session->station().CurrentMode = mode;
        s.session->station().CurrentBand = band;
        s.writeLog(Log);
        keyer.desk = s.desk.get();
        w = std::make_unique<Window>(*s.session, &keyer);
        // Loading may ask a question; a Yes is queued for it before Form_Load runs.
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
        w->show();
    }
    // Reads the settings back from disk, so a test sees what was saved rather than what is only in
    // memory. Without a file it returns a default StationRecord.
    StationRecord saved() const
    {
        QsoPrefs p;
        if (QFile::exists(s.session->prefsFile.path()))
            s.session->prefsFile.LoadQsoPrefs(p);
        return p.Station;
    }
};

// Keeps the band-map calls of the window.
class MapWindow : public Outfrm {
public:
    using Outfrm::Outfrm;
    // These count the band-map calls instead of drawing, so tests can see when the band or an
    // activation asks for a redraw.
    int scales = 0;
    int labels = 0;
    void SetBandMapScale() override { ++scales; }
    void DisplayBandMapLabels() override { ++labels; }
};

// Sends a key press straight to keyboardCommand without going through a widget. True means the
// window swallowed the key.
bool consumed(LogWindowBase &w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, mods);
    return w.keyboardCommand(&e);
}

// Worked example: for "background-color: rgb(0,192,192);" the value starts 18 characters after the
// match, the length of "background-color: ", and ends before the semicolon, giving
// "rgb(0,192,192)".
QString dialogBackground(const QLabel *l)
{
    const QString css = l->styleSheet();
    const int at = css.indexOf(QStringLiteral("background-color: "));
    return css.mid(at + 18, css.indexOf(QLatin1Char(';'), at) - at - 18);
}

// Closes the next modal dialog once it is open.
template <class Dialog> void closeNextModal(bool &seen)
{
    // A zero timer fires once the event loop turns, which happens inside the modal dialog's own
    // loop, so the dialog is active by then. seen is captured by reference and must outlive the
    // trigger that opens the dialog.
    QTimer::singleShot(0, [&seen] {
        if (auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            seen = true;
            d->close();
        }
    });
}

} // namespace

// Unlike tst_typeahead these tests use real widgets, so key clicks and menu triggers pass through
// Qt before reaching the window.
class TestWindowCommands : public QObject {
    Q_OBJECT
private slots:
    // ------------------------------------------------------------- keys

    void functionKeysByMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("keying");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("swallowed");
        // The rows pair F1 with 112 and F9 with 120. In CW, F10 is passed on as 124 and F11 as
        // 122.
        QTest::addColumn<int>("cwKey");    // 0: no CW message
        QTest::addColumn<int>("phoneKey"); // 0: no voice message

        QTest::newRow("PH F1") << "PH" << 1 << int(Qt::Key_F1) << false << 0 << 112;
        QTest::newRow("PH F9") << "PH" << 1 << int(Qt::Key_F9) << false << 0 << 120;
        // In phone F10 is swallowed and sends nothing, while F11, F12 and Up pass through without
        // a message.
        QTest::newRow("PH F10 swallowed") << "PH" << 1 << int(Qt::Key_F10) << true << 0 << 0;
        QTest::newRow("PH F11") << "PH" << 1 << int(Qt::Key_F11) << false << 0 << 0;
        QTest::newRow("PH F12") << "PH" << 1 << int(Qt::Key_F12) << false << 0 << 0;
        QTest::newRow("PH Up") << "PH" << 1 << int(Qt::Key_Up) << false << 0 << 0;
        // A lower-case mode still counts as phone, and voice messages do not depend on CW keying
        // being set up.
        QTest::newRow("ph small letters") << "ph" << 0 << int(Qt::Key_F2) << false << 0 << 113;
        QTest::newRow("CW F1") << "CW" << 1 << int(Qt::Key_F1) << false << 112 << 0;
        QTest::newRow("CW F9") << "CW" << 5 << int(Qt::Key_F9) << false << 120 << 0;
        QTest::newRow("CW F10 as 124") << "CW" << 1 << int(Qt::Key_F10) << false << 124 << 0;
        QTest::newRow("CW F11") << "CW" << 1 << int(Qt::Key_F11) << false << 122 << 0;
        // In CW, with no keying set up or with a letter key, nothing reaches the keyer. In DG no
        // function key sends anything.
        QTest::newRow("CW without keying") << "CW" << 0 << int(Qt::Key_F1) << false << 0 << 0;
        QTest::newRow("CW letter") << "CW" << 1 << int(Qt::Key_A) << false << 0 << 0;
        QTest::newRow("DG F1") << "DG" << 1 << int(Qt::Key_F1) << false << 0 << 0;
        QTest::newRow("DG F10") << "DG" << 1 << int(Qt::Key_F10) << false << 0 << 0;
    }
    void functionKeysByMode()
    {
        QFETCH(QString, mode);
        QFETCH(int, keying);
        QFETCH(int, key);
        QFETCH(bool, swallowed);
        QFETCH(int, cwKey);
        QFETCH(int, phoneKey);
        Fixture<Outfrm> f(mode);
        f.keyer.keying = keying;
        QCOMPARE(consumed(*f.w, key), swallowed);
        QCOMPARE(f.keyer.cwKeys, cwKey ? std::vector<int>{cwKey} : std::vector<int>{});
        QCOMPARE(f.keyer.phoneKeys, phoneKey ? std::vector<int>{phoneKey} : std::vector<int>{});
        // None of these keys turns on keyboard CW or changes the speed.
        QVERIFY(!f.keyer.keyboardCw);
        QCOMPARE(f.keyer.speed, 13);
    }

    void arrowsChangeTheCwSpeed()
    {
        Fixture<Outfrm> f(QStringLiteral("CW"));
        f.w->show();
        f.w->txtCall->setFocus();
        f.w->txtCall->setText(QStringLiteral("K1AA"));
        // The caret is placed mid-call so the test can show the arrows do not move it.
        f.w->txtCall->setCursorPosition(2);
        QTest::keyClick(f.w->txtCall, Qt::Key_Up);
        QCOMPARE(f.keyer.speed, 14);
        QCOMPARE(f.w->lblDialog->text(), QStringLiteral("14 WPM"));
        QTest::keyClick(f.w->txtCall, Qt::Key_Down);
        QTest::keyClick(f.w->txtCall, Qt::Key_Down);
        // Two Downs from 14 give 12, and each change is shown in the dialog line.
        QCOMPARE(f.w->lblDialog->text(), QStringLiteral("12 WPM"));
        QCOMPARE(f.w->txtCall->cursorPosition(), 2);

        // The arrows never reach the list either.
        auto *list = f.w->ListView1;
        for (const char *call : {"K1AA", "K2BB"})
            list->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("1"), QString::fromLatin1(call)}));
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Down);
        // In CW the list keeps its current item, and Down only lowers the speed from 12 to 11.
        QCOMPARE(list->currentItem(), list->topLevelItem(0));
        QCOMPARE(f.keyer.speed, 11);

        // Without CW keying they are the list's own keys again.
        f.keyer.keying = 0;
        QTest::keyClick(list, Qt::Key_Down);
        // With keying 0 Down moves the list to its second item, and the speed and the "11 WPM"
        // text from before are left as they were.
        QCOMPARE(list->currentItem(), list->topLevelItem(1));
        QCOMPARE(f.keyer.speed, 11);
        QCOMPARE(f.w->lblDialog->text(), QStringLiteral("11 WPM"));
    }

    void f12TogglesKeyboardCw_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<QString>("message");
        QTest::newRow("out of state") << false << "Keyboard CW mode is ON!  Press F12 to exit.";
        QTest::newRow("in state") << true << "Press F12 to exit keyboard CW mode.";
    }
    void f12TogglesKeyboardCw()
    {
        QFETCH(bool, inState);
        QFETCH(QString, message);
        // A generic lambda, because the Infrm and Outfrm fixtures are different types.
        auto run = [&](auto &f) {
            auto &w = *f.w;
            const QString teal = dialogBackground(w.lblDialog);
            QCOMPARE(teal, QStringLiteral("rgb(0,192,192)"));
            QTest::keyClick(w.txtCall, Qt::Key_F12);
            QVERIFY(f.keyer.keyboardCw);
            QCOMPARE(w.lblDialog->text(), message);
            // In keyboard CW mode the dialog line turns yellow, and F12 itself sends no CW
            // message.
            QCOMPARE(dialogBackground(w.lblDialog), QStringLiteral("rgb(255,255,192)"));
            QVERIFY(f.keyer.cwKeys.empty());
            QTest::keyClick(w.txtCall, Qt::Key_F12);
            QVERIFY(!f.keyer.keyboardCw);
            QCOMPARE(w.lblDialog->text(), QString());
            // The second F12 turns the mode off, empties the text and restores the teal
            // background.
            QCOMPARE(dialogBackground(w.lblDialog), teal);

            // Not in phone, and not without CW keying.
            w.core.mnuSSB_Click();
            QTest::keyClick(w.txtCall, Qt::Key_F12);
            w.core.mnu160_Click();
            f.keyer.keying = 0;
            QTest::keyClick(w.txtCall, Qt::Key_F12);
            // F12 has no effect in phone, nor back in CW (mnu160) with keying 0, so keyboard CW
            // stays off.
            QVERIFY(!f.keyer.keyboardCw);
        };
        if (inState) {
            Fixture<Infrm> f(QStringLiteral("CW"));
            run(f);
        } else {
            Fixture<Outfrm> f(QStringLiteral("CW"));
            run(f);
        }
    }

    void ctrlShortcuts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("window");
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(ToolWindow::SpectrumMap);
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(ToolWindow::CWFrm);
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << int(ToolWindow::PacketSpotfrm);
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(ToolWindow::frmBandPlan);
        QTest::newRow("Ctrl+G") << int(Qt::Key_G) << int(ToolWindow::frmRigTune);
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << int(ToolWindow::PhoneFrm);
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(ToolWindow::RigControlfrm);
        // Both Ctrl+C and Ctrl+S open the CW window.
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(ToolWindow::CWFrm);
    }
    void ctrlShortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, window);
        Fixture<Infrm> f(QStringLiteral("CW"));
        f.w->show();
        f.w->txtCall->setText(QStringLiteral("K1AA"));
        f.w->txtCall->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(f.w->txtCall, Qt::Key(key), Qt::ControlModifier);
        // Shortcuts go through showFromShortcut and never through show().
        QCOMPARE(f.keyer.shortcuts, std::vector<ToolWindow>{ToolWindow(window)});
        QVERIFY(f.keyer.shown.empty());
        // The flag drops the character the key press would otherwise produce.
        QCOMPARE(f.w->core.skipNextKeyPress(), quint8(1));
        // Nothing is copied.
        QCOMPARE(f.w->txtCall->text(), QStringLiteral("K1AA"));
        // The call was selected and the clipboard preset, so a copy by Ctrl+C would show up here.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void ctrlWithOtherKeys()
    {
        Fixture<Outfrm> f(QStringLiteral("CW"));
        // Ctrl with Shift or Alt is no shortcut; F1 goes on to the keyer.
        QVERIFY(!consumed(*f.w, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier));
        QVERIFY(!consumed(*f.w, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier));
        QVERIFY(f.keyer.shortcuts.empty());
        QCOMPARE(f.w->core.skipNextKeyPress(), quint8(0));
        // Ctrl alone, or with a key that is no shortcut: the next character is dropped.
        QVERIFY(!consumed(*f.w, Qt::Key_Control));
        QCOMPARE(f.w->core.skipNextKeyPress(), quint8(1));
        f.w->core.setSkipNextKeyPress(false);
        QVERIFY(!consumed(*f.w, Qt::Key_Control, Qt::ControlModifier));
        QCOMPARE(f.w->core.skipNextKeyPress(), quint8(1));
        f.w->core.setSkipNextKeyPress(false);
        QVERIFY(!consumed(*f.w, Qt::Key_F1, Qt::ControlModifier));
        QCOMPARE(f.w->core.skipNextKeyPress(), quint8(1));
        // Ctrl+F1 still reaches the keyer as a plain F1 would, with 112.
        QCOMPARE(f.keyer.cwKeys, std::vector<int>{112});
        QVERIFY(consumed(*f.w, Qt::Key_Up, Qt::ControlModifier));
        // Ctrl+Up is swallowed and raises the speed from 13 to 14.
        QCOMPARE(f.keyer.speed, 14);
        // A shortcut ends the handler: a repeating message goes on.
        f.keyer.cwRepeat = true;
        QVERIFY(consumed(*f.w, Qt::Key_S, Qt::ControlModifier));
        QVERIFY(f.keyer.cwRepeat);
        QCOMPARE(f.keyer.shortcuts, std::vector<ToolWindow>{ToolWindow::CWFrm});
    }

    // A letter with Alt held types nothing into any entry field, whichever
    // window; the window's own Alt keys still work from the fields.
    void altChordsTypeNothing_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::newRow("out of state") << false;
        QTest::newRow("in state") << true;
    }
    void altChordsTypeNothing()
    {
        QFETCH(bool, inState);
        Station s(inState ? LogWindowVariant::InState : LogWindowVariant::OutOfState);
        s.writeLog(Log);
        std::unique_ptr<LogWindowBase> w;
        if (inState)
            w = std::make_unique<Infrm>(*s.session, &s.services);
        else
            w = std::make_unique<Outfrm>(*s.session, &s.services);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
        w->show();
        w->activateWindow();
        // The window must be active for an Alt chord to reach its button shortcuts.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->txtCall->setFocus();

        // Alt+L is the Time On button's key; the button shows the click
        // before it reports it.
        QTest::keyClick(w->txtCall, Qt::Key_L, Qt::AltModifier);
        QTRY_COMPARE(w->core.loggedOn(), quint8(1));
        // The caption switches to TimeOffCaption once the window is logged on.
        QCOMPARE(w->cmdLogOn->text(), LogWindowCore::TimeOffCaption);

        QTest::keyClicks(w->txtCall, QStringLiteral("k0az"));
        QTest::keyClick(w->txtCall, Qt::Key_Q, Qt::AltModifier);
        QTest::keyClick(w->txtCall, Qt::Key_5, Qt::AltModifier);
        // The letters are stored in capitals; Alt+Q and Alt+5 add nothing to the call.
        QCOMPARE(w->txtCall->text(), QStringLiteral("K0AZ"));
        QCOMPARE(w->core.text(EntryField::txtCall), QStringLiteral("K0AZ"));
        QCOMPARE(w->core.focus(), EntryField::txtCall);

        // Nor into the report received, where a letter would start the next field.
        w->txtRSTR->setFocus();
        const QString received = w->txtRSTR->text();
        QTest::keyClick(w->txtRSTR, Qt::Key_A, Qt::AltModifier);
        QTest::keyClick(w->txtRSTR, Qt::Key_7, Qt::AltModifier);
        QCOMPARE(w->txtRSTR->text(), received);
        QVERIFY(w->txtSec->text().isEmpty());
        QVERIFY(w->txtCntry->text().isEmpty());
        QCOMPARE(w->core.focus(), EntryField::txtRSTR);

        QTest::keyClick(w->txtRSTR, Qt::Key_L, Qt::AltModifier);
        // Alt+L works again from the report field and logs off, restoring TimeOnCaption.
        QTRY_COMPARE(w->core.loggedOn(), quint8(0));
        QCOMPARE(w->cmdLogOn->text(), LogWindowCore::TimeOnCaption);
    }

    void anyKeyStopsARepeatingMessage_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("wk");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("wkClears");
        QTest::addColumn<int>("cwKeys");
        QTest::newRow("letter, no WinKeyer") << "CW" << 0 << int(Qt::Key_A) << 0 << 0;
        QTest::newRow("letter, WinKeyer open") << "CW" << 2 << int(Qt::Key_A) << 1 << 0;
        // F1 first stops the repeat and then sends its own CW message, once.
        QTest::newRow("F1 stops and starts again") << "CW" << 0 << int(Qt::Key_F1) << 0 << 1;
        // In DG the Down key still stops both repeats and clears the WinKeyer buffer.
        QTest::newRow("in DG") << "DG" << 2 << int(Qt::Key_Down) << 1 << 0;
    }
    void anyKeyStopsARepeatingMessage()
    {
        QFETCH(QString, mode);
        QFETCH(int, wk);
        QFETCH(int, key);
        QFETCH(int, wkClears);
        QFETCH(int, cwKeys);
        Fixture<Outfrm> f(mode);
        f.keyer.wk = wk;
        f.keyer.cwRepeat = true;
        f.keyer.phoneRepeat = true;
        // cwClears is a counter inherited from RecordingServices. The test counts from its value
        // after loading, so clears made during the load are not counted.
        const int clearsBefore = f.keyer.cwClears;
        QTest::keyClick(f.w->txtCall, Qt::Key(key));
        QVERIFY(!f.keyer.cwRepeat);
        QVERIFY(!f.keyer.phoneRepeat);
        QCOMPARE(f.keyer.wkClears, wkClears);
        QCOMPARE(f.keyer.cwClears, clearsBefore + 1);
        QCOMPARE(int(f.keyer.cwKeys.size()), cwKeys);
        // Nothing repeating: nothing to stop.
        QTest::keyClick(f.w->txtCall, Qt::Key(key));
        QCOMPARE(f.keyer.cwClears, clearsBefore + 1);
    }

    // ------------------------------------------------------- band and mode

    void bandMenuAndCaption()
    {
        Fixture<Outfrm> f(QStringLiteral("CW"));
        auto &w = *f.w;
        // The log file is rewritten after loading. The band change below reloads it, so W9XX
        // counts in what the captions show.
        f.s.writeLog({Log[0], Log[1], Log[2], {"W9XX", "", "Brannock", "CW", "20"}});
        w.bandItems[3]->trigger(); // 20
        QCOMPARE(w.Label24->text(), QStringLiteral("20"));
        // Only the chosen band's item is checked.
        for (size_t i = 0; i < w.bandItems.size(); ++i)
            QCOMPARE(w.bandItems[i]->isChecked(), i == 3);
        QCOMPARE(f.saved().CurrentBand, QStringLiteral("20"));
        // The counties-to-go caption reads 3 after the reload for 20 m CW.
        QCOMPARE(w.lblsectogo->text(), QStringLiteral("3"));
        // The same item again keeps its check mark.
        w.bandItems[3]->trigger();
        QVERIFY(w.bandItems[3]->isChecked());

        // Clicking the band caption steps from 20 to 15 and moves the check mark with it; another
        // click from 15 gives 10, as inStateReevaluatesTheCountryWithACall shows.
        QTest::mouseClick(w.Label24, Qt::LeftButton);
        QCOMPARE(w.Label24->text(), QStringLiteral("15"));
        QVERIFY(w.bandItems[4]->isChecked() && !w.bandItems[3]->isChecked());
        QCOMPARE(f.saved().CurrentBand, QStringLiteral("15"));
    }

    void modeMenuCaptionAndReportFields()
    {
        Fixture<Outfrm> f(QStringLiteral("CW"));
        auto &w = *f.w;
        QCOMPARE(w.txtRSTR->maxLength(), 3);
        w.txtRSTS->setText(QStringLiteral("599"));
        w.mnuSSB->trigger();
        QCOMPARE(w.Label30->text(), QStringLiteral("PH"));
        QVERIFY(w.mnuSSB->isChecked() && !w.mnu160->isChecked() && !w.mnuDigital->isChecked());
        QCOMPARE(f.saved().CurrentMode, QStringLiteral("PH"));
        // In phone the reports are limited to two characters, and in CW and DG to three.
        QCOMPARE(w.txtRSTR->maxLength(), 2);
        // A report already typed is kept; the shorter limit holds for what follows.
        QCOMPARE(w.txtRSTS->text(), QStringLiteral("599"));
        w.txtRSTS->clear();
        QTest::keyClicks(w.txtRSTS, QStringLiteral("599"));
        QCOMPARE(w.txtRSTS->text(), QStringLiteral("59"));

        // Clicking the mode caption from PH, and likewise from DG, goes to CW.
        QTest::mouseClick(w.Label30, Qt::LeftButton);
        QCOMPARE(w.Label30->text(), QStringLiteral("CW"));
        QVERIFY(w.mnu160->isChecked() && !w.mnuSSB->isChecked());
        QCOMPARE(w.txtRSTS->maxLength(), 3);
        QCOMPARE(f.saved().CurrentMode, QStringLiteral("CW"));

        w.mnuDigital->trigger();
        QCOMPARE(w.Label30->text(), QStringLiteral("DG"));
        QVERIFY(w.mnuDigital->isChecked() && !w.mnu160->isChecked());
        QCOMPARE(w.txtRSTR->maxLength(), 3);
        QTest::mouseClick(w.Label30, Qt::LeftButton);
        QCOMPARE(w.Label30->text(), QStringLiteral("CW"));
    }

    void inStateReevaluatesTheCountryWithACall()
    {
        Fixture<Infrm> f(QStringLiteral("PH"));
        auto &w = *f.w;
        // Germany is logged only on 15 m phone.
        f.s.writeLog({{"DL1AA", "Germany", "", "PH", "15"}});
        w.bandItems[3]->trigger(); // 20, a reload
        w.txtCntry->setText(QStringLiteral("Germany"));
        // On 20 m Germany is not worked, so the marker shows.
        QVERIFY(w.Label3->isVisible());
        w.txtCall->setText(QStringLiteral("DL2BB"));
        // On 15 m Germany is worked: the "New" marker goes.
        w.bandItems[4]->trigger();
        QVERIFY(!w.Label3->isVisible());
        QTest::mouseClick(w.Label24, Qt::LeftButton); // 10
        // The band changes re-check the country typed with the call DL2BB, so the marker hides on
        // 15 m and shows again on 10 m.
        QVERIFY(w.Label3->isVisible());
    }

    void bandMapFollowsTheBand()
    {
        Station s(LogWindowVariant::OutOfState);
        MapWindow w(*s.session, &s.services);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w.Form_Load();
        w.bandItems[3]->trigger();
        // With neither txtDX nor lblDX shown, a band change makes no band-map call.
        QCOMPARE(w.scales + w.labels, 0);
        w.txtDX->show();
        w.bandItems[4]->trigger();
        QCOMPARE(w.scales, 1);
        // Once txtDX is shown, a band change redoes the scale but not the labels.
        QCOMPARE(w.labels, 0);
        w.txtDX->hide();
        w.lblDX->show();
        w.core.Label24_Click();
        QCOMPARE(w.scales, 2);
        // Once lblDX is shown, the band caption click redoes both the scale and the labels.
        QCOMPARE(w.labels, 1);

        // Activation redraws the labels of a band map that is shown.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activate);
        QCOMPARE(w.labels, 2);
        w.lblDX->hide();
        QApplication::sendEvent(&w, &activate);
        QCOMPARE(w.labels, 2);
        // Activation redraws only the labels, and only while lblDX is shown; it never redoes the
        // scale.
        QCOMPARE(w.scales, 2);
    }

    // ------------------------------------------------------------ menus

    void menuItemsOpenTheirWindows()
    {
        Fixture<Infrm> f(QStringLiteral("CW"));
        auto &w = *f.w;
        const std::pair<QAction *, ToolWindow> items[] = {
            {w.mnuWriteSumm, ToolWindow::DECabrilloIn}, {w.mnuCW, ToolWindow::CWFrm},
            {w.mnuVoice, ToolWindow::PhoneFrm},         {w.mnuRigInterface, ToolWindow::RigControlfrm},
            {w.mnuSpectrumMap, ToolWindow::SpectrumMap}, {w.mnuBlind, ToolWindow::BlindFrm},
            {w.mnuPrivileges, ToolWindow::frmBandPlan}, {w.mnuMap, ToolWindow::CountyMapKM},
            {w.mnuGraph, ToolWindow::GraphQSO},         {w.mnuCountyList, ToolWindow::frmCountyList},
        };
        std::vector<ToolWindow> expected;
        for (const auto &[action, window] : items) {
            action->trigger();
            expected.push_back(window);
        }
        // Each menu item opens its window through show(), in the order triggered, and none goes
        // through the shortcut path.
        QCOMPARE(f.keyer.shown, expected);
        QVERIFY(f.keyer.shortcuts.empty());
    }

    void configureSavesTheSettingsFirst()
    {
        Fixture<Outfrm> f(QStringLiteral("CW"));
        bool savedBefore = false;
        // Checks at the moment the window opens whether the settings file already exists.
        f.keyer.onShow = [&](ToolWindow) { savedBefore = QFile::exists(f.s.session->prefsFile.path()); };
        QVERIFY(!QFile::exists(f.s.session->prefsFile.path()));
        f.w->mnuDXSpotting->trigger();
        QCOMPARE(f.keyer.shown, std::vector<ToolWindow>{ToolWindow::PacketSpotfrm});
        // The file did not exist before the item was triggered, so the save happens before the
        // window opens.
        QVERIFY(savedBefore);
    }

    void listPreviousToggles()
    {
        Fixture<Outfrm> f(QStringLiteral("CW"));
        auto &w = *f.w;
        auto savedFlag = [&] {
            QsoPrefs p;
            f.s.session->prefsFile.LoadQsoPrefs(p);
            return p.ListPrevious;
        };
        QVERIFY(!w.mnuListPrevious->isChecked());
        w.mnuListPrevious->trigger();
        QVERIFY(w.mnuListPrevious->isChecked());
        QCOMPARE(f.s.session->prefs.ListPrevious, quint8(1));
        // Each toggle changes the check mark, the flag in memory and the flag in the settings file
        // together.
        QCOMPARE(savedFlag(), quint8(1));
        w.mnuListPrevious->trigger();
        QVERIFY(!w.mnuListPrevious->isChecked());
        QCOMPARE(f.s.session->prefs.ListPrevious, quint8(0));
        QCOMPARE(savedFlag(), quint8(0));
    }

    void changeCountyShowsTheStoredCounty()
    {
        Fixture<Infrm> f(QStringLiteral("CW"), QStringLiteral("40"), true);
        f.s.session->station().OwnCounty = QStringLiteral("Ashbury");
        // Sets the stored county, as the county-change window would.
        f.keyer.onShow = [&](ToolWindow w) {
            if (w == ToolWindow::frmCountyChange)
                f.s.session->station().OwnCounty = QStringLiteral("Brannock");
        };
        f.w->mnuChangeCounty->trigger();
        QCOMPARE(f.w->Label25->text(), QStringLiteral("Brannock"));
        // After the window closes, the caption and the settings file both carry the new county.
        QCOMPARE(f.saved().OwnCounty, QStringLiteral("Brannock"));
        // The CW messages send the new county.
        QCOMPARE(f.w->core.keyerSnapshot().countySent, QStringLiteral("BRANNOCK"));
        // Closed without a change: the caption still shows what is stored.
        f.keyer.onShow = nullptr;
        f.w->Label25->setText(QStringLiteral("stale"));
        f.w->mnuChangeCounty->trigger();
        // Even with no change, the caption is set again from the stored county, replacing the
        // "stale" text.
        QCOMPARE(f.w->Label25->text(), QStringLiteral("Brannock"));
    }

    void archiveAndRestoreReloadTheWindow()
    {
        Fixture<Outfrm> f(QStringLiteral("CW"));
        auto &w = *f.w;
        const QString archive = f.s.tree.root + QStringLiteral("/kept.log");
        f.s.dialogs.fileNames.push_back(archive);
        w.mnuArchive->trigger();
        // The archive copies the whole log into the chosen file unchanged.
        QCOMPARE(f.s.tree.read(QStringLiteral("kept.log")), logText(Log));

        f.s.tree.write(QStringLiteral("kept.log"), logText({Log[1]}));
        // Restore asks twice; the Ok and Yes answers are queued in order along with the file name.
        f.s.dialogs.answers = {Dialogs::Answer::Ok, Dialogs::Answer::Yes};
        f.s.dialogs.fileNames.push_back(archive);
        w.mnuRestore->trigger();
        QCOMPARE(f.s.tree.read(QStringLiteral("work/log.txt")), logText({Log[1]}));
        QCOMPARE(w.lblTotCon->text(), QStringLiteral("0"));
        QCOMPARE(w.lblsectogo->text(), QStringLiteral("1"));
        // After the restore the captions are recounted from the one restored record.
        QCOMPARE(w.lblTotSec->text(), QStringLiteral("1"));

        // A cancelled restore changes nothing.
        f.s.dialogs.answers = {Dialogs::Answer::Ok, Dialogs::Answer::Yes};
        // No file name is queued this time; the restore leaves the single record in place.
        w.mnuRestore->trigger();
        QCOMPARE(f.s.session->log.LogCount(), 1);
    }

    void exportAdifWritesTheFile()
    {
        Fixture<Outfrm> f(QStringLiteral("CW"));
        // The restore runs with this file present in the work folder; its values are not checked.
        f.s.tree.write(QStringLiteral("work/ADIFCnt.txt"), "\"USA\",291\r\n");
        const QString target = f.s.tree.root + QStringLiteral("/out.adi");
        // The two prompts are answered "100" and empty, in that order.
        f.s.dialogs.inputs = {QStringLiteral("100"), QString()};
        f.s.dialogs.fileNames.push_back(target);
        f.w->mnuexportADIF->trigger();
        const QByteArray adif = f.s.tree.read(QStringLiteral("out.adi"));
        // The number after "Call:" is the length of the value, 6 for "K2BB/M".
        QVERIFY(adif.contains("<Call:6>K2BB/M"));
        // One "<eor>" per record, one for each of the three contacts.
        QCOMPARE(adif.count("<eor>"), 3);
    }

    void copyListToTheClipboard()
    {
        Fixture<Outfrm> f(QStringLiteral("CW"));
        auto *list = f.w->ListView1;
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{"2", "K2BB/M", "599", "Bellhaven"}));
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{"1", "K1AA", "59", "Ashbury"}));
        QApplication::clipboard()->setText(QStringLiteral("before"));
        f.w->mnuCopyListtoClipboard->trigger();
        // Lines are joined by CR LF.
        const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.at(0), QStringLiteral("Rec#\tCall\tRec\tCounty\tSnt\tDate/Time\tMo\tBnd"));
        QCOMPARE(lines.at(1), QStringLiteral("1\tK1AA\t59\tAshbury\t\t\t\t"));
        // The rows come out as 1 then 2, not in the order they were added. Missing cells stay
        // empty, so every line keeps all 8 columns.
        QCOMPARE(lines.at(2), QStringLiteral("2\tK2BB/M\t599\tBellhaven\t\t\t\t"));
    }

    void helpAndColours()
    {
        Fixture<Infrm> f(QStringLiteral("CW"));
        bool seen = false;
        closeNextModal<HelpPage>(seen);
        f.w->mnuHelp->trigger();
        QVERIFY(seen);

        seen = false;
        // This colour is set before the dialog opens, and closing the dialog keeps it.
        f.s.session->prefs.RemainingColor = 0x0000FF;
        closeNextModal<MultiplierColorDialog>(seen);
        f.w->mnuColors->trigger();
        QVERIFY(seen);
        QsoPrefs p;
        f.s.session->prefsFile.LoadQsoPrefs(p);
        // Closing the dialog saves the colour to the settings file.
        QCOMPARE(p.RemainingColor, 0x0000FF);
        // The grid is drawn again in the colours chosen.
        QVERIFY(f.w->Label10[1]->styleSheet().contains(QStringLiteral("rgb(255,0,0)")));
    }

    void mouseOverTheBareWindowClearsThePossibleDupes()
    {
        Fixture<Outfrm> f(QStringLiteral("CW"));
        auto &w = *f.w;
        QWidget *client = w.centralWidget();
        auto move = [&](const QPoint &at) {
            QMouseEvent e(QEvent::MouseMove, QPointF(at), client->mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(client, &e);
        };
        w.lblDupe->setText(QStringLiteral("K1AA K1AB"));
        move(w.lblDialog->geometry().center());
        // Moving over a label leaves the possible-dupes line as it is.
        QCOMPARE(w.lblDupe->text(), QStringLiteral("K1AA K1AB"));
        QPoint bare;
        for (int y = 0; y < client->height() && bare.isNull(); y += 3) {
            for (int x = 0; x < client->width(); x += 3) {
                // The scan steps 3 pixels at a time and skips (0, 0), because that point reads as
                // null and could not be told apart from not found.
                if (!client->childAt(x, y) && (x || y)) {
                    bare = QPoint(x, y);
                    break;
                }
            }
        }
        QVERIFY(!bare.isNull());
        move(bare);
        // Moving over bare window space clears the possible-dupes line.
        QCOMPARE(w.lblDupe->text(), QString());
    }
};

// These tests need a full GUI application for the widgets, window activation and the clipboard.
QTEST_MAIN(TestWindowCommands)
#include "tst_window_commands.moc"
