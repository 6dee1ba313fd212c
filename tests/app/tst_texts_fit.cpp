// Every window with texts, on the screens operators use, in the program's
// faces whatever other fonts the system has: no label, button, frame title,
// list item or line edit shows its text cut, against the window's sides or
// under a neighbouring control, what a window paints itself stands whole on
// its ground, and nothing lies off the screen. Each window is checked in the
// states that show its longest texts.

#include "app/spot_system.h"
#include "keying/cw_engine.h"
#include "keying/cw_keyer_setup.h"
#include "keying/ui/cw_frm.h"
#include "keying/ui/frm_code_practice.h"
#include "keying/ui/frm_win_key.h"
#include "logwindow/window_fixture.h"
#include "platform/registry.h"
#include "records/ui/graph_qso.h"
#include "rig/pegasus_files.h"
#include "rig/rig_controller.h"
#include "rig/ui/rig_controlfrm.h"
#include "shell/ui/multiplier_colors.h"
#include "shell/ui/setup_window.h"
#include "spots/spot_board.h"
#include "spots/ui/band_map_view.h"
#include "spots/ui/packet_spotfrm.h"
#include "spots/ui/spectrum_map.h"
#include "spots/ui/spot_area_view.h"
#include "support/fake_devices.h"
#include "support/fake_winkeyer.h"
#include "support/fakes.h"
#include "support/keyer_setups.h"
#include "support/recording_key_line.h"
#include "support/screens.h"
#include "support/text_fit.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace pal;
using namespace pal::test;

