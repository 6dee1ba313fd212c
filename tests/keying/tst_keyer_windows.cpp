// The CW keyer settings window and the WinKeyer window over their logic:
// titles, typed keys, the rules on leaving a field, Done and the close box;
// the voice keyer and code practice windows at the screen sizes operators use.

#include "keying/cw_keyer_setup.h"
#include "keying/cw_engine.h"
#include "keying/ui/cw_frm.h"
#include "keying/ui/frm_code_practice.h"
#include "keying/ui/frm_win_key.h"
#include "keying/ui/phone_frm.h"
#include "keying/voice_keyer.h"
#include "platform/registry.h"
#include "support/fake_winkeyer.h"
#include "support/fake_devices.h"
#include "support/fakes.h"
#include "support/keyer_setups.h"
#include "support/recording_key_line.h"
#include "support/screens.h"
#include "support/text_fit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// Keyer setups for the window tests. The destructor flushes pending deferred deletes, so windows
// queued for deleteLater are destroyed before the setups they refer to.
struct Rig : KeyerSetups {
    ~Rig() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Sends a FocusOut event straight to the widget, so its leave-field rule runs without moving focus
// anywhere.
void leave(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(w, &out);
}

} // namespace

class TestKeyerWindows : public QObject {
    Q_OBJECT
private slots:
    void cwWindowFields()
    {
        Rig r;
        r.setup.load();
        // After load with nothing stored, the window opens on option index 3 (None) with the
        // WinKey button hidden. Timer timing is chosen and the loop field is disabled.
        CWFrm w(r.setup);
        QCOMPARE(w.windowTitle(), QStringLiteral("CW String Selections"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        saveScreenshot(&w, "cw_frm");
        QCOMPARE(w.options[3]->isChecked(), true); // None
        QVERIFY(!w.cmdConfWinkey->isVisible());
        QVERIFY(w.optTimer->isChecked());
        QVERIFY(!w.txtLoop->isEnabled());

        // Typed keys pass through the message rule as they arrive, so the record already holds the
        // upper-cased text without quotes.
        QTest::keyClicks(w.messages[0], QStringLiteral("cq \"test\" $"));
        QCOMPARE(w.messages[0]->text(), QStringLiteral("CQ TEST $"));
        QCOMPARE(r.keyer.cw.Messages[0], QStringLiteral("CQ TEST $"));
        QTest::keyClicks(w.messages[10], QStringLiteral("tu"));
        QCOMPARE(r.keyer.cw.Messages[10], QStringLiteral("TU"));
        QTest::keyClicks(w.messages[8], QStringLiteral("vvv de km7xyz"));

        w.Text11->clear();
        // The letter is dropped from the speed field, leaving "25".
        QTest::keyClicks(w.Text11, QStringLiteral("2x5"));
        QCOMPARE(r.keyer.cw.Speed, QStringLiteral("25"));
        w.txtSpace->clear();
        // The word space is clamped while typing: "-12" becomes "-8".
        QTest::keyClicks(w.txtSpace, QStringLiteral("-12"));
        QCOMPARE(w.txtSpace->text(), QStringLiteral("-8"));
        QCOMPARE(r.keyer.cw.WordSpace, QStringLiteral("-8"));
        w.txtCWLoop->clear();
        QTest::keyClicks(w.txtCWLoop, QStringLiteral("75"));
        // The repeat rule only applies on leaving the field: 75 becomes "0".
        leave(w.txtCWLoop);
        QCOMPARE(w.txtCWLoop->text(), QStringLiteral("0"));

        // Clicking options[4] sets keying option 5 and reveals the WinKey button.
        w.options[4]->click(); // WinKey
        QCOMPARE(int(r.keyer.CwKeyingOption), 5);
        QVERIFY(w.cmdConfWinkey->isVisible());
        saveScreenshot(&w, "cw_frm_winkey");
        w.OptSleep->click();
        QCOMPARE(r.setup.timing(), QStringLiteral("Sleep"));
        // Loop with no stored offset enables the loop field at "1000". Faster takes 90 percent,
        // giving "900".
        w.optLoop->click();
        QVERIFY(w.txtLoop->isEnabled());
        QCOMPARE(w.txtLoop->text(), QStringLiteral("1000"));
        w.cmdLoopFaster->click();
        QCOMPARE(w.txtLoop->text(), QStringLiteral("900"));
        w.Check1->click();
        QCOMPARE(int(r.keyer.cw.EchoOnLogWindow), 1);

        // The close box hides the window and keeps every field.
        w.close();
        // Closing only hides the window: the record keeps its fields and no CW.txt is written.
        QVERIFY(!w.isVisible());
        QCOMPARE(r.keyer.cw.Messages[0], QStringLiteral("CQ TEST $"));
        QVERIFY(!QFile::exists(r.tree.work() + "/CW.txt"));

        w.show();
        // Command1 saves and hides. CW.txt then reads back as the record with option 5, and the
        // store holds Loop with offset 900.
        w.Command1->click();
        QVERIFY(!w.isVisible());
        KeyerSettings back;
        QVERIFY(back.loadCw(r.tree.work()).ok);
        QCOMPARE(back.cw, r.keyer.cw);
        QCOMPARE(int(back.CwKeyingOption), 5);
        QCOMPARE(r.registry.GetSetting(RegistryAppName, RegistrySection, CwKeyerSetup::SelectionKey),
                 QStringLiteral("Loop"));
        QCOMPARE(r.registry.GetSetting(RegistryAppName, RegistrySection, CwKeyerSetup::LoopOffsetKey),
                 QStringLiteral("900"));
    }

    // The number fields of both windows take their own characters only:
    // another key is dropped, Backspace always works.
    void numberFieldsTakeTheirCharacters_data()
    {
        // Each row starts the field at "5" and presses one key. The port and WinKey fields take
        // digits only. The word space also takes minus, point and slash. Repeat takes point but
        // not minus, and speed drops the point. Backspace always deletes.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result"); // the field's text after "5" and the key
        QTest::newRow("port digit") << "port" << int(Qt::Key_7) << "57";
        QTest::newRow("port letter") << "port" << int(Qt::Key_A) << "5";
        QTest::newRow("port minus") << "port" << int(Qt::Key_Minus) << "5";
        QTest::newRow("port backspace") << "port" << int(Qt::Key_Backspace) << "";
        QTest::newRow("speed point") << "speed" << int(Qt::Key_Period) << "5";
        QTest::newRow("space minus") << "space" << int(Qt::Key_Minus) << "5-";
        QTest::newRow("space point") << "space" << int(Qt::Key_Period) << "5.";
        QTest::newRow("space slash") << "space" << int(Qt::Key_Slash) << "5/";
        QTest::newRow("space letter") << "space" << int(Qt::Key_E) << "5";
        QTest::newRow("space plus") << "space" << int(Qt::Key_Plus) << "5";
        QTest::newRow("repeat point") << "repeat" << int(Qt::Key_Period) << "5.";
        QTest::newRow("repeat minus") << "repeat" << int(Qt::Key_Minus) << "5";
        QTest::newRow("wk digit") << "wk" << int(Qt::Key_0) << "50";
        QTest::newRow("wk point") << "wk" << int(Qt::Key_Period) << "5";
        QTest::newRow("wk backspace") << "wk" << int(Qt::Key_Backspace) << "";
    }
    void numberFieldsTakeTheirCharacters()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(QString, result);
        Rig r;
        r.setup.load();
        CWFrm cw(r.setup);
        frmWinKey wk(r.winKey, QStringLiteral("21"), r.dialogs);
        // Maps row names to edits in both windows. wk.fields[1] is the field filled from the "21"
        // given to frmWinKey.
        const std::pair<const char *, QLineEdit *> fields[] = {
            {"port", cw.Text10}, {"speed", cw.Text11}, {"space", cw.txtSpace}, {"repeat", cw.txtCWLoop},
            {"wk", wk.fields[1]}};
        QLineEdit *e = nullptr;
        for (const auto &[name, edit] : fields) {
            if (field == QLatin1String(name))
                e = edit;
        }
        // Fails a row whose name matches no field, before the null edit would be used.
        QVERIFY(e);
        e->setText(QStringLiteral("5"));
        QTest::keyClick(e, Qt::Key(key));
        QCOMPARE(e->text(), result);
    }

    void winKeyWindow()
    {
        Rig r;
        r.keyer.CwKeyingOption = 5;
        // Held in a QPointer because the close box deletes the window through deleteLater, and the
        // test checks that it is gone.
        QPointer<frmWinKey> w = new frmWinKey(r.winKey, QStringLiteral("21"), r.dialogs);
        QCOMPARE(w->windowTitle(), QStringLiteral(" WinKey Setup"));
        QCOMPARE(w->fields[1]->text(), QStringLiteral("21"));
        QCOMPARE(w->fields[2]->text(), QStringLiteral("50"));
        QVERIFY(w->pins[1]->isChecked());  // Tone
        QVERIFY(w->modes[1]->isChecked()); // Iambic B
        QCOMPARE(w->lblOpenStatus->text(), QStringLiteral("Closed"));
        QCOMPARE(w->lblVersion->text(), QStringLiteral("Version #"));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));

