// The rig setup window, the tuning panel and the command test window scaled
// from their design sizes on the screens operators use: each covers the
// same share of the screen, sits wholly on it (the rig window in its work
// area), and shows every control and text whole, in a readable font of the
// program's faces.

#include "rig/rig_controller.h"
#include "rig/ui/frm_frequency_test.h"
#include "rig/ui/frm_rig_tune.h"
#include "rig/ui/rig_controlfrm.h"
#include "support/fake_devices.h"
#include "support/fakes.h"
#include "support/screens.h"
#include "support/text_fit.h"
#include "window_fit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

const std::vector<ScreenSpec> Screens = {
    {"xga", 1024, 768},   // 1.6 times the design screen both ways
    {"uxga", 1600, 1200}, // 2.5 times
};

struct Fixture {
    TempTree tree;
    FakeDevices devices;
    FakeDialogs dialogs;
    Registry registry{tree.root + "/reg"};
    QString stored = QStringLiteral("None");
    RigController rig{devices, dialogs, registry, tree.work(), links()};

    RigController::Links links()
    {
        RigController::Links l;
        l.storedRigType = [this] { return stored; };
        l.setStoredRigType = [this](const QString &t) { stored = t; };
        return l;
    }
};

// Shows the window on the named screen.
void showOn(QWidget &w, const QString &screen)
{
    QScreen *target = screenNamed(screen);
    w.setScreen(target);
    w.move(target->geometry().topLeft());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.screen(), target);
}

// The window's size against its design size in twips (15 twips to a pixel
// on these screens), by the ratio of the area it is scaled to.
void checkScaled(const QWidget &w, double designWidth, double designHeight, const QRect &area)
{
    const double rw = area.width() * 15.0 / 9600, rh = area.height() * 15.0 / 7200;
    QVERIFY2(qAbs(w.width() - designWidth / 15 * rw) <= 2, qPrintable(QString::number(w.width())));
    QVERIFY2(qAbs(w.height() - designHeight / 15 * rh) <= 2, qPrintable(QString::number(w.height())));
    // Centred in the area.
    QVERIFY(qAbs(w.x() - area.x() - (area.width() - w.width()) / 2) <= 1);
    QVERIFY(qAbs(w.y() - area.y() - (area.height() - w.height()) / 2) <= 1);
}

void checkReadable(QWidget &w)
{
    const QStringList faults = unreadableControls(&w) + wrongFaces(&w);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

} // namespace

class TestRigWindowScaling : public QObject {
    Q_OBJECT
private slots:
    void windows_data()
    {
        QTest::addColumn<QString>("screen");
        for (const ScreenSpec &s : Screens)
            QTest::newRow(s.name) << QString::fromLatin1(s.name);
    }

    void rigWindow_data() { windows_data(); }
    void rigWindow()
    {
        QFETCH(QString, screen);
        Fixture f;
        RigControlfrm w(f.rig, f.dialogs);
        showOn(w, screen);
        checkScaled(w, 9360, 6840, w.screen()->availableGeometry());
        // The control fonts follow the screen's width, at most 1.5 times the
        // design's 8.25 points.
        QCOMPARE(w.Command1->font().pointSizeF(), 8.25 * 1.5);

        // Every control with the longest texts it shows: the Icom note,
        // the answers while polling.
        w.List1->setCurrentRow(int(rig::radioTypeNames().indexOf(QStringLiteral("Icom"))));
        w.Label2->show();
        w.lblFreq->setText(QStringLiteral("No Response"));
        w.lblMode->setText(QStringLiteral("No Response"));
        w.lblUnProcess->setText(QStringLiteral("FE FE E0 64 03 00 50 02 14 00 FD "));
        QVERIFY(w.Label10->isVisible());
        saveScreenshot(&w, QStringLiteral("rig-window-") + screen);
        checkReadable(w);
        for (QPushButton *b : {w.Command1, w.Command2, w.Command3, w.cmdDone})
            QVERIFY(w.rect().contains(b->geometry()));

        // The Pegasus folder shows in its place.
        w.List1->setCurrentRow(int(rig::radioTypeNames().indexOf(QStringLiteral("Ten Tec Pegasus"))));
        QVERIFY(w.txtPegasusFolder->isVisible());
        checkReadable(w);
    }

    void tuningPanel_data() { windows_data(); }
    void tuningPanel()
    {
        QFETCH(QString, screen);
        Fixture f;
        frmRigTune w(f.rig, f.devices.scheduler(), [] { return QStringLiteral("Kenwood"); });
        showOn(w, screen);
        checkScaled(w, 4905, 5010, w.screen()->geometry());
        QCOMPARE(w.cmdDone->font().pointSizeF(), 8.25 * 1.5);
        // A step button scales by the width ratio across.
        const double rw = w.screen()->geometry().width() * 15.0 / 9600;
        QVERIFY(qAbs(w.cmdTune[0]->width() - 750 / 15.0 * rw) <= 2);

        w.txtFreq->setText(QStringLiteral("14.0/2"));
        w.Command1->click();
        QVERIFY(!w.lblStatus->text().isEmpty());
        saveScreenshot(&w, QStringLiteral("tuning-panel-") + screen);
        checkReadable(w);
    }

    void commandTestWindow_data() { windows_data(); }
    void commandTestWindow()
    {
        QFETCH(QString, screen);
        Fixture f;
        frmFrequencyTest w(f.rig);
        showOn(w, screen);
        checkScaled(w, 6480, 4275, w.screen()->geometry());
        QCOMPARE(w.Command1->font().pointSizeF(), 8.25 * 1.5);

        w.Check1->setChecked(true);
        w.Text1->setText(QStringLiteral("XY"));
        w.Command1->click();
        QVERIFY(!w.lblStatus->text().isEmpty());
        saveScreenshot(&w, QStringLiteral("command-test-") + screen);
        checkReadable(w);
    }
};

int main(int argc, char *argv[])
{
    return runOnScreens<TestRigWindowScaling>(Screens, argc, argv);
}
#include "tst_rig_window_scaling.moc"