namespace {

// Runs each window kind on each named screen and checks that its texts can be read. open() builds
// one of the Opened holders, which sets up the fakes and data the window needs, shows the window
// and lists the states to visit. windows() enters each state in turn, saves a screenshot and
// gathers every check's findings through unreadable(). All faults from all states are collected
// and reported together at the end. States are never undone, so each one starts from what the
// state before it left.
const std::vector<ScreenSpec> Screens = {
    {"1600x1200", 1600, 1200},
    {"1024x768", 1024, 768},
};

// A window as the operator meets it, with what it runs on, and the states
// worth reading it in: each puts the window into one, the first is as it
// opens. `painted` finds what the window's own painting shows cut.
struct Opened {
    virtual ~Opened() = default;
    QWidget *window = nullptr;
    // The default list holds one state that does nothing, so every window is checked at least as
    // it opens. Holders add their own states after it, or replace the list.
    std::vector<std::pair<QString, std::function<void()>>> states = {{QStringLiteral("as it opens"), [] {}}};
    // Windows that paint nothing of their own keep this default, which reports no faults.
    std::function<QStringList()> painted = [] { return QStringList(); };
};

// The logging window the tool windows open over, covering the screen.
struct OverLoggingWindow : Opened {
    QWidget logging;
    // The logging widget is given its screen's full geometry and shown before the derived
    // constructor runs. Tool windows are then created with it as their parent, on the same screen.
    explicit OverLoggingWindow(const QString &screen)
    {
        logging.setScreen(screenNamed(screen));
        logging.setGeometry(logging.screen()->geometry());
        logging.show();
    }
};

// Counties worked with the longest names, and one of those still to go; a
// state, a province and a DX country.
const std::vector<Qso> Log = {
    {"W1AW", "CT", "", "CW", "20", "2026/12/11", "23:59:59"},
    {"VE3XYZ", "ON", "", "PH", "40", "2026/12/12", "00:01:02"},
    {"F5XYZ", "France", "", "CW", "20", "2026/12/12", "09:15:00"},
    {"K0ABC", "KM", "Kettle Creek", "CW", "80", "2026/12/12", "12:34:56"},
    {"N0XYZ", "KM", "Hickory Flat", "CW", "40", "2026/12/12", "12:40:00"},
};

// A spot as a cluster sends it.
void spot(SpotBoard &board, const QString &call, double kHz)
{
    // The frequency is formatted with one decimal and used both as the spot's frequency and inside
    // the cluster line. For example, 7025 becomes "7025.0".
    const QString k = QString::number(kHz, 'f', 1);
    board.BandMapSpots(call, k, QStringLiteral("DX de K1TT:     %1  %2 cq up 2      1829Z").arg(k, call));
}

struct LoggingWindow : Opened {
    Station station;
    std::unique_ptr<LogWindowBase> w;
    FakeDevices devices;
    std::unique_ptr<SpotSystem> spotting;
    // Members are built in declaration order: station, then w, which uses station.session and
    // station.services. spotting is created only after the window exists, because it attaches to
    // w's spot-area controls.
    LoggingWindow(const QString &screen, bool inState)
        : station(inState ? LogWindowVariant::InState : LogWindowVariant::OutOfState, QByteArray())
    {
        station.tree.installData(QStringLiteral("county2.txt"));
        station.session->station().OwnCounty = QStringLiteral("Birch Hollow");
        station.writeLog(Log);
        w = makeLoggingWindow(*station.session, inState, &station.services);
        w->setScreen(screenNamed(screen));
        // The Yes is queued before Form_Load, so it is ready for any question put to the fake
        // dialogs while the window loads.
        station.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
        w->show();
        window = w.get();
        spotting = std::make_unique<SpotSystem>(*station.session, devices);
        spotting->attachSpotArea(w->spotAreaControls(), w->core);
        spotting->service().settings().SpotSource = QStringLiteral("Telnet");
        // The band map below the controls, with spots at both ends of the
        // band and between.
        states.emplace_back(QStringLiteral("band map"), [this] {
            spotting->service().settings().optList = false;
            spotting->spotArea()->PacketResize(false, QStringLiteral("Telnet"));
            const BandEdges band = bandMapEdges(station.session->station().CurrentBand);
            const QStringList calls = {"VK2ABC", "KH6/W1AW", "ZS6XYZ", "9J2XX"};
            for (int i = 0; i < calls.size(); ++i)
                spot(spotting->board(), calls[i], 1000 * (band.low + (band.high - band.low) * (0.001 + 0.33 * i)));
        });
        painted = [this] {
            BandMapView *map = spotting->spotArea()->bandMap();
            // After the spot-list state the band map may be hidden, and a hidden map reports
            // nothing.
            return map && map->isVisible() ? cutPaintedTexts(map) : QStringList();
        };
        states.emplace_back(QStringLiteral("partial dupes off"), [this] { w->cmdDup->click(); });
        // optList and PacketResize are set together, here and in the band-map state, so the
        // setting and the shown layout agree.
        states.emplace_back(QStringLiteral("spot list"), [this] {
            spotting->service().settings().optList = true;
            spotting->spotArea()->PacketResize(true, QStringLiteral("Telnet"));
        });
        states.emplace_back(QStringLiteral("post-contest entry"), [this] {
            w->mnuPostContest->trigger();
            w->core.setText(EntryField::txtPostConDate, QStringLiteral("2026/12/11"));
            w->core.setText(EntryField::txtPostConTime, QStringLiteral("23:59"));
        });
    }
};

struct RigWindow : Opened {
    TempTree tree;
    FakeDevices devices;
    FakeDialogs dialogs;
    // The registry is built from tree.root, which is why tree must be declared first.
    Registry registry{tree.root + QStringLiteral("/reg")};
    QString stored = QStringLiteral("None");
    // links() runs while members are still being built. Its lambdas capture this and use stored,
    // which is declared and initialised before rig.
    RigController rig{devices, dialogs, registry, tree.work(), links()};
    RigControlfrm w{rig, dialogs};