        w->fields[0]->clear();
        // The letter is dropped. Leaving the field sets the WinKey port to 4.
        QTest::keyClicks(w->fields[0], QStringLiteral("4a"));
        QCOMPARE(w->fields[0]->text(), QStringLiteral("4"));
        leave(w->fields[0]);
        QCOMPARE(int(r.winKey.WKComPort), 4);
        w->fields[5]->clear();
        QTest::keyClicks(w->fields[5], QStringLiteral("70"));
        leave(w->fields[5]);
        QCOMPARE(w->fields[5]->text(), QStringLiteral("70")); // out of range, kept, not sent

        w->cmdOpenWinkey->click();
        // Moves the fake clock past the keyer's power-up time plus 200 ms, so the open finishes
        // and version 23 is reported.
        r.devices.clock.advance(WinKeyer::PowerUpMs + 200);
        QCOMPARE(w->lblOpenStatus->text(), QStringLiteral("WK Success!"));
        QCOMPARE(w->lblVersion->text(), QStringLiteral("Version # 23"));
        saveScreenshot(w, "frm_win_key");
        // The fake keyer behind the most recently opened port, which received the speed of 21 from
        // the field.
        FakeWinKeyer &k = r.devices.keyerPorts.back()->keyer;
        QCOMPARE(k.wpm, 21);
        QCOMPARE(k.ratio, -1);
        w->modes[3]->click(); // Bug keyer pushes the settings
        // Choosing the mode pushes the settings, and the fake sees mode 48 with 4 added, 52.
        QCOMPARE(k.mode, 48 | 4);

