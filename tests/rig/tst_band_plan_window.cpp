// The band privileges chart window: it opens on Extra from BandPlan.txt,
// the class buttons redraw it, tooltips answer from the chart, a missing
// file gives its box, and every range's limits and every other text can be
// read at the screen sizes operators use, in the program's faces. One rendering of the real band plan is saved for a
// look (band_plan_extra.png in the build folder).

#include "rig/ui/frm_band_plan.h"
#include "support/fakes.h"
#include "support/screens.h"
#include "support/text_fit.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

const QByteArray Fixture = "\"March 5, 2012\"\r\n"
                           "\"80\",\"O\",\"PH\",3.5,4\r\n"
                           "\"80\",\"G\",\"CW\",3.525,3.6\r\n"
                           "\"80\",\"E\",\"CW\",3.5,3.6\r\n"
                           "\"80\",\"E\",\"PH\",3.6,4\r\n"
                           "\"15\",\"O\",\"PH\",21,21.45\r\n"
                           "\"15\",\"E\",\"CW\",21,21.2\r\n";

} // namespace

class TestBandPlanWindow : public QObject {
    Q_OBJECT
private slots:
    void opensOnExtraAndSwitchesClass()
    {
        TempTree tree;
        tree.write(QStringLiteral("work/bandplan.TXT"), Fixture); // name matched without regard to case
        FakeDialogs dialogs;
        frmBandPlan w(tree.work(), dialogs);
        w.resize(948, 669);
        QVERIFY(dialogs.shown.empty());
        QCOMPARE(w.windowTitle(), QStringLiteral("Frequency Privileges"));
        QCOMPARE(w.Label2->text(), QStringLiteral("Extra Frequency Privileges"));
        QCOMPARE(w.Label1->text(), QStringLiteral("Frequencies Effective: March 5, 2012"));
        QCOMPARE(w.chart().bars.size(), 2);
        QCOMPARE(w.chart().segments.size(), 3);

        const rig::ChartSegment seg = w.chart().segments[0];
        QCOMPARE(w.tooltipAt(seg.rect.center()), QStringLiteral("CW  3.500 - 3.600"));
        QCOMPARE(w.tooltipAt(w.chart().bars[1].nameRect.center()), QStringLiteral("15  21.000 - 21.450"));
        QVERIFY(w.tooltipAt(QPointF(1, w.height() - 2)).isEmpty());

        w.cmdClass[3]->click(); // General
        QCOMPARE(w.Label2->text(), QStringLiteral("General Frequency Privileges"));
        QCOMPARE(w.chart().bars.size(), 1);
        QCOMPARE(w.chart().segments.size(), 1);
        w.cmdClass[3]->click(); // the same chart again, not a doubled one
        QCOMPARE(w.chart().segments.size(), 1);
        w.cmdClass[0]->click(); // Novice: no rows, an empty chart
        QCOMPARE(w.Label2->text(), QStringLiteral("Novice Frequency Privileges"));
        QVERIFY(w.chart().bars.isEmpty());
    }

    void aMissingFileGivesItsBox()
    {
        TempTree tree;
        FakeDialogs dialogs;
        frmBandPlan w(tree.work(), dialogs);
        QCOMPARE(dialogs.titles(), (QStringList{"Band Data Not Available."}));
        QCOMPARE(dialogs.shown.front().text, QStringLiteral("Band data not available."));
        QCOMPARE(w.Label2->text(), QStringLiteral("Privelages"));
        QVERIFY(w.chart().bars.isEmpty());
        w.cmdClass[5]->click();
        QVERIFY(w.chart().bars.isEmpty());
    }