    RigController::Links links()
    {
        RigController::Links l;
        l.storedRigType = [this] { return stored; };
        l.setStoredRigType = [this](const QString &t) { stored = t; };
        return l;
    }
    explicit RigWindow(const QString &screen)
    {
        QScreen *target = screenNamed(screen);
        w.setScreen(target);
        w.move(target->geometry().topLeft());
        w.show();
        window = &w;
        // The Icom note, and the answers while polling.
        states.emplace_back(QStringLiteral("Icom, polling"), [this] {
            // If the name is not in the list, indexOf gives -1, and setting row -1 leaves no row
            // selected.
            w.List1->setCurrentRow(int(rig::radioTypeNames().indexOf(QStringLiteral("Icom"))));
            w.Label2->show();
            w.lblFreq->setText(QStringLiteral("No Response"));
            w.lblMode->setText(QStringLiteral("No Response"));
            w.lblUnProcess->setText(QStringLiteral("FE FE E0 64 03 00 50 02 14 00 FD "));
        });
        states.emplace_back(QStringLiteral("Pegasus"), [this] {
            // The folder as an operator's home gives it by default; the
            // test's own home lies deep in the build folder.
            QVERIFY(rig::SetPegasusFolder(registry, QStringLiteral("/home/operator/Pegasus")));
            w.List1->setCurrentRow(int(rig::radioTypeNames().indexOf(QStringLiteral("Ten Tec Pegasus"))));
        });
    }
};

struct SpotSourceWindow : OverLoggingWindow {
    OnAirStation station{false};
    FakeDevices devices;
    SpotSystem spotting{*station.session, devices};
    explicit SpotSourceWindow(const QString &screen) : OverLoggingWindow(screen)
    {
        // The session's registry is replaced by one rooted in the station's temporary tree before
        // showWindow runs.
        station.session->registry = Registry(station.tree.root);
        spotting.showWindow(&logging);
        PacketSpotfrm &f = *spotting.window();
        window = &f;
        // Each source's settings and prompt.
        states.clear();
        for (int row = 0; row < f.List1->count(); ++row)
            states.emplace_back(f.List1->item(row)->text(), [&f, row] { f.List1_Click(row); });
    }
};

// The keyer's settings and devices, for its windows.
struct Keyer : KeyerSetups {
    FakeScheduler clock;
    RecordingKeyLineFactory lines{[] { return qint64(0); }};
    CwEngine engine{keyer, lines, ports, clock, dialogs};
};

struct CwKeyerWindow : OverLoggingWindow {
    Keyer k;
    std::unique_ptr<CWFrm> w;
    explicit CwKeyerWindow(const QString &screen) : OverLoggingWindow(screen)
    {
        // The keyer setup is loaded before CWFrm is built from it.
        k.setup.load();
        w = std::make_unique<CWFrm>(k.setup, &logging);
        w->show();
        window = w.get();
        // The WinKey button, and the loop timing's controls.
        states.emplace_back(QStringLiteral("WinKey keying, loop timing"), [this] {
            w->options[4]->click();
            w->optLoop->click();
        });
    }
};

struct WinKeyWindow : OverLoggingWindow {
    Keyer k;
    std::unique_ptr<frmWinKey> w;
    explicit WinKeyWindow(const QString &screen) : OverLoggingWindow(screen)
    {
        w = std::make_unique<frmWinKey>(k.winKey, QStringLiteral("20"), k.dialogs, &logging);
        w->show();
        window = w.get();
        // The widest status the keyer reports, and a version.
        states.emplace_back(QStringLiteral("widest status"), [this] {
            const QFontMetrics fm(w->lblOpenStatus->font());
            QString widest;
            // This covers every status code from NotOpen through Success. Starting from an empty
            // string, the first non-empty text wins, and the strict comparison keeps the first of
            // any texts of equal width.
            for (int code = WinKeyer::NotOpen; code <= WinKeyer::Success; ++code) {
                if (fm.horizontalAdvance(WinKeyer::statusText(code)) > fm.horizontalAdvance(widest))
                    widest = WinKeyer::statusText(code);
            }
            k.winKey.openStatus = widest;
            k.winKey.versionText = QStringLiteral("Version # 23");
            // The status and version are set on the fake keyer first, and refresh() then shows
            // them.
            w->refresh();
        });
    }
    ~WinKeyWindow() override
    {
        w.reset();
        // Objects queued for deferred deletion, for example by deleteLater, are deleted now, while
        // k and the logging window are still alive, rather than on some later turn of the event
        // loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

struct CodePracticeWindow : OverLoggingWindow {
    Keyer k;
    std::unique_ptr<frmCodePractice> w;
    explicit CodePracticeWindow(const QString &screen) : OverLoggingWindow(screen)
    {
        w = std::make_unique<frmCodePractice>(k.engine, &logging);
        w->show();
        window = w.get();
    }
};

// A log of a busy start, every band, and a long quiet run after it: the
// widest rates and every band's key.
std::vector<ContactRecord> busyLog()
{
    // There are eight bands and each gets 15 contacts in a row; (i / 15) % 8 wraps around.
    const char *bands[] = {"160", "80", "40", "20", "15", "10", "6", "2"};
    std::vector<ContactRecord> log;
    const QDateTime start(QDate(2026, 12, 12), QTime(12, 0), Qt::UTC);
    // Of the 160 contacts, 0–14 are on 160, 105–119 on 2, then 120–134 on 160 again, 135–149 on 80
    // and 150–159 on 40.
    for (int i = 0; i < 160; ++i) {
        ContactRecord r;
        r.setLogCall(QStringLiteral("W%1AW").arg(i));
        // The first 120 contacts come 5 seconds apart, from 0 to 595 seconds. Contact 120 comes at
        // 600 seconds, and each after it 900 seconds later, so contact 159 lands at 600 + 39 × 900
        // = 35700 seconds.
        const QDateTime t = start.addSecs(i < 120 ? i * 5 : 600 + (i - 120) * 900);
        r.setLogDate(t.toString(QStringLiteral("yyyy/MM/dd")));
        r.setLogTime(t.toString(QStringLiteral("hh:mm:ss")));
        r.setLogMode(QStringLiteral("CW"));
        r.setLogBand(QLatin1String(bands[(i / 15) % 8]));
        log.push_back(r);
    }
    return log;
}

struct RateGraphWindow : OverLoggingWindow {
    TempTree tree;
    FakeDialogs dialogs;
    FakeClock clock;
    // The session uses the work folder and the documents folder, passing documents twice.
    Session session{{tree.work(), tree.documents(), tree.documents()}, dialogs, clock};
    std::unique_ptr<GraphQSO> w;
    explicit RateGraphWindow(const QString &screen) : OverLoggingWindow(screen)
    {
        for (const ContactRecord &r : busyLog())
            session.log.addRecord(r);
        w = std::make_unique<GraphQSO>(session, &logging);
        w->show();
        window = w.get();
        states.emplace_back(QStringLiteral("white background"), [this] { w->Command1_Click(); });
    }
};

// The spectrum map with spots on every line, at the ends of the lines too.
struct SpectrumMapWindow : OverLoggingWindow {
    FakeClock clock;
    // The board's two callbacks return nothing: a null pointer and an empty string.
    SpotBoard board{clock, [] { return nullptr; }, [](const QString &) { return QString(); }};
    std::unique_ptr<SpectrumMap> w;
    explicit SpectrumMapWindow(const QString &screen) : OverLoggingWindow(screen)
    {
        const QStringList calls = {"VK2ABC", "KH6/W1AW", "ZS6XYZ"};
        for (int line = 0; line < SpectrumLines; ++line) {
            const BandEdges e = spectrumEdges(line);
            for (int i = 0; i < calls.size(); ++i)
                spot(board, calls[i], 1000 * (e.low + (e.high - e.low) * (0.001 + 0.499 * i)));
        }
        w = std::make_unique<SpectrumMap>(board, clock, SpectrumMap::Hooks{}, &logging);
        w->show();
        window = w.get();
        // Each text on the dark strip of its line.
        painted = [this] {
            QList<QRectF> strips;
            for (int line = 0; line < SpectrumLines; ++line)
                strips << w->stripRect(line);
            // Each painted text is checked against its line's strip rectangle, and cutPaintedTexts
            // receives the rectangles in line order.
            return cutPaintedTexts(w.get(), strips);
        };
    }
};

// The multiplier colours of the in-state window's grid.
struct ColoursWindow : OverLoggingWindow {
    FakeDialogs dialogs;
    QsoPrefs prefs = QsoPrefs::defaults();
    std::unique_ptr<MultiplierColorDialog> w;
    explicit ColoursWindow(const QString &screen) : OverLoggingWindow(screen)
    {
        w = std::make_unique<MultiplierColorDialog>(prefs, dialogs, &logging);
        w->show();
        window = w.get();
    }
};

struct SetupWindow : Opened {
    TempTree tree;
    FakeDialogs dialogs;
    FakeClock clock;
    std::unique_ptr<Session> session;
    std::unique_ptr<StationSetupWindow> w;
    explicit SetupWindow(const QString &screen)
    {
        // The folders are created, and the data files installed, before the Session that reads
        // them is built.
        const Folders folders{tree.work(), tree.documents() + QStringLiteral("/Varnholt Software/Kestmark"),
                              tree.documents() + QStringLiteral("/Varnholt Software/Shared")};
        QDir().mkpath(folders.UserDataDir);
        QDir().mkpath(folders.SharedDir);
        for (const char *name : {"states.txt", "wave2.txt", "CW.txt", "arrlpre2.txt", "QSOpref.txt"})
            tree.installData(QLatin1String(name));
        session = std::make_unique<Session>(folders, dialogs, clock);
        w = std::make_unique<StationSetupWindow>(*session);
        w->setScreen(screenNamed(screen));
        // load() runs after the screen is set and before show().
        w->load();
        w->show();
        window = w.get();
    }
};

// The kind strings must match those in windows_data character for character. An unknown kind gives
// nullptr, which fails the QVERIFY in windows().
std::unique_ptr<Opened> open(const QString &kind, const QString &screen)
{
    if (kind == QLatin1String("logging, in-state"))
        return std::make_unique<LoggingWindow>(screen, true);
    if (kind == QLatin1String("logging, out-of-state"))
        return std::make_unique<LoggingWindow>(screen, false);
    if (kind == QLatin1String("rig"))
        return std::make_unique<RigWindow>(screen);
    if (kind == QLatin1String("spot source"))
        return std::make_unique<SpotSourceWindow>(screen);
    if (kind == QLatin1String("CW keyer"))
        return std::make_unique<CwKeyerWindow>(screen);
    if (kind == QLatin1String("WinKey setup"))
        return std::make_unique<WinKeyWindow>(screen);
    if (kind == QLatin1String("code practice"))
        return std::make_unique<CodePracticeWindow>(screen);
    if (kind == QLatin1String("colours"))
        return std::make_unique<ColoursWindow>(screen);
    if (kind == QLatin1String("setup"))
        return std::make_unique<SetupWindow>(screen);
    if (kind == QLatin1String("rate graph"))
        return std::make_unique<RateGraphWindow>(screen);
    if (kind == QLatin1String("spectrum map"))
        return std::make_unique<SpectrumMapWindow>(screen);
    return nullptr;
}

// Every fault of every kind, each named by its kind.
QStringList unreadable(const Opened &opened)
{
    const QWidget *w = opened.window;
    QStringList out;
    // Every check runs on each call, even when the checks before it found something. Each finding
    // is prefixed with its kind, for example "cut: " followed by the finding.
    const std::pair<const char *, QStringList> found[] = {
        {"cut", clippedTexts(w)},           {"at the side", textsAtTheSides(w)},
        {"covered", coveredTexts(w)},       {"list item hidden", hiddenListItems(w)},
        {"line edit", overrunEdits(w)},     {"off the screen", offTheScreen(w)},
        {"painted", opened.painted()},
    };
    for (const auto &[kind, names] : found) {
        for (const QString &n : names)
            out << QLatin1String(kind) + QStringLiteral(": ") + n;
    }
    return out;
}

} // namespace

class TestTextsFit : public QObject {
    Q_OBJECT
private slots:
    void windows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("screen");
        for (const char *kind : {"logging, in-state", "logging, out-of-state", "rig", "spot source", "CW keyer",
                                 "WinKey setup", "code practice", "colours", "setup", "rate graph", "spectrum map"}) {
            // Each kind is paired with each entry of Screens, giving 22 rows, named for example
            // "rig, 1024x768".
            for (const ScreenSpec &s : Screens)
                QTest::addRow("%s, %s", kind, s.name) << QString::fromLatin1(kind) << QString::fromLatin1(s.name);
        }
    }
    void windows()
    {
        QFETCH(QString, kind);
        QFETCH(QString, screen);
        const std::unique_ptr<Opened> opened = open(kind, screen);
        QVERIFY(opened && opened->window);
        QWidget *w = opened->window;
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // This confirms the window opened on the requested screen. It also requires the test's
        // screens to carry the names given in Screens.
        QCOMPARE(w->screen()->name(), screen);
        QStringList faults;
        for (const auto &[state, enter] : opened->states) {
            // States build on one another, since nothing resets the window between them.
            enter();
            saveScreenshot(w, QStringLiteral("%1 %2 %3").arg(kind, screen, state));
            for (const QString &f : unreadable(*opened))
                faults << state + QStringLiteral(", ") + f;
        }
        // All faults from all states are handed over together, once every state has been visited.
        NONE_OF(faults);
    }
};

int main(int argc, char *argv[]) { return runOnScreens<TestTextsFit>(Screens, argc, argv, true); }
#include "tst_texts_fit.moc"
