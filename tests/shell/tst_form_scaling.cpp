#include "shell/ui/form_scaling.h"
#include "support/fakes.h"
#include "support/screens.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTreeWidget>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// The screens the offscreen platform is given (see main below), side by side.
const std::vector<ScreenSpec> Screens = {
    {"reference", 640, 480, 96},  // exactly 9600 by 7200 twips
    {"wide", 1920, 1080, 96},     // wider than 4:3
    {"dense", 1280, 1024, 120},   // 12 twips to a pixel
    {"portrait", 768, 1024, 96},  // narrower than 4:3
    {"xga", 1024, 768, 96},       // 4:3, larger than the reference
};

// A design window of 4800 by 3600 twips (a quarter of the reference screen)
// with one control of each kind the scaling treats differently.
struct DesignWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLabel *label;
    QComboBox *combo;
    QLabel *picture;
    QTreeWidget *list;
    QGroupBox *frame;
    QRadioButton *option;
    QWidget *undesigned;

    explicit DesignWindow(QScreen *screen, double heightTwips = 3600)
    {
        window->setScreen(screen);
        QFont f = window->font();
        f.setPointSizeF(10);
        window->setFont(f);
        sizeTwips(window.get(), 4800, heightTwips);
        label = new QLabel(QStringLiteral("Call:"), window.get());
        placeTwips(label, 300, 150, 1500, 300);
        combo = new QComboBox(window.get());
        placeTwips(combo, 300, 600, 1500, 315);
        picture = new QLabel(window.get());
        QPixmap pm(16, 16);
        pm.fill(Qt::red);
        picture->setPixmap(pm);
        placeTwips(picture, 2100, 600, 600, 600);
        list = new QTreeWidget(window.get());
        list->setColumnCount(2);
        list->header()->setStretchLastSection(false);
        placeTwips(list, 300, 1350, 3000, 1500);
        list->setColumnWidth(0, 100);
        list->setColumnWidth(1, 50);
        frame = new QGroupBox(QStringLiteral("Frame"), window.get());
        placeTwips(frame, 3450, 150, 1200, 1200);
        option = new QRadioButton(QStringLiteral("Yes"), frame);
        placeTwips(option, 150, 300, 900, 300);
        undesigned = new QWidget(window.get());
        undesigned->setGeometry(1, 2, 3, 4);
    }
};

double tppOf(const ScreenSpec &s) { return 1440.0 / s.dpi; }

} // namespace

class TestFormScaling : public QObject {
    Q_OBJECT
private slots:
    void screensAsConfigured()
    {
        for (const ScreenSpec &s : Screens) {
            QScreen *screen = screenNamed(QLatin1String(s.name));
            QVERIFY2(screen, s.name);
            QCOMPARE(screen->geometry().size(), QSize(s.width, s.height));
            QCOMPARE(qRound(screen->logicalDotsPerInchY()), s.dpi);
        }
    }

    void twipsAtTheScreensDpi()
    {
        DesignWindow d(screenNamed(QStringLiteral("dense")));
        QCOMPARE(d.window->size(), QSize(400, 300)); // 4800 / 12, 3600 / 12
        QCOMPARE(d.label->geometry(), QRect(25, 13, 125, 25)); // 12.5 rounds up
        DesignWindow r(screenNamed(QStringLiteral("reference")));
        QCOMPARE(r.window->size(), QSize(320, 240));
        QCOMPARE(r.option->geometry(), QRect(10, 20, 60, 20));
    }

