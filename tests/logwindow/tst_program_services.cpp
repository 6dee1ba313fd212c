// The program's services behind the logging window: the keyer keys change
// the session's keyer settings, and the county and report windows open from
// the menus with what the window holds.

#include "fixture.h"
#include "platform/registry.h"
#include "logwindow/ui/infrm.h"
#include "logwindow/ui/outfrm.h"
#include "logwindow/ui/program_services.h"
#include "records/ui/de_cabrillo_in.h"
#include "records/ui/frm_county_list.h"
#include "records/ui/graph_qso.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

using namespace pal;
using namespace pal::test;

// Each test builds a Station fixture and a ProgramServices over its session; the window tests also
// bind the window with setWindow before calling Form_Load.
class TestProgramServices : public QObject {
    Q_OBJECT
private slots:
    // The services keep no keyer state of their own: they read and write the session's
    // KeyerSettings, so a change made through k shows through the services, and the reverse.
    void keyerStateIsTheSessions()
    {
        Station s(LogWindowVariant::OutOfState);
        ProgramServices services(*s.session);
        KeyerSettings &k = s.session->keyer;
        // The speed is held as text: two steps up from "13" read back as "15", and one step down
        // leaves "14".
        k.cw.Speed = QStringLiteral("13");
        services.cwSpeedUp();
        services.cwSpeedUp();
        QCOMPARE(services.cwSpeedText(), QString("15"));
        services.cwSpeedDown();
        QCOMPARE(k.cw.Speed, QString("14"));
        // A speed that is not a number is left as it is by cwSpeedUp rather than reset.
        k.cw.Speed = QStringLiteral("fast");
        services.cwSpeedUp();
        QCOMPARE(k.cw.Speed, QString("fast"));

        // The flag is stored as a quint8, so true reads back as 1.
        services.setKeyboardCwMode(true);
        QCOMPARE(k.KeyboardCwMode, quint8(1));
        k.CwBuffer = QStringLiteral("CQ");
        services.clearCwBuffer();
        QVERIFY(k.CwBuffer.isEmpty());
        k.CwRepeatOn = 1;
        QVERIFY(services.cwRepeatOn());
        services.endCwRepeat();
        QCOMPARE(k.CwRepeatOn, quint8(0));
        k.CwSending = 1;
        QVERIFY(services.cwSending());
    }

    // The Up and Down keys in the call field step the keyer speed by one: from "20", Up gives "21"
    // and two Downs give "19".
    void arrowsChangeTheKeyerSpeedThroughTheWindow()
    {
        Station s(LogWindowVariant::OutOfState);
        s.session->station().CurrentMode = QStringLiteral("CW");
        s.session->keyer.CwKeyingOption = 1;
        s.session->keyer.cw.Speed = QStringLiteral("20");
        ProgramServices services(*s.session);
        Outfrm w(*s.session, &services);
        services.setWindow(&w);
        // The Yes is queued before Form_Load so that a question asked during loading is answered
        // from the fixture's queue.
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w.Form_Load();
        QTest::keyClick(w.txtCall, Qt::Key_Up);
        QCOMPARE(s.session->keyer.cw.Speed, QString("21"));
        QTest::keyClick(w.txtCall, Qt::Key_Down);
        QTest::keyClick(w.txtCall, Qt::Key_Down);
        QCOMPARE(s.session->keyer.cw.Speed, QString("19"));
    }

    void countyListFillsTheCountyField()
    {
        Station s(LogWindowVariant::OutOfState);
        ProgramServices services(*s.session);
        Outfrm w(*s.session, &services);
        services.setWindow(&w);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w.Form_Load();
        bool seen = false;
        // A zero-delay timer fires once an event loop runs, which here is the modal loop that show
        // starts. It flags the dialog and closes it so show returns; seen stays false if no
        // frmCountyList became the active modal widget.
        QTimer::singleShot(0, [&seen] {
            if (auto *d = qobject_cast<frmCountyList *>(QApplication::activeModalWidget())) {
                seen = true;
                d->close();
            }
        });
        services.show(ToolWindow::frmCountyList);
        QVERIFY(seen);

        bool graph = false;
        QTimer::singleShot(0, [&graph] {
            if (auto *d = qobject_cast<GraphQSO *>(QApplication::activeModalWidget())) {
                graph = true;
                d->close();
            }
        });
        // This follows the same pattern as the county list, for the QSO graph.
        services.show(ToolWindow::GraphQSO);
        QVERIFY(graph);
    }

    // "&Write Submission File" from the in-state window: the file claims the
    // score the window shows and explains it with the window's multipliers.
    void submissionAgreesWithTheWindow()
    {
        Station s(LogWindowVariant::InState);
        // The session's registry is pointed at a folder under the fixture's tree.
        s.session->registry = Registry(s.tree.root + QStringLiteral("/registry"));
        s.writeLog({{"K1AA", "KM", "Ashbury", "PH", "40"},
                    {"W8XX", "OH", "", "CW", "40"},
                    {"DL1AA", "Germany", "", "CW", "20"},
                    {"N0KM/M", "KM", "Bellhaven", "CW", "20"}});
        ProgramServices services(*s.session);
        Infrm w(*s.session, &services);
        services.setWindow(&w);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w.Form_Load();
        QCOMPARE(w.lblTotSec->text(), QStringLiteral("5")); // KM, OH, Germany, two counties
        QCOMPARE(w.lblTotScore->text(), QStringLiteral("40")); // 1 + 2 + 2 + 3 points

        // The queued name is the path returned when the submission asks for a file to write.
        const QString path = s.tree.root + QStringLiteral("/K1ABC.log");
        s.dialogs.fileNames.push_back(path);
        bool written = false;
        QTimer::singleShot(0, [&written] {
            if (auto *d = qobject_cast<DECabrilloIn *>(QApplication::activeModalWidget())) {
                // Command4_Click is called directly on the open dialog; written is set only when
                // it reports Written.
                written = d->Command4_Click().status == SubmissionResult::Status::Written;
                d->close();
            }
        });
        // Triggering the menu action opens DECabrilloIn modally, and the timer above runs inside
        // that dialog.
        w.mnuWriteSumm->trigger();
        QVERIFY(written);
        const QByteArray file = s.tree.read(QStringLiteral("K1ABC.log"));
        // Every line ends in CR LF, and the claimed score carries a trailing space before it.
        QVERIFY(file.contains("\r\nCLAIMED-SCORE:  40 \r\n"));
        QVERIFY(file.contains("\r\nSCORE-SUMMARY: TOTAL NUMBER OF KM COUNTIES WORKED  2 \r\n"));
        // KM, OH and Germany make the 3 here; the two KM counties on the line above bring the
        // multiplier total to 5, and 8 points times 5 gives the claimed 40.
        QVERIFY(file.contains("\r\nSCORE-SUMMARY: TOTAL NUMBER OF STATE/PROVINCES/COUNTRIES WORKED  3 \r\n"));
        QVERIFY(file.contains("\r\nSCORE-SUMMARY:          TOTAL MULTIPLIERS =  5 \r\n"));
        QVERIFY(file.contains("TOTAL QSO POINTS 8 X TOTAL MULTIPLIERS 5 + BONUS POINTS 0 = 40\r\n"));
    }
};

// QTEST_MAIN provides a full QApplication, which the widgets, key clicks and modal dialogs above
// need.
QTEST_MAIN(TestProgramServices)
#include "tst_program_services.moc"
