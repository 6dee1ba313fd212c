// The logging windows' texts at the sizes operators use: nothing that the
// operator needs to read is cut off, with the fonts the system has. The
// windows get the platform's frame, as on a desktop.

#include "window_fixture.h"
#include "app/spot_system.h"
#include "support/fake_devices.h"
#include "support/screens.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

const std::vector<ScreenSpec> Screens = {
    {"uxga", 1600, 1200},
    {"xga", 1024, 768},
};

const std::vector<Qso> SmallLog = {
    {"W1AW", "CT", "", "CW", "20", "2026/12/11", "23:59:59"},
    {"VE3XYZ", "ON", "", "PH", "40", "2026/12/12", "00:01:02"},
    {"K0ABC", "KM", "Birch Hollow", "CW", "80", "2026/12/12", "12:34:56"},
    {"N0XYZ", "KM", "Kettle Creek", "CW", "40", "2026/12/12", "12:40:00"},
};

// Contact-list columns narrower than a text they hold.
QStringList clippedColumns(const QTreeWidget *list)
{
    QStringList out;
    const QFontMetrics fm(list->font());
    for (int c = 0; c < list->columnCount(); ++c) {
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            const QString t = list->topLevelItem(r)->text(c);
            if (fm.horizontalAdvance(t) + 6 > list->columnWidth(c)) {
                out << list->headerItem()->text(c) + QStringLiteral(": ") + t;
                break;
            }
        }
    }
    return out;
}

QStringList outsideTheWindow(const LogWindowBase &w)
{
    QStringList out;
    for (QWidget *c : w.centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!c->isHidden() && c->geometry().right() >= w.width())
            out << c->objectName();
    return out;
}

// The message keeps a blank's width clear of its box's sides.
void checkMessageMargins(const QLabel *d)
{
    const int blank = QFontMetrics(d->font()).horizontalAdvance(QLatin1Char(' '));
    const QRect text = labelTextRect(d);
    QVERIFY2(text.left() >= blank && text.right() <= d->width() - 1 - blank,
             qPrintable(QStringLiteral("%1: %2 to %3 of %4")
                            .arg(d->text())
                            .arg(text.left())
                            .arg(text.right())
                            .arg(d->width())));
}

void checkTexts(const LogWindowBase &w)
{
    NONE_OF(clippedTexts(&w));
    NONE_OF(textsAtTheSides(&w));
    NONE_OF(clippedColumns(w.ListView1));
    NONE_OF(outsideTheWindow(w));
    NONE_OF(offTheScreen(&w));
    checkMessageMargins(w.lblDialog);
    // The "On" button stands clear of its heading's text.
    const QLabel *heading = w.lblPossDup;
    const int textWidth = QFontMetrics(heading->font()).horizontalAdvance(heading->text());
    if (heading->alignment() & Qt::AlignHCenter)
        QVERIFY(heading->geometry().center().x() + textWidth / 2 < w.cmdDup->x());
    else
        QVERIFY(heading->x() + textWidth < w.cmdDup->x());
    // County lists show whole names.
    for (const QListWidget *list : w.findChildren<QListWidget *>())
        for (int i = 0; i < list->count(); ++i)
            QVERIFY2(QFontMetrics(list->font()).horizontalAdvance(list->item(i)->text()) <= list->viewport()->width(),
                     qPrintable(list->item(i)->text()));
}

// The post-contest boxes show their whole text and leave the message above them.
void checkPostContest(const LogWindowBase &w)
{
    for (const QLineEdit *e : {w.txtPostConDate, w.txtPostConTime}) {
        const int overhead = e->sizeHint().width() - QFontMetrics(e->font()).horizontalAdvance(QLatin1Char('x')) * 17;
        QVERIFY2(QFontMetrics(e->font()).horizontalAdvance(e->text()) + overhead <= e->width(), qPrintable(e->text()));
    }
    const QLabel *d = w.lblDialog;
    const QRect text = QFontMetrics(d->font()).boundingRect(d->contentsRect(), Qt::TextWordWrap | d->alignment(), d->text());
    QVERIFY(d->y() + text.bottom() < w.txtPostConDate->y());
}

// A logging window loaded and shown on one of the screens.
struct Shown {
    OnAirStation station;
    std::unique_ptr<LogWindowBase> w;
    Shown(const QString &screen, bool inState) : station(inState, SmallLog)
    {
        station.tree.installData(QStringLiteral("county2.txt")); // the longest county names
        station.session->counties.LoadCountyTable(station.tree.work(), QStringLiteral("KM"));
        w = makeLoggingWindow(*station.session, inState, &station.services);
        w->setScreen(screenNamed(screen));
        station.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
        w->show();
    }
};

