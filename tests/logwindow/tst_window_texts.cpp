// The logging windows' texts at the sizes operators use: nothing that the
// operator needs to read is cut off, with the fonts the system has.

#include "window_fixture.h"
#include "support/screens.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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

// Saves a picture of the window when PAL_SCREENSHOTS names a folder.
void screenshot(QWidget *w, const QString &name)
{
    const QByteArray dir = qgetenv("PAL_SCREENSHOTS");
    if (!dir.isEmpty())
        w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The labels of the window whose one-line text is wider than the label.
QStringList clippedLabels(const LogWindowBase &w)
{
    QStringList out;
    for (QLabel *l : w.findChildren<QLabel *>()) {
        if (l->isHidden() || l->wordWrap() || l->text().isEmpty() || l->text().contains(QLatin1Char('<')))
            continue;
        if (QFontMetrics(l->font()).horizontalAdvance(l->text()) > l->contentsRect().width())
            out << l->objectName() + QStringLiteral(" \"") + l->text() + QLatin1Char('"');
    }
    return out;
}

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

void checkTexts(const LogWindowBase &w)
{
    QCOMPARE(clippedLabels(w), QStringList());
    QCOMPARE(clippedColumns(w.ListView1), QStringList());
    QCOMPARE(outsideTheWindow(w), QStringList());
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
        OnAirStation s(inState, SmallLog);
        s.tree.installData(QStringLiteral("county2.txt")); // the longest county names
        s.session->counties.LoadCountyTable(s.tree.work(), QStringLiteral("KM"));
        std::unique_ptr<LogWindowBase> w = makeLoggingWindow(*s.session, inState, &s.services);
        w->setScreen(screenNamed(screen));
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        screenshot(w.get(), QStringLiteral("%1-%2").arg(inState ? "in" : "out", screen));
        checkTexts(*w);
        w->mnuPostContest->trigger();
        w->core.setText(EntryField::txtPostConDate, QStringLiteral("2026/12/11"));
        w->core.setText(EntryField::txtPostConTime, QStringLiteral("23:59"));
        screenshot(w.get(), QStringLiteral("%1-%2-post").arg(inState ? "in" : "out", screen));
        checkPostContest(*w);
        checkTexts(*w);
    }
};

int main(int argc, char *argv[]) { return runOnScreens<TestWindowTexts>(Screens, argc, argv); }
#include "tst_window_texts.moc"
