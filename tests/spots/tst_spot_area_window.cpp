// The spot area on the real logging window: Done of the spot source window
// lays out the band map or the spot list below the window's controls; the
// band map shows the current band's spots and its clicks reach the rig, the
// call field, the spot source window and the spectrum map.

#include "app/program.h"
#include "logwindow/window_fixture.h"
#include "rig/rig_tuner.h"
#include "spots/ui/packet_spotfrm.h"
#include "spots/ui/spectrum_map.h"
#include "app/spot_system.h"
#include "support/fake_devices.h"
#include "support/screens.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

using namespace pal;
using namespace pal::test;

namespace {

const std::vector<ScreenSpec> Screens = {{"big", 1600, 1200}};

struct FakeTuner : RigTuner {
    std::vector<float> tuned;
    bool isPolling() const override { return true; }
    void ChangeFrequency(float f) override { tuned.push_back(f); }
};

QString record(const QString &kHz, const QString &call)
{
    return QStringLiteral("de K1TT:     %1  %2 cq").arg(kHz, call);
}

const MapLabel *labelOf(const BandMapLayout &l, const QString &text)
{
    for (const MapLabel &m : l.labels)
        if (m.text == text)
            return &m;
    return nullptr;
}

void saveShot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("PAL_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name);
}

} // namespace