    void theRealBandPlanRenders()
    {
        TempTree tree;
        tree.installData(QStringLiteral("BandPlan.txt"));
        FakeDialogs dialogs;
        frmBandPlan w(tree.work(), dialogs);
        w.resize(1280, 760);
        QVERIFY(dialogs.shown.empty());
        QCOMPARE(w.chart().bars.size(), 12); // every band has an Extra range
        const QImage image = w.grab().toImage();
        QVERIFY(!image.isNull());
        image.save(QStringLiteral(PAL_BINARY_DIR "/band_plan_extra.png"));
        // The key and a segment of each mode carry their colours.
        const QColor blue(0, 0, 255), green(0, 255, 0);
        int cw = 0, phone = 0;
        for (const rig::ChartSegment &s : w.chart().segments) {
            if (s.rect.width() < 4)
                continue;
            const QColor c = image.pixelColor(QPoint(int(s.rect.left()) + 2, int(s.rect.top()) + 2));
            if (s.cw) {
                QCOMPARE(c, blue);
                ++cw;
            } else {
                QCOMPARE(c, green);
                ++phone;
            }
        }
        QVERIFY(cw > 0 && phone > 0);
        w.cmdClass[1]->click(); // Technician
        w.grab().save(QStringLiteral(PAL_BINARY_DIR "/band_plan_technician.png"));
    }

    // Each range's limits show whole: on its segment when they fit there,
    // else beside the bar, clear of the bars and of each other. The title,
    // the buttons and the band names show whole too.
    void everyRangeCanBeRead_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("button");
        for (const char *screen : {"uxga", "xga"})
            for (int b = 0; b < 6; ++b)
                QTest::addRow("%s, %s", screen, rig::LicenceClasses[b].button) << QString::fromLatin1(screen) << b;
    }
    void everyRangeCanBeRead()
    {
        QFETCH(QString, screen);
        QFETCH(int, button);
        TempTree tree;
        tree.installData(QStringLiteral("BandPlan.txt"));
        FakeDialogs dialogs;
        frmBandPlan w(tree.work(), dialogs);
        // The window fills the work area of its screen.
        w.setScreen(screenNamed(screen));
        w.setGeometry(w.screen()->availableGeometry());
        w.cmdClass[size_t(button)]->click();
        const QString dir = qEnvironmentVariable("PAL_SCREENSHOTS");
        if (!dir.isEmpty())
            w.grab().save(QStringLiteral("%1/band_plan_%2_%3.png").arg(dir, screen).arg(button));

        const rig::PrivilegesChart &chart = w.chart();
        QCOMPARE(w.captions().size(), chart.segments.size());
        QList<QRectF> taken; // the bars and name boxes
        for (const rig::ChartBar &bar : chart.bars)
            taken << bar.rect << bar.nameRect;
        QList<QRectF> placed; // the captions beside their bars
        for (const frmBandPlan::Caption &c : w.captions()) {
            const rig::ChartSegment &seg = chart.segments[c.segment];
            const QString where = QStringLiteral("%1 on the %2 m bar").arg(c.text, chart.bars[seg.bar].band);
            QCOMPARE(c.text, seg.caption);
            const QFontMetricsF fm(c.font);
            QVERIFY2(fm.horizontalAdvance(c.text) <= c.rect.width() && fm.height() <= c.rect.height() + 0.5,
                     qPrintable(where));
            QVERIFY2(QRectF(w.rect()).contains(c.rect), qPrintable(where));
            if (c.onSegment) {
                QVERIFY2(seg.rect.contains(c.rect), qPrintable(where));
                continue;
            }
            for (const QRectF &r : taken + placed)
                QVERIFY2(!r.intersects(c.rect), qPrintable(where));
            // Beside its own segment: the caption overlaps it across.
            QVERIFY2(c.rect.left() <= seg.rect.right() && c.rect.right() >= seg.rect.left(), qPrintable(where));
            placed << c.rect;
        }
        NONE_OF(clippedTexts(&w));
        NONE_OF(cutPaintedTexts(&w));
    }
};

int main(int argc, char *argv[])
{
    return runOnScreens<TestBandPlanWindow>({{"uxga", 1600, 1200}, {"xga", 1024, 768}}, argc, argv);
}
#include "tst_band_plan_window.moc"