        // The speed field of the CW keyer reaches the open keyer.
        r.setup.setSpeed(QStringLiteral("27"));
        // A speed set in the CW keyer setup is forwarded to the open WinKeyer.
        QCOMPARE(k.wpm, 27);

        w->cmdDone->click();
        QVERIFY(!w->isVisible());
        // Done hides the window and writes WK.txt in the tree root, not the work folder, and the
        // keyer stays open at version 23.
        QVERIFY(QFile::exists(r.tree.root + "/WK.txt"));
        QCOMPARE(r.winKey.version(), 23);

        // The close box unloads the window and closes the keyer.
        w->show();
        w->close();
        // Flushes the deferred delete queued by the close box, so the QPointer becomes null. The
        // keyer is closed, with version 0 and the host port no longer open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QCOMPARE(r.winKey.version(), 0);
        QVERIFY(!k.hostOpen);
    }

    // The voice keyer window shows every text whole, its advice on making
    // and playing the messages among them.
    void phoneWindowTexts_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("1600 x 1200") << "uxga";
        QTest::newRow("1024 x 768") << "xga";
    }
    void phoneWindowTexts()
    {
        QFETCH(QString, screen);
        Rig r;
        FakeScheduler clock;
        RecordingKeyLineFactory lines{[] { return qint64(0); }};
        VoiceKeyer voice(r.keyer, std::make_unique<FakeAudioPlayer>(), std::make_unique<FakeAudioPlayer>(), lines,
                         r.ports, clock, r.dialogs, r.tree.work());
        // The window takes the screen of the logging window it opens over.
        QWidget logging;
        // The logging window fills the named screen, and PhoneFrm opens over it, so the window is
        // laid out for that screen size.
        logging.setScreen(screenNamed(screen));
        logging.setGeometry(logging.screen()->geometry());
        logging.show();
        QVERIFY(QTest::qWaitForWindowExposed(&logging));
        PhoneFrm w(r.keyer, voice, r.dialogs, r.tree.work(), &logging);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        saveScreenshot(&w, QStringLiteral("phone_frm_") + screen);
        QCOMPARE(w.windowTitle(), QStringLiteral(" Phone Wave Selections"));
        NONE_OF(clippedTexts(&w));
        NONE_OF(coveredTexts(&w));
        NONE_OF(textsAtTheSides(&w));
        NONE_OF(offTheScreen(&w));

        // Captions are matched whole against single label texts. The advice phrases are searched
        // in all labels joined by newlines, since each is only part of a longer label.
        QStringList texts;
        for (const QLabel *l : w.findChildren<QLabel *>())
            texts << l->text();
        const QStringList captions = {QStringLiteral("Setup:"), QStringLiteral("To Use:"),
                                      QStringLiteral("Repeat F1 every (sec.)"),
                                      QStringLiteral("(You  must be in Phone mode)"),
                                      QStringLiteral("Caution, RF feedback can damage your PC!")};
        for (const QString &t : captions)
            QVERIFY2(texts.contains(t), qPrintable(t));
        const QString all = texts.join(QLatin1Char('\n'));
        for (const char *advice : {"First, record and save your wave files.", "line output", "audio input",
                                   "lowest setting", "overdrive"})
            QVERIFY2(all.contains(QLatin1String(advice)), advice);
    }

    // Fitted to the work area like the CW keyer window: its control fonts
    // grow with the screen's width, but at most half again.
    void codePracticeWindow()
    {
        Rig r;
        FakeScheduler clock;
        RecordingKeyLineFactory lines{[] { return qint64(0); }};
        CwEngine engine(r.keyer, lines, r.ports, clock, r.dialogs);
        std::map<QString, qreal> sendFont;
        for (const QString &screen : {QStringLiteral("uxga"), QStringLiteral("xga")}) {
            QWidget logging;
            logging.setScreen(screenNamed(screen));
            logging.setGeometry(logging.screen()->geometry());
            logging.show();
            QVERIFY(QTest::qWaitForWindowExposed(&logging));
            frmCodePractice w(engine, &logging);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            saveScreenshot(&w, QStringLiteral("code_practice_") + screen);
            NONE_OF(clippedTexts(&w));
            NONE_OF(offTheScreen(&w));
            const QRect area = w.screen()->availableGeometry();
            // The window must lie inside the screen's work area and be centred horizontally within
            // 2 pixels.
            QVERIFY(area.contains(w.frameGeometry()));
            QVERIFY(qAbs(w.frameGeometry().center().x() - area.center().x()) <= 2);
            sendFont[screen] = w.cmdSend->font().pointSizeF();
        }
        // Both screens are wider than 1.5 times the design's screen.
        QCOMPARE(sendFont[QStringLiteral("uxga")], sendFont[QStringLiteral("xga")]);
    }
};

int main(int argc, char *argv[])
{
    // Runs the whole test class once for each listed screen set, given by name, width and height,
    // including the uxga and xga screens the data rows ask for.
    return runOnScreens<TestKeyerWindows>({{"wide", 1920, 1080}, {"uxga", 1600, 1200}, {"xga", 1024, 768}}, argc,
                                          argv);
}
#include "tst_keyer_windows.moc"