    void scaleToScreen_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(Screens)); ++i)
            QTest::newRow(Screens[i].name) << i;
    }
    void scaleToScreen()
    {
        QFETCH(int, index);
        const ScreenSpec &s = Screens[index];
        QScreen *screen = screenNamed(QLatin1String(s.name));
        DesignWindow d(screen);
        const double tpp = tppOf(s);
        const double rw = s.width * tpp / 9600;
        const double rh = s.height * tpp / 7200;
        const double rf = qMin(rw, rh);
        const QRect comboBefore = d.combo->geometry();
        test::FakeDialogs dialogs;

        ScaleFormToScreen(d.window.get(), dialogs);
        QVERIFY(dialogs.shown.empty());

        // The window covers the same share of the screen: half of each side.
        QVERIFY(qAbs(d.window->width() - s.width / 2) <= 1);
        QVERIFY(qAbs(d.window->height() - s.height / 2) <= 1);
        // Centred across, 170 twips above the middle.
        const QRect g = screen->geometry();
        QCOMPARE(d.window->x(), g.x() + (s.width - d.window->width()) / 2);
        QCOMPARE(d.window->y(), (s.height - d.window->height()) / 2 - qRound(170 / tpp));

        // Controls follow the two ratios; a combo box keeps its height.
        auto px = [&](double twips) { return qRound(twips / tpp); };
        QCOMPARE(d.label->geometry(), QRect(qRound(px(300) * rw), qRound(px(150) * rh), qRound(px(1500) * rw),
                                            qRound(px(300) * rh)));
        QCOMPARE(d.combo->height(), comboBefore.height());
        QCOMPARE(d.combo->x(), qRound(comboBefore.x() * rw));
        QCOMPARE(d.combo->width(), qRound(comboBefore.width() * rw));
        QCOMPARE(d.option->geometry().topLeft(), QPoint(qRound(px(150) * rw), qRound(px(300) * rh)));
        QCOMPARE(d.list->columnWidth(0), qRound(100 * rw));
        QCOMPARE(d.list->columnWidth(1), qRound(50 * rw));
        QCOMPARE(d.undesigned->geometry(), QRect(1, 2, 3, 4));

        // Control fonts follow the smaller ratio, the window's own the height;
        // a control inside a frame is not scaled twice; a picture gets none.
        QCOMPARE(d.label->font().pointSizeF(), 10 * rf);
        QCOMPARE(d.combo->font().pointSizeF(), 10 * rf);
        QCOMPARE(d.option->font().pointSizeF(), 10 * rf);
        QCOMPARE(d.window->font().pointSizeF(), 10 * rh);
        QVERIFY(!d.picture->testAttribute(Qt::WA_SetFont));
        QCOMPARE(d.picture->size(), QSize(qRound(px(600) * rw), qRound(px(600) * rh)));
    }

    // The help page, the colour dialog and the voice keyer: exactly centred,
    // the window's font by the width ratio, the controls' fonts by the smaller
    // ratio (help) or the width ratio (colours), at most half again (voice).
    void scaleCentred_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("byWidth");
        QTest::addColumn<double>("cap");
        for (int i = 0; i < int(std::size(Screens)); ++i) {
            QTest::addRow("%s, help page", Screens[i].name) << i << false << 0.0;
            QTest::addRow("%s, colour dialog", Screens[i].name) << i << true << 0.0;
            QTest::addRow("%s, voice keyer", Screens[i].name) << i << true << 1.5;
        }
    }
    void scaleCentred()
    {
        QFETCH(int, index);
        QFETCH(bool, byWidth);
        QFETCH(double, cap);
        const ScreenSpec &s = Screens[index];
        QScreen *screen = screenNamed(QLatin1String(s.name));
        DesignWindow d(screen);
        const double tpp = tppOf(s);
        const double rw = s.width * tpp / 9600;
        const double rh = s.height * tpp / 7200;
        const QRect labelBefore = d.label->geometry();

        ScaleCentredToScreen(d.window.get(), byWidth, cap);
        const double rf = qMin(byWidth ? rw : qMin(rw, rh), cap > 0 ? cap : 1e9);

        QVERIFY(qAbs(d.window->width() - s.width / 2) <= 1);
        QVERIFY(qAbs(d.window->height() - s.height / 2) <= 1);
        const QRect g = screen->geometry();
        QCOMPARE(d.window->pos(), QPoint(g.x() + (s.width - d.window->width()) / 2, (s.height - d.window->height()) / 2));
        QCOMPARE(d.label->geometry(), QRect(qRound(labelBefore.x() * rw), qRound(labelBefore.y() * rh),
                                            qRound(labelBefore.width() * rw), qRound(labelBefore.height() * rh)));
        QCOMPARE(d.window->font().pointSizeF(), 10 * rw);
        QCOMPARE(d.label->font().pointSizeF(), 10 * rf);
        QCOMPARE(d.option->font().pointSizeF(), 10 * rf);
    }

    void referenceScreenOnlyMoves()
    {
        DesignWindow d(screenNamed(QStringLiteral("reference")));
        const QRect label = d.label->geometry();
        test::FakeDialogs dialogs;
        ScaleFormToScreen(d.window.get(), dialogs);
        QCOMPARE(d.window->size(), QSize(320, 240));
        QCOMPARE(d.label->geometry(), label);
        QCOMPARE(d.label->font().pointSizeF(), 10.0);
        QCOMPARE(d.window->pos(), QPoint(160, 120 - 11));
    }

    void neverAboveTheTop()
    {
        // A window as high as the reference screen would sit 170 twips above
        // the top edge; it is kept on the screen.
        DesignWindow d(screenNamed(QStringLiteral("wide")), 7200);
        test::FakeDialogs dialogs;
        ScaleFormToScreen(d.window.get(), dialogs);
        QCOMPARE(d.window->height(), 1080);
        QCOMPARE(d.window->y(), 0);

        // Placed past the far edges, a window is moved back onto the screen.
        QScreen *portrait = screenNamed(QStringLiteral("portrait"));
        DesignWindow e(portrait);
        e.window->move(portrait->geometry().right() - 10, 2000);
        clampToScreen(e.window.get());
        QCOMPARE(e.window->frameGeometry().bottomRight().x(), portrait->geometry().right());
        QCOMPARE(e.window->frameGeometry().bottom(), portrait->geometry().bottom());
    }

    void resizeForm_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<double>("newWidth"); // twips
        QTest::addColumn<double>("newHeight");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<double>("fontFactor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<double>("fontRatio");
        // The whole screen: like ScaleFormToScreen but centred without the
        // lift, and every font by the smaller ratio.
        QTest::newRow("to the wide screen") << "wide" << 28800.0 << 16200.0 << false << 1.0 << QSize(960, 540)
                                            << QPoint(640 + 480, 270) << 2.25;
        QTest::newRow("to the portrait screen") << "portrait" << 11520.0 << 15360.0 << false << 1.0
                                                << QSize(384, 512) << QPoint(3840 + 192, 256) << 1.2;
        // Growing, a font factor of .5 passes half of the change.
        QTest::newRow("damped fonts") << "wide" << 28800.0 << 16200.0 << false << 0.5 << QSize(960, 540)
                                      << QPoint(640 + 480, 270) << 1.625;
        // Shrinking, the font factor does not apply.
        QTest::newRow("shrinking") << "reference" << 4800.0 << 3600.0 << false << 0.5 << QSize(160, 120)
                                   << QPoint(80, 60) << 0.5;
        // An exact size, at the corner of an area of that size.
        QTest::newRow("exact size") << "reference" << 6000.0 << 4500.0 << true << 1.0 << QSize(400, 300)
                                    << QPoint(0, 0) << 1.25;
    }
    void resizeForm()
    {
        QFETCH(QString, screen);
        QFETCH(double, newWidth);
        QFETCH(double, newHeight);
        QFETCH(bool, exact);
        QFETCH(double, fontFactor);
        QFETCH(QSize, size);
        QFETCH(QPoint, pos);
        QFETCH(double, fontRatio);
        DesignWindow d(screenNamed(screen));
        test::FakeDialogs dialogs;
        ResizeForm(d.window.get(), newWidth, newHeight, 9600, 7200, exact, fontFactor, QStringLiteral("DejaVu Sans"),
                   dialogs);
        QVERIFY(dialogs.shown.empty());
        QCOMPARE(d.window->size(), size);
        QCOMPARE(d.window->pos(), pos);
        QCOMPARE(d.label->font().pointSizeF(), 10 * fontRatio);
        QCOMPARE(d.window->font().pointSizeF(), 10 * fontRatio);
        QCOMPARE(d.option->font().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(d.window->font().family(), QStringLiteral("DejaVu Sans"));
    }

    void resizeFormWithoutReferenceSize()
    {
        DesignWindow d(screenNamed(QStringLiteral("wide")));
        const QRect before = d.window->geometry();
        const QRect label = d.label->geometry();
        test::FakeDialogs dialogs;
        ResizeForm(d.window.get(), 28800, 16200, 0, 7200, false, 1.0, QString(), dialogs);
        QCOMPARE(dialogs.titles(), QStringList{QStringLiteral("Form Resize Error")});
        QCOMPARE(d.window->geometry(), before);
        QCOMPARE(d.label->geometry(), label);
        // With an exact size the reference size is not needed.
        ResizeForm(d.window.get(), 6000, 4500, 0, 0, true, 1.0, QString(), dialogs);
        QCOMPARE(dialogs.shown.size(), size_t(1));
        QCOMPARE(d.window->size(), QSize(400, 300));
    }
};

int main(int argc, char *argv[]) { return runOnScreens<TestFormScaling>(Screens, argc, argv); }

#include "tst_form_scaling.moc"
