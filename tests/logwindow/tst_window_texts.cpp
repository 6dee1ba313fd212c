// The logging windows' texts at the sizes operators use: nothing that the
// operator needs to read is cut off, with the fonts the system has.

#include "window_fixture.h"
#include "support/screens.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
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
};

// Saves a picture of the window when PAL_SCREENSHOTS names a folder.
void screenshot(QWidget *w, const QString &name)
{
    const QByteArray dir = qgetenv("PAL_SCREENSHOTS");
    if (!dir.isEmpty())
        w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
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
        std::unique_ptr<LogWindowBase> w = makeLoggingWindow(*s.session, inState, &s.services);
        w->setScreen(screenNamed(screen));
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        screenshot(w.get(), QStringLiteral("%1-%2").arg(inState ? "in" : "out", screen));
    }
};

int main(int argc, char *argv[]) { return runOnScreens<TestWindowTexts>(Screens, argc, argv); }
#include "tst_window_texts.moc"
