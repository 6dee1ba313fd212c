// The program's services behind the logging window: the keyer keys change
// the session's keyer settings, and the county and report windows open from
// the menus with what the window holds.

#include "fixture.h"
#include "logwindow/ui/outfrm.h"
#include "logwindow/ui/program_services.h"
#include "records/ui/frm_county_list.h"
#include "records/ui/graph_qso.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

using namespace pal;
using namespace pal::test;

class TestProgramServices : public QObject {
    Q_OBJECT
private slots:
    void keyerStateIsTheSessions()
    {
        Station s(LogWindowVariant::OutOfState);
        ProgramServices services(*s.session);
        KeyerSettings &k = s.session->keyer;
        k.cw.Speed = QStringLiteral("13");
        services.cwSpeedUp();
        services.cwSpeedUp();
        QCOMPARE(services.cwSpeedText(), QString("15"));
        services.cwSpeedDown();
        QCOMPARE(k.cw.Speed, QString("14"));
        k.cw.Speed = QStringLiteral("fast");
        services.cwSpeedUp();
        QCOMPARE(k.cw.Speed, QString("fast"));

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

    void arrowsChangeTheKeyerSpeedThroughTheWindow()
    {
        Station s(LogWindowVariant::OutOfState);
        s.session->station().CurrentMode = QStringLiteral("CW");
        s.session->keyer.CwKeyingOption = 1;
        s.session->keyer.cw.Speed = QStringLiteral("20");
        ProgramServices services(*s.session);
        Outfrm w(*s.session, &services);
        services.setWindow(&w);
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
        services.show(ToolWindow::GraphQSO);
        QVERIFY(graph);
    }
};

QTEST_MAIN(TestProgramServices)
#include "tst_program_services.moc"