QString spotRecord(const QString &kHz, const QString &call)
{
    return QStringLiteral("DX de K1TT:     %1  %2 cq up 2                  1829Z").arg(kHz, call);
}

// The first row of the spot list stands wholly inside the list's viewport,
// from top to bottom.
void checkFirstSpotRow(const QTreeWidget *list)
{
    QTreeWidgetItem *first = list->topLevelItem(0);
    QVERIFY(first);
    const QRect row = list->visualItemRect(first);
    const int high = list->viewport()->height();
    QVERIFY2(row.top() >= 0 && row.bottom() < high,
             qPrintable(
                 QStringLiteral("row %1 to %2 in a viewport %3 high").arg(row.top()).arg(row.bottom()).arg(high)));
}

} // namespace

class TestWindowTexts : public QObject {
    Q_OBJECT
private slots:
    void windows_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("inState");
        for (const char *screen : {"uxga", "xga"})
            for (bool in : {false, true})
                QTest::newRow(QStringLiteral("%1 %2").arg(screen, in ? "in" : "out").toLatin1())
                    << QString::fromLatin1(screen) << in;
    }
    void windows()
    {
        QFETCH(QString, screen);
        QFETCH(bool, inState);
        Shown shown(screen, inState);
        const std::unique_ptr<LogWindowBase> &w = shown.w;
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        saveScreenshot(w.get(), QStringLiteral("%1-%2").arg(inState ? "in" : "out", screen));
        checkTexts(*w);
        w->mnuPostContest->trigger();
        w->core.setText(EntryField::txtPostConDate, QStringLiteral("2026/12/11"));
        w->core.setText(EntryField::txtPostConTime, QStringLiteral("23:59"));
        saveScreenshot(w.get(), QStringLiteral("%1-%2-post").arg(inState ? "in" : "out", screen));
        checkPostContest(*w);
        checkTexts(*w);
    }

    // Every item of every menu, submenus included, shows its whole text.
    void menus_data() { windows_data(); }
    void menus()
    {
        QFETCH(QString, screen);
        QFETCH(bool, inState);
        Shown shown(screen, inState);
        QVERIFY(QTest::qWaitForWindowExposed(shown.w.get()));
        NONE_OF(cutMenuItems(shown.w->menuBar()));
    }

    // The spot list below the window's controls shows its rows under its
    // header, also when it is full, and a click on the top row picks it.
    // Its Status column, always empty, does not show.
    void spotList_data() { windows_data(); }
    void spotList()
    {
        QFETCH(QString, screen);
        QFETCH(bool, inState);
        Shown shown(screen, inState);
        LogWindowBase &w = *shown.w;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        FakeDevices devices;
        SpotSystem spotting(*shown.station.session, devices);
        spotting.attachSpotArea(w.spotAreaControls(), w.core);
        spotting.service().settings().SpotSource = QStringLiteral("Telnet");
        spotting.service().settings().optList = true;
        spotting.spotArea()->PacketResize(true, QStringLiteral("Telnet"));
        QVERIFY(!w.txtDX->isHidden());
        spotting.board().BandMapSpots(QStringLiteral("W1AW"), QStringLiteral("14025.0"),
                                      spotRecord(QStringLiteral("14025.0"), QStringLiteral("W1AW")));
        saveScreenshot(&w, QStringLiteral("%1-%2-spots").arg(inState ? "in" : "out", screen));
        checkFirstSpotRow(w.txtDX);
        QCOMPARE(w.txtDX->header()->sectionSize(3), 0);
        QCOMPARE(w.txtDX->headerItem()->text(3), QStringLiteral("Status"));

        for (int i = 0; i < 210; ++i) {
            const QString call = QStringLiteral("K%1XY").arg(i);
            spotting.board().BandMapSpots(call, QStringLiteral("7010.0"), spotRecord(QStringLiteral("7010.0"), call));
        }
        QCOMPARE(w.txtDX->topLevelItemCount(), 200);
        checkFirstSpotRow(w.txtDX);
        const QRect top = w.txtDX->visualItemRect(w.txtDX->topLevelItem(0));
        QTest::mouseClick(w.txtDX->viewport(), Qt::LeftButton, {}, top.center());
        QCOMPARE(w.core.text(EntryField::txtCall), QStringLiteral("K209XY"));
    }
};

int main(int argc, char *argv[]) { return runOnScreens<TestWindowTexts>(Screens, argc, argv, true); }
#include "tst_window_texts.moc"