class TestSpotAreaWindow : public QObject {
    Q_OBJECT
private slots:
    void theBandMapAndTheSpotListBelowTheControls()
    {
        OnAirStation s(false, {{"W1AW", "CT", "", "CW", "20"}});
        s.session->station().CurrentBand = QStringLiteral("20");
        s.session->station().CurrentMode = QStringLiteral("CW");
        auto w = makeLoggingWindow(*s.session, false, &s.services);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        FakeDevices devices;
        FakeTuner tuner;
        SpotSystem spotting(*s.session, devices, [&tuner]() -> RigTuner * { return &tuner; });
        spotting.attachSpotArea(w->spotAreaControls(), w->core);
        QVERIFY(w->txtDX->isHidden());
        QVERIFY(w->lblDX->isHidden());
        const QRect callBefore = w->txtCall->geometry();
        const QRect listBefore = w->List1->geometry();

        // Done with a source and the band map chosen.
        spotting.service().settings().SpotSource = QStringLiteral("Telnet");
        spotting.service().settings().optList = false;
        spotting.spotArea()->PacketResize(false, QStringLiteral("Telnet"));
        QVERIFY(!w->lblDX->isHidden());
        QVERIFY(w->txtDX->isHidden());
        QVERIFY(spotting.board().bandMapShown());
        QVERIFY(qAbs(w->txtCall->y() - callBefore.y() * 0.9) <= 1);
        QVERIFY(qAbs(w->txtCall->height() - callBefore.height() * 0.9) <= 1);
        QVERIFY(w->List1->geometry().bottom() < w->lblDX->y());
        QCOMPARE(w->lblDX->geometry().bottom() + 1, w->lblDX->parentWidget()->height());
        const QRect strip = w->lblDX->geometry();
        // A second Done with the same settings changes nothing.
        spotting.spotArea()->PacketResize(false, QStringLiteral("Telnet"));
        QCOMPARE(w->lblDX->geometry(), strip);

        spotting.board().BandMapSpots(QStringLiteral("W1AW"), QStringLiteral("14025.0"), record("14025.0", "W1AW"));
        spotting.board().BandMapSpots(QStringLiteral("JA1XYZ"), QStringLiteral("14074.0"), record("14074.0", "JA1XYZ"));
        spotting.board().BandMapSpots(QStringLiteral("DL1AA"), QStringLiteral("7010.0"), record("7010.0", "DL1AA"));
        BandMapView *map = spotting.spotArea()->bandMap();
        QCOMPARE(map->layout().labels.size(), 2);
        QCOMPARE(map->layout().ticks[0].text, QStringLiteral("14.024"));
        saveShot(w.get(), QStringLiteral("logging_window_band_map.png"));

        // The mouse over a label: its call, frequency and UTC time in the dupe line.
        const MapLabel *ja = labelOf(map->layout(), QStringLiteral("JA1"));
        QVERIFY(ja);
        QTest::mouseMove(map, ja->rect.center().toPoint());
        QCOMPARE(w->lblDupe->text(), QStringLiteral("JA1XYZ  14.074  19:00:00"));

        // Right click: tune, the call into the call field, and on from it so
        // the dupe check runs.
        const MapLabel *w1 = labelOf(map->layout(), QStringLiteral("W1"));
        QVERIFY(w1);
        QTest::mouseClick(map, Qt::RightButton, {}, w1->rect.center().toPoint());
        QCOMPARE(tuner.tuned, std::vector<float>{14.025f});
        QCOMPARE(w->core.text(EntryField::txtCall), QStringLiteral("W1AW"));
        QVERIFY(w->core.focus() != EntryField::txtCall);
        QVERIFY2(w->lblDialog->text().startsWith(QStringLiteral("Duplicate Unless Rover!  W1AW")),
                 qPrintable(w->lblDialog->text()));
        QCOMPARE(map->layout().labels.size(), 2);

        // Any other click drops the spot.
        ja = labelOf(map->layout(), QStringLiteral("JA1"));
        QTest::mouseClick(map, Qt::LeftButton, {}, ja->rect.center().toPoint());
        QCOMPARE(map->layout().labels.size(), 1);

        // A click on the strip opens the spot source window.
        QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(spotting.window());
        QVERIFY(spotting.window()->isVisible());
        spotting.window()->hide();
        // A double click opens the spectrum map, modally.
        bool sawMap = false;
        QTimer::singleShot(0, [&sawMap] {
            if (auto *m = qobject_cast<SpectrumMap *>(QApplication::activeModalWidget())) {
                sawMap = m->layout().labels.size() == 2;
                m->close();
            }
        });
        QTest::mouseDClick(map, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(sawMap);

        // The list takes the strip's place.
        spotting.spotArea()->PacketResize(true, QStringLiteral("Telnet"));
        QVERIFY(!w->txtDX->isHidden());
        QVERIFY(w->lblDX->isHidden());
        QCOMPARE(w->txtDX->geometry(), strip);
        QVERIFY(!spotting.board().bandMapShown());
        QCOMPARE(w->txtDX->topLevelItemCount(), 3);

        // "None" gives the room back.
        spotting.spotArea()->PacketResize(true, QStringLiteral("None"));
        QVERIFY(w->txtDX->isHidden());
        QVERIFY(w->lblDX->isHidden());
        QVERIFY(qAbs(w->txtCall->y() - callBefore.y()) <= 1);
        QVERIFY(qAbs(w->txtCall->height() - callBefore.height()) <= 1);
        QVERIFY(qAbs(w->List1->height() - listBefore.height()) <= 2);
    }

    void doneOfTheSpotWindowLaysOutTheArea()
    {
        OnAirStation s(true);
        auto w = makeLoggingWindow(*s.session, true, &s.services);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
        w->show();
        FakeDevices devices;
        SpotSystem spotting(*s.session, devices);
        spotting.attachSpotArea(w->spotAreaControls(), w->core);
        spotting.showWindow(w.get());
        PacketSpotfrm &f = *spotting.window();
        f.List1_Click(2); // Telnet
        f.OptList->setChecked(true);
        f.cmdDone->click();
        QVERIFY(!w->txtDX->isHidden());
        QVERIFY(w->lblDX->isHidden());
        // A double click in the list opens the spectrum map.
        spotting.board().BandMapSpots(QStringLiteral("W1AW"), QStringLiteral("14025.0"), record("14025.0", "W1AW"));
        bool sawMap = false;
        QTimer::singleShot(0, [&sawMap] {
            if (auto *m = qobject_cast<SpectrumMap *>(QApplication::activeModalWidget())) {
                sawMap = true;
                m->close();
            }
        });
        QTreeWidgetItem *row = w->txtDX->topLevelItem(0);
        QVERIFY(row);
        emit w->txtDX->itemDoubleClicked(row, 0);
        QVERIFY(sawMap);
    }

    void theProgramOpensTheSpectrumMapAndRedrawsOnABandChange()
    {
        OnAirStation s(false);
        s.session->station().CurrentBand = QStringLiteral("20");
        FakeDevices devices;
        Program program(*s.session, devices);
        auto w = makeLoggingWindow(*s.session, false, &program.services);
        program.services.setWindow(w.get());
        program.form1.setLoggingWindow(&w->core);
        program.spotting.attachSpotArea(w->spotAreaControls(), w->core);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
        w->show();
        SpotSystem &spotting = program.spotting;
        spotting.spotArea()->PacketResize(false, QStringLiteral("Telnet"));
        spotting.board().BandMapSpots(QStringLiteral("W1AW"), QStringLiteral("14025.0"), record("14025.0", "W1AW"));
        spotting.board().BandMapSpots(QStringLiteral("DL1AA"), QStringLiteral("7010.0"), record("7010.0", "DL1AA"));
        BandMapView *map = spotting.spotArea()->bandMap();
        QCOMPARE(map->layout().labels.size(), 1);
        QCOMPARE(map->layout().labels[0].text, QStringLiteral("W1"));
        // Attached before the window's load, the labels still take the size
        // the load scaled the window's spot labels to.
        QCOMPARE(map->layout().labels[0].rect.size(), QSizeF(w->lblDXSpot[0]->size()));

        // The band menu: the band map follows the new band.
        w->bandItems[2]->trigger(); // 40 m
        QCOMPARE(s.session->station().CurrentBand, QStringLiteral("40"));
        QCOMPARE(map->layout().labels.size(), 1);
        QCOMPARE(map->layout().labels[0].text, QStringLiteral("DL1"));
        QCOMPARE(map->layout().ticks[0].text, QStringLiteral("7.000"));

        // With no spot for 360 ticks the shown band map is redrawn, so the
        // colours follow the spots' ages.
        QCOMPARE(map->layout().labels[0].colour, mapRgb(255, 255, 128));
        s.clock.advance(700);
        spotting.service().setPolling(true);
        devices.clock.advance(360 * SpotService::TickMs);
        QCOMPARE(map->layout().labels[0].colour, mapRgb(255, 255, 128));
        devices.clock.advance(SpotService::TickMs);
        QCOMPARE(map->layout().labels[0].colour, mapRgb(255, 255, 255));
        spotting.service().setPolling(false);

        // Ctrl+B and the menu item show the spectrum map modally.
        for (int way = 0; way < 2; ++way) {
            bool sawMap = false;
            QTimer::singleShot(0, [&sawMap] {
                if (auto *m = qobject_cast<SpectrumMap *>(QApplication::activeModalWidget())) {
                    sawMap = m->windowTitle() == QLatin1String(" HF Spectrum Map") && m->layout().labels.size() == 2;
                    m->close();
                }
            });
            if (way == 0)
                QTest::keyClick(w->txtCall, Qt::Key_B, Qt::ControlModifier);
            else
                w->mnuSpectrumMap->trigger();
            QVERIFY(sawMap);
        }
    }
};

int main(int argc, char *argv[]) { return runOnScreens<TestSpotAreaWindow>(Screens, argc, argv); }
#include "tst_spot_area_window.moc"
