// The receive log's view follows the log by edits: whatever the change, the
// edited view shows what a fresh view of the log would.

#include "spots/cluster_line.h"
#include "spots/receive_log_view.h"

#include <QTest>

using namespace pal;

namespace {

QString applyUpdate(const QString &view, const LogViewUpdate &u)
{
    if (u.reset)
        return u.text;
    return view.mid(u.dropShown) + u.append;
}

} // namespace

class TstReceiveLogView : public QObject {
    Q_OBJECT
private slots:
    void edits_data();
    void edits();
    void followsABurstOfTrims();
};

void TstReceiveLogView::edits_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("now");
    QTest::addColumn<bool>("reset");
    const QString lines = QStringLiteral("one: the first line of the log\r\ntwo: the second line of the log\r\n"
                                         "three: the third line of the log\r\n");
    QTest::newRow("append") << lines << lines + "four\r\n" << false;
    QTest::newRow("nothing shown yet") << QString() << lines << true;
    QTest::newRow("replaced") << lines << QStringLiteral("** Attempting to Open Port **\r\n\r\n") << true;
    const qsizetype firstEnd = lines.indexOf(QLatin1Char('\n')) + 1;
    QTest::newRow("trimmed") << lines << lines.mid(firstEnd) << false;
    QTest::newRow("trimmed inside a line") << lines << lines.mid(7) << false;
    QTest::newRow("trimmed and appended") << lines << lines.mid(firstEnd) + "four\r\n" << false;
    QTest::newRow("trim inside a CR LF pair") << lines << lines.mid(firstEnd - 1) + "four\r\n" << false;
    QTest::newRow("CR shown, its LF arrives") << QStringLiteral("login: x\r") << QStringLiteral("login: x\r\nok\r\n") << false;
    QTest::newRow("lone CR and LF") << QStringLiteral("a\rb\n") << QStringLiteral("a\rb\nc\r") << false;
}

void TstReceiveLogView::edits()
{
    QFETCH(QString, shown);
    QFETCH(QString, now);
    const LogViewUpdate u = planLogView(shown, now);
    QTEST(u.reset, "reset");
    QCOMPARE(applyUpdate(logForView(shown), u), logForView(now));
}

void TstReceiveLogView::followsABurstOfTrims()
{
    // The log as the service keeps it: lines added, trimmed to its last
    // 9,000 characters whenever it passes 10,000; the view edited in step.
    QString log, shownRaw, view;
    int resets = 0;
    for (int i = 0; i < 800; ++i) {
        log += QStringLiteral("DX de K1TTT:     %1.0  JA%2ABC       cq test          1845Z\r\n").arg(14000 + i).arg(i);
        receive_log::trim(log);
        if (i % 7 == 0 || i == 799) {
            const LogViewUpdate u = planLogView(shownRaw, log);
            resets += u.reset ? 1 : 0;
            view = applyUpdate(view, u);
            shownRaw = log;
            QCOMPARE(view, logForView(log));
        }
    }
    QCOMPARE(resets, 1); // only the first showing
}

QTEST_GUILESS_MAIN(TstReceiveLogView)
#include "tst_receive_log_view.moc"
