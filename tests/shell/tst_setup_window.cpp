/*
 * Tests the station setup window against a real Session that works on a temporary folder tree,
 * with fake dialogs that record boxes, queued answers and beeps, and a fake clock. Fixture builds
 * the work and shared folders, installs the data tables, writes a small country table and saves
 * stored preferences through the real file format. A test changes any file it needs after the
 * Fixture is built and before open() runs, because open() creates the session and calls load().
 * Checks then read the window's fields by object name, the session's tables and the bytes left on
 * disk after done().
 */
#include "shell/session.h"
#include "shell/ui/setup_window.h"
#include "support/disk_faults.h"
#include "support/fakes.h"

#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace pal;

namespace {

// A small country table: the search runs from the last row back.
const QByteArray Countries = "\"K\",\"United States\",\"NA\",98.58,38.84,5,8,5\r\n"
                             "\"UA\",\"European Russia\",\"EU\",-37.62,55.75,16,29,-3\r\n"
                             "\"UR\",\"Ukraine\",\"EU\",-30.52,50.45,16,29,-2\r\n"
                             "\"VE\",\"Canada\",\"NA\",80,50,5,9,5\r\n";

// These station values are what loadFillsTheWindow expects to see field by field, so a change here
// needs the matching change in that test's table and in the shared XML expected by doneSaves.
QsoPrefs storedPrefs()
{
    QsoPrefs p = QsoPrefs::defaults();
    StationRecord &s = p.Station;
    s.OwnCall = QStringLiteral("W0KM");
    s.OwnSpc = QStringLiteral("KM");
    s.OwnCountry = QStringLiteral("United States");
    s.OwnArrlSection = QStringLiteral("IA");
    s.OwnName = QStringLiteral("PAT");
    s.OwnCategory = QStringLiteral("SO");
    s.OwnCounty = QStringLiteral("Ashbury");
    s.OwnCity = QStringLiteral("ASHTON");
    s.UtcOffset = 5; // what the fake clock recommends: no question at load
    s.OwnLongitude = 93.5f;
    s.OwnLatitude = 42.25f;
    // This is stored as 1, so a reload that reports 0 shows the value was never read (see
    // settingsFileFailures).
    p.ListPrevious = 1;
    return p;
}

// A working folder with every file the setup reads, and a session on it.
struct Fixture {
    // The temporary root holds work/ and documents/, and test paths such as "work/QSOpref.txt" are
    // relative to it.
    test::TempTree tree;
    test::FakeDialogs dialogs;
    test::FakeClock clock;
    Folders folders;
    // Members are destroyed in reverse order of declaration, so the window goes before the session
    // it was built on.
    std::unique_ptr<Session> session;
    std::unique_ptr<StationSetupWindow> window;

    // Every file the setup reads is in place before the constructor returns; a test that needs a
    // missing or damaged file changes it afterwards.
    explicit Fixture(const QsoPrefs &prefs = storedPrefs())
    {
        folders.WorkDir = tree.work();
        folders.UserDataDir = tree.documents() + QStringLiteral("/Varnholt Software/Kestmark");
        folders.SharedDir = tree.documents() + QStringLiteral("/Varnholt Software/Shared");
        QDir().mkpath(folders.UserDataDir);
        QDir().mkpath(folders.SharedDir);
        // These tables go into the work folder; the failure tests remove them from tree.work().
        for (const char *name : {"states.txt", "wave2.txt", "CW.txt"})
            tree.installData(QLatin1String(name));
        // The country table lives in the shared folder, which is the path the bad-table row of
        // failedFileReportedOnce overwrites.
        writeShared(QStringLiteral("arrlpre2.txt"), Countries);
        // Stored preferences go through the same writer the program uses, so a load reads exactly
        // the format it expects.
        QsoPrefsFile(folders.WorkDir).SaveQsoPrefs(prefs);
    }

    void writeShared(const QString &name, const QByteArray &data) const
    {
        // The relative path has to name the same folder as folders.SharedDir, or reads and writes
        // would miss the files the session uses.
        tree.write(QStringLiteral("documents/Varnholt Software/Shared/") + name, data);
    }
    QByteArray readShared(const QString &name) const
    {
        return tree.read(QStringLiteral("documents/Varnholt Software/Shared/") + name);
    }

    // Each call builds a fresh session, so the data files are read again. Shared preferences are
    // loaded before the window exists, so load() sees them. Pass false when a test only reads
    // state; key, mouse and focus tests need a shown, active window.
    StationSetupWindow &open(bool show = true)
    {
        session = std::make_unique<Session>(folders, dialogs, clock);
        session->sharedPrefs.LoadSharedPrefs(session->sharedPrefsPath());
        window = std::make_unique<StationSetupWindow>(*session);
        window->load();
        if (show) {
            window->show();
            window->activateWindow();
            // A window that never becomes active only gives a warning here, and a later focus or
            // key check is what fails.
            if (!QTest::qWaitForWindowActive(window.get()))
                qWarning("the setup window did not become active");
        }
        return *window;
    }

    // Fields are found by object name and the result is null for an unknown name, so a misspelt
    // name crashes in the caller instead of failing a compare.
    QLineEdit *field(const QString &name) const { return window->findChild<QLineEdit *>(name); }

    // Collects, in the order shown, the texts of the boxes shown under the file-opening error
    // title; boxes under other titles such as "File Error" or "Error reading CW.txt" are ignored.
    QStringList errorMessages() const
    {
        QStringList texts;
        for (const auto &s : dialogs.shown) {
            if (s.title == QLatin1String("Error opeining file"))
                texts << s.text;
        }
        return texts;
    }
};

// Builds the expected bytes of the shared preferences file: the declaration, then the nine keys in
// this fixed order, each on its own CRLF line, with a closing CRLF. values must hold nine entries,
// because values[i] is read without a check. For example, values[0] = "X" adds
// "\r\n<OWN_CALL>X</OWN_CALL>".
QByteArray sharedXml(const QStringList &values)
{
    const char *keys[] = {"OWN_CALL",      "OWN_SPC",      "OWN_UTC",       "OWN_COUNTY",      "OWN_COUNTRY",
                          "OWN_LONGITUDE", "OWN_LATITUDE", "OWN_CONTINENT", "OWN_ARRL_SECTION"};
    QString text = SharedPrefs::declaration();
    for (int i = 0; i < 9; ++i)
        text += QStringLiteral("\r\n<%1>%2</%1>").arg(QLatin1String(keys[i]), values[i]);
    return (text + QStringLiteral("\r\n")).toUtf8();
}

} // namespace

class TestSetupWindow : public QObject {
    Q_OBJECT
private slots:
    // A window that is not shown is enough here, because only loaded state is read.
    void loadFillsTheWindow()
    {
        Fixture f;
        StationSetupWindow &w = f.open(false);
        // The expected title keeps its leading space.
        QCOMPARE(w.windowTitle(), QStringLiteral(" Setup Information"));
        // No box at all means every file was read and no offset question was asked.
        QVERIFY(f.dialogs.shown.empty());
        const std::pair<const char *, const char *> expected[] = {
            {"Text1", "W0KM"},   {"Text5", "KM"},      {"Text8", "Ashbury"}, {"Text6", "5"},
            {"Text2", "United States"}, {"Text3", "93.5"}, {"Text4", "42.25"}, {"Text7", "NA"},
            {"Text9", "IA"},     {"Text10", "PAT"},    {"Text11", "SO"},     {"Text12", "ASHTON"},
        };
        for (const auto &[name, text] : expected)
            QCOMPARE(f.field(QLatin1String(name))->text(), QLatin1String(text));
        // The three hidden fields are still filled from the stored record.
        QVERIFY(w.Text10->isHidden() && w.Text11->isHidden() && w.Text12->isHidden());

        QVERIFY(w.Option1->isChecked());
        QVERIFY(w.Option3->isChecked());
        // The rover choice is open because OutOfState is 0 in the defaults.
        QVERIFY(w.Frame3->isEnabled() && w.Option4->isEnabled());

        // The party state is chosen and bold; two entries can be chosen.
        const QList<QAbstractButton *> states = w.optState->buttons();
        // The states table gives one button per row, 50 in all.
        QCOMPARE(states.size(), 50);
        int enabled = 0;
        for (QAbstractButton *b : states) {
            const bool party = b->text() == QLatin1String("KM");
            QCOMPARE(b->isChecked(), party);
            QCOMPARE(b->font().bold(), party);
            enabled += b->isEnabled();
        }
        // Only two state buttons can be clicked; the rest are greyed.
        QCOMPARE(enabled, 2);
        // Button id 14 is the party state; stateChoiceOnlyMovesTheMark depends on ids 14 and 15.
        QVERIFY(w.optState->button(14)->text() == QLatin1String("KM"));

        // Tables and keyer settings are in the session.
        QCOMPARE(f.session->countries.CountryCount(), 4);
        QCOMPARE(int(f.session->states.rows.size()), 50);
        // The keyer values show that the CW and wave data files were read into the session.
        QVERIFY(f.session->keyer.cw.Messages[0].startsWith(QLatin1String("CQ KMQP")));
        QCOMPARE(f.session->keyer.phone.ParallelAddress, QStringLiteral("&H378"));
    }

    // Covers every pair of stored OutOfState and IsRover bytes.
    void storedAnswers_data()
    {
        QTest::addColumn<int>("outOfState");
        QTest::addColumn<int>("isRover");
        QTest::addColumn<bool>("inKestmark");
        QTest::addColumn<bool>("rover");
        QTest::addColumn<bool>("roverEnabled");
        QTest::newRow("in Kestmark") << 0 << 0 << true << false << true;
        QTest::newRow("in Kestmark, rover") << 0 << 1 << true << true << true;
        QTest::newRow("outside") << 1 << 0 << false << false << false;
        // The stored rover answer is shown even when greyed.
        QTest::newRow("outside, rover stored") << 1 << 1 << false << true << false;
    }
    // Each pair of radio buttons mirrors its stored byte, and the rover pair is enabled only when
    // OutOfState is 0.
    void storedAnswers()
    {
        QFETCH(int, outOfState);
        QFETCH(int, isRover);
        QFETCH(bool, inKestmark);
        QFETCH(bool, rover);
        QFETCH(bool, roverEnabled);
        QsoPrefs p = storedPrefs();
        p.OutOfState = quint8(outOfState);
        p.IsRover = quint8(isRover);
        Fixture f(p);
        StationSetupWindow &w = f.open(false);
        QCOMPARE(w.Option1->isChecked(), inKestmark);
        QCOMPARE(w.Option2->isChecked(), !inKestmark);
        QCOMPARE(w.Option4->isChecked(), rover);
        QCOMPARE(w.Option3->isChecked(), !rover);
        QCOMPARE(w.Frame3->isEnabled(), roverEnabled);
        QCOMPARE(w.Option3->isEnabled(), roverEnabled);
        QCOMPARE(w.Option4->isEnabled(), roverEnabled);
    }

    // Each row types into one field and gives the text it must end with. For instance, "-93.5x/"
    // loses the letter but keeps the slash, "4a2,5" loses both the letter and the comma, and
    // "-10.123456" stops after seven characters at "-10.123".
    void keyFilters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("call upper case") << "Text1" << "w1aw/m" << "W1AW/M";
        QTest::newRow("state upper case") << "Text5" << "on" << "ON";
        QTest::newRow("continent upper case") << "Text7" << "na" << "NA";
        QTest::newRow("section upper case") << "Text9" << "ia" << "IA";
        QTest::newRow("county words") << "Text8" << "red oak" << "Red Oak";
        // Word capitalisation only raises the first letter of each word and leaves later capitals
        // as they were.
        QTest::newRow("county inner capital stays") << "Text8" << "mcDonald hill" << "McDonald Hill";
        QTest::newRow("longitude") << "Text3" << "-93.5x/" << "-93.5/";
        QTest::newRow("latitude drops comma") << "Text4" << "4a2,5" << "425";
        QTest::newRow("utc offset letters") << "Text6" << "5e" << "5";
        QTest::newRow("utc offset at most 7") << "Text6" << "-10.123456" << "-10.123";
        QTest::newRow("no quote in a call") << "Text1" << "w1\"aw" << "W1AW";
        QTest::newRow("no quote in a county") << "Text8" << "red \"oak" << "Red Oak";
        QTest::newRow("no quote in a country") << "Text2" << "\"Zz" << "Zz";
        QTest::newRow("no quote in an offset") << "Text6" << "5\"" << "5";
    }
    // The window is shown so that the typed keys reach the focused field and its key filter.
    void keyFilters()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Fixture f;
        f.open();
        QLineEdit *edit = f.field(field);
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), expected);
        // Backspace and the cursor keys work as usual.
        QTest::keyClick(edit, Qt::Key_Backspace);
        // After typing the caret is at the end, so one Backspace removes exactly the last
        // character of the expected text.
        QCOMPARE(edit->text(), expected.chopped(1));
    }

    void programTextIsNotCut()
    {
        // The typing limit of the offset field does not cut a stored value.
        QsoPrefs p = storedPrefs();
        // Nine characters, more than the seven the field accepts from typing. It also differs from
        // the clock's recommendation of 5, so load asks a question.
        p.Station.UtcOffset = -10.12345f;
        Fixture f(p);
        f.dialogs.inputs.push_back(QString()); // keep the stored offset
        StationSetupWindow &w = f.open();
        QCOMPARE(w.Text6->text(), QStringLiteral("-10.12345"));
        w.Text6->setFocus();
        w.Text6->end(false);
        // Typing at the end is refused while the text is over the limit.
        QTest::keyClick(w.Text6, Qt::Key_7);
        QCOMPARE(w.Text6->text(), QStringLiteral("-10.12345"));
        QTest::keyClick(w.Text6, Qt::Key_Backspace);
        // Deleting still works on a text that is over the limit.
        QCOMPARE(w.Text6->text(), QStringLiteral("-10.1234"));
    }

    // Completion searches the country table from its last row back. With "u" typed, Canada fails
    // and Ukraine matches, so the field shows Ukraine with "kraine" selected and fills in
    // longitude, latitude and continent from that row.
    void countryCompletes()
    {
        Fixture f;
        StationSetupWindow &w = f.open();
        w.Text2->clear();
        w.Text2->setFocus();

        // The first letter is capitalised and completes to the last matching row.
        QTest::keyClick(w.Text2, Qt::Key_U, Qt::NoModifier);
        QCOMPARE(w.Text2->text(), QStringLiteral("Ukraine"));
        QCOMPARE(w.Text2->selectionStart(), 1);
        QCOMPARE(w.Text2->selectedText(), QStringLiteral("kraine"));
        // The caret stays after the typed start, which the box keeps in view.
        QCOMPARE(w.Text2->cursorPosition(), 1);
        QCOMPARE(w.Text3->text(), QStringLiteral("-30.52"));
        QCOMPARE(w.Text4->text(), QStringLiteral("50.45"));
        QCOMPARE(w.Text7->text(), QStringLiteral("EU"));

        // The next letter replaces the completion and completes again, as typed.
        QTest::keyClicks(w.Text2, QStringLiteral("n"));
        QCOMPARE(w.Text2->text(), QStringLiteral("United States"));
        QCOMPARE(w.Text2->selectedText(), QStringLiteral("ited States"));
        QCOMPARE(w.Text3->text(), QStringLiteral("98.58"));
        QCOMPARE(w.Text7->text(), QStringLiteral("NA"));

        // No match: the key goes in like any other and replaces the selection.
        QTest::keyClicks(w.Text2, QStringLiteral("x"));
        QCOMPARE(w.Text2->text(), QStringLiteral("Unx"));
        QTest::keyClick(w.Text2, Qt::Key_Backspace);
        QCOMPARE(w.Text2->text(), QStringLiteral("Un"));
        // Backspace does not complete again, and it leaves the coordinates from the last
        // completion in place.
        QCOMPARE(w.Text3->text(), QStringLiteral("98.58"));

        // Enter in the country field does not run Done.
        QSignalSpy completed(&w, &StationSetupWindow::completed);
        QTest::keyClick(w.Text2, Qt::Key_Return);
        QCOMPARE(completed.count(), 0);
    }

    // Without a country table only the first letter is capitalised and nothing is completed: "usa"
    // becomes "Usa".
    void countryWithoutTable()
    {
        Fixture f;
        QFile::remove(f.folders.SharedDir + QStringLiteral("/arrlpre2.txt"));
        StationSetupWindow &w = f.open();
        QCOMPARE(f.session->countries.CountryCount(), 0);
        // The message check looks only at file-opening error boxes.
        QVERIFY(f.errorMessages().isEmpty()); // no country table is no failure
        w.Text2->clear();
        w.Text2->setFocus();
        QTest::keyClicks(w.Text2, QStringLiteral("usa"));
        QCOMPARE(w.Text2->text(), QStringLiteral("Usa"));
    }

    // These are the visible fields where Enter runs done. The country field is left out because
    // Enter there does nothing (see countryCompletes).
    void enterRunsDone_data()
    {
        QTest::addColumn<QString>("field");
        for (const char *name : {"Text1", "Text5", "Text8", "Text6", "Text3", "Text4", "Text7", "Text9"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void enterRunsDone()
    {
        QFETCH(QString, field);
        Fixture f;
        StationSetupWindow &w = f.open();
        QSignalSpy completed(&w, &StationSetupWindow::completed);
        // The logging window loads after the setup window has gone.
        bool visibleAtCompletion = true;
        // The lambda records visibility at the moment the signal fires, to check that the window
        // was hidden before completed was emitted.
        connect(&w, &StationSetupWindow::completed, &w, [&] { visibleAtCompletion = w.isVisible(); });
        QLineEdit *edit = f.field(field);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(completed.count(), 1);
        QVERIFY(!visibleAtCompletion);
        // isDone stays true after the first Enter, and that is why the keypad Enter below emits
        // nothing more.
        QVERIFY(w.isDone());
        QVERIFY(!w.isVisible());
        // A second Enter does nothing more.
        QTest::keyClick(edit, Qt::Key_Enter);
        QCOMPARE(completed.count(), 1);
    }

    // There is no outside-and-rover row, because choosing outside greys the rover pair and sets it
    // back (see roverFollowsKestmark).
    void doneSaves_data()
    {
        QTest::addColumn<bool>("inKestmark");
        QTest::addColumn<bool>("rover");
        QTest::newRow("in Kestmark") << true << false;
        QTest::newRow("in Kestmark, rover") << true << true;
        QTest::newRow("outside") << false << false;
    }
    // The stored party state is in lower case, and done saves it in upper case. The rover click
    // comes before the outside click, and the two are never combined here.
    void doneSaves()
    {
        QFETCH(bool, inKestmark);
        QFETCH(bool, rover);
        QsoPrefs p = storedPrefs();
        p.Station.PartyState = QStringLiteral("km");
        Fixture f(p);
        StationSetupWindow &w = f.open();
        QSignalSpy completed(&w, &StationSetupWindow::completed);
        QSignalSpy abandoned(&w, &StationSetupWindow::closedWithoutDone);

        w.Text1->clear();
        w.Text1->setFocus();
        QTest::keyClicks(w.Text1, QStringLiteral("k0xyz"));
        w.Text8->clear();
        w.Text8->setFocus();
        QTest::keyClicks(w.Text8, QStringLiteral("red oak"));
        if (rover)
            QTest::mouseClick(w.Option4, Qt::LeftButton);
        if (!inKestmark)
            QTest::mouseClick(w.Option2, Qt::LeftButton);
        QTest::mouseClick(w.Command1, Qt::LeftButton);

        QCOMPARE(completed.count(), 1);
        // The signal argument is true exactly when the outside option was chosen.
        QCOMPARE(completed.at(0).at(0).toBool(), !inKestmark);
        QCOMPARE(abandoned.count(), 0);
        QVERIFY(!w.isVisible());

        QsoPrefs expected = storedPrefs();
        expected.Station.OwnCall = QStringLiteral("K0XYZ");
        expected.Station.OwnCounty = QStringLiteral("Red Oak");
        expected.Station.PartyState = QStringLiteral("KM");
        expected.OutOfState = inKestmark ? 0 : 1;
        expected.IsRover = rover ? 1 : 0;
        QCOMPARE(f.session->prefs, expected);
        // The saved file must equal the writer's own output for the expected record, byte for
        // byte.
        QCOMPARE(f.tree.read(QStringLiteral("work/QSOpref.txt")), QsoPrefsFile::format(expected));
        // The shared file keeps the untouched values from storedPrefs: offset "5", longitude
        // "93.5" and latitude "42.25".
        QCOMPARE(f.readShared(QStringLiteral("SharedUserPreferences.xml")),
                 sharedXml({"K0XYZ", "KM", "5", "Red Oak", "United States", "93.5", "42.25", "NA", "IA"}));
    }

    // setText goes around the key filters. "1/2" passes the numeric filter but is not a number,
    // and an empty field is not one either, so each becomes 0 in the field, the station record,
    // the shared preferences and the saved file.
    void nonNumbersBecomeZero()
    {
        Fixture f;
        StationSetupWindow &w = f.open(false);
        w.Text6->setText(QStringLiteral("abc"));
        w.Text3->setText(QStringLiteral("1/2"));
        w.Text4->setText(QString());
        w.done();
        QCOMPARE(w.Text6->text(), QStringLiteral("0"));
        QCOMPARE(w.Text3->text(), QStringLiteral("0"));
        QCOMPARE(w.Text4->text(), QStringLiteral("0"));
        const StationRecord &s = f.session->station();
        QCOMPARE(s.UtcOffset, 0.0f);
        QCOMPARE(s.OwnLongitude, 0.0f);
        QCOMPARE(s.OwnLatitude, 0.0f);
        QCOMPARE(f.session->sharedPrefs.value(QStringLiteral("OWN_UTC")).value(), QStringLiteral("0"));
        QCOMPARE(f.session->sharedPrefs.value(QStringLiteral("OWN_LONGITUDE")).value(), QStringLiteral("0"));
        QCOMPARE(f.session->sharedPrefs.value(QStringLiteral("OWN_LATITUDE")).value(), QStringLiteral("0"));
        QsoPrefs back = QsoPrefs::defaults();
        // Reloads from disk to show that the zero was written and not only kept in memory.
        QVERIFY(f.session->prefsFile.LoadQsoPrefs(back).ok);
        QCOMPARE(back.Station.OwnLongitude, 0.0f);
    }

    // Choosing outside forces the non-rover option and greys the pair; choosing the first option
    // again enables the pair without bringing the rover choice back.
    void roverFollowsKestmark()
    {
        Fixture f;
        StationSetupWindow &w = f.open();
        QTest::mouseClick(w.Option4, Qt::LeftButton);
        QVERIFY(w.Option4->isChecked());

        QTest::mouseClick(w.Option2, Qt::LeftButton);
        QVERIFY(w.Option3->isChecked());
        QVERIFY(!w.Frame3->isEnabled() && !w.Option3->isEnabled() && !w.Option4->isEnabled());
        QTest::mouseClick(w.Option4, Qt::LeftButton); // greyed: no effect
        QVERIFY(w.Option3->isChecked());

        QTest::mouseClick(w.Option1, Qt::LeftButton);
        QVERIFY(w.Frame3->isEnabled() && w.Option3->isEnabled() && w.Option4->isEnabled());
        QVERIFY(w.Option3->isChecked());
    }

    // Clicking another enabled state moves the check mark and the bold font only; done still saves
    // the party state from the stored record.
    void stateChoiceOnlyMovesTheMark()
    {
        Fixture f;
        StationSetupWindow &w = f.open();
        QAbstractButton *km = w.optState->button(14);
        QAbstractButton *ks = w.optState->button(15);
        QCOMPARE(ks->text(), QStringLiteral("KS"));
        QTest::mouseClick(ks, Qt::LeftButton);
        QVERIFY(ks->font().bold() && ks->isChecked());
        QVERIFY(!km->font().bold());
        // Button 0 is greyed, so the click leaves the mark on KS.
        QTest::mouseClick(w.optState->button(0), Qt::LeftButton); // greyed
        QVERIFY(ks->isChecked());
        w.done();
        QCOMPARE(f.session->station().PartyState, QStringLiteral("KM"));
    }

    // An empty content removes the file. The short wave file has three empty quoted lines, and the
    // bad country row has "abc" in the longitude column.
    void failedFileReportedOnce_data()
    {
        QTest::addColumn<QString>("file");     // relative to the temporary root
        QTest::addColumn<QByteArray>("content"); // empty: the file is removed
        QTest::addColumn<QString>("named");    // how the message names it
        const QByteArray shortWave = "\"\"\r\n\"\"\r\n\"\"\r\n";
        QTest::newRow("missing wave2.txt") << "work/wave2.txt" << QByteArray() << "wave2.txt";
        QTest::newRow("short wave2.txt") << "work/wave2.txt" << shortWave << "wave2.txt";
        QTest::newRow("missing states.txt") << "work/states.txt" << QByteArray() << "states.txt";
        QTest::newRow("bad arrlpre2.txt") << "documents/Varnholt Software/Shared/arrlpre2.txt"
                                          << QByteArray("\"K\",\"United States\",\"NA\",abc,1,5,8,5\r\n")
                                          << "arrlpre2.txt";
    }
    // Each damaged or missing file gives exactly one box, whose text starts with the opening-error
    // wording and names the file. The checks after it confirm that every other table and the
    // stored station were still loaded, skipping only the table that failed.
    void failedFileReportedOnce()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, named);
        Fixture f;
        if (content.isEmpty())
            QVERIFY(QFile::remove(f.tree.root + QLatin1Char('/') + file));
        else
            f.tree.write(file, content);
        StationSetupWindow &w = f.open(false);

        const QStringList errors = f.errorMessages();
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith(QLatin1String("Error opening file")));
        QVERIFY2(errors[0].contains(named), qPrintable(errors[0]));

        // Everything else was still read.
        QCOMPARE(w.Text1->text(), QStringLiteral("W0KM"));
        QCOMPARE(w.Text8->text(), QStringLiteral("Ashbury"));
        QVERIFY(w.Option1->isChecked() && w.Option3->isChecked());
        if (named != QLatin1String("states.txt"))
            QCOMPARE(int(f.session->states.rows.size()), 50);
        if (named != QLatin1String("CW.txt"))
            QVERIFY(f.session->keyer.cw.Messages[0].startsWith(QLatin1String("CQ KMQP")));
        if (named != QLatin1String("arrlpre2.txt"))
            QCOMPARE(f.session->countries.CountryCount(), 4);

        // Done keeps the station data.
        w.done();
        QsoPrefs back = QsoPrefs::defaults();
        QVERIFY(f.session->prefsFile.LoadQsoPrefs(back).ok);
        QCOMPARE(back.Station.OwnCall, QStringLiteral("W0KM"));
        QCOMPARE(back.Station.OwnCounty, QStringLiteral("Ashbury"));
    }

    // The call is read from the first 24 lines while ListPrevious comes later, so the cut file
    // gives the stored call but ListPrevious 0. A missing file gives an empty call.
    void settingsFileFailures_data()
    {
        QTest::addColumn<int>("keepLines"); // 0: the file is removed
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("listPrevious");
        QTest::newRow("missing QSOpref.txt") << 0 << "" << 0;
        QTest::newRow("QSOpref.txt cut after line 24") << 24 << "W0KM" << 0;
    }
    void settingsFileFailures()
    {
        QFETCH(int, keepLines);
        QFETCH(QString, call);
        QFETCH(int, listPrevious);
        Fixture f;
        const QString path = f.tree.work() + QStringLiteral("/QSOpref.txt");
        if (keepLines == 0) {
            QFile::remove(path);
        } else {
            // The file is cut by splitting the writer's output on line feeds and keeping the first
            // keepLines lines, with a final line feed added.
            const QList<QByteArray> lines = QsoPrefsFile::format(storedPrefs()).split('\n');
            f.tree.write(QStringLiteral("work/QSOpref.txt"), lines.mid(0, keepLines).join('\n') + '\n');
        }
        StationSetupWindow &w = f.open(false);
        const QStringList errors = f.errorMessages();
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].contains(QLatin1String("QSOpref.txt")));
        // What was read is in effect; the rest keeps the first-start values.
        QCOMPARE(w.Text1->text(), call);
        QCOMPARE(int(f.session->prefs.ListPrevious), listPrevious);
        QCOMPARE(f.session->prefs.RigType, QStringLiteral("None"));
        if (keepLines == 0) {
            // With no file, the country and continent fields show first-start values.
            QCOMPARE(w.Text2->text(), QStringLiteral("USA"));
            QCOMPARE(w.Text7->text(), QStringLiteral("NA"));
        }
        QCOMPARE(f.session->keyer.CwKeyingOption, quint8(0));
        QCOMPARE(int(f.session->states.rows.size()), 50);

        // Done writes a complete file.
        w.done();
        QsoPrefs back = QsoPrefs::defaults();
        const auto r = f.session->prefsFile.LoadQsoPrefs(back);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(back.Station.PartyState, QStringLiteral("KM"));
    }

    // Both missing tables are reported, one box each, with states.txt first and wave2.txt second.
    void everyFailedFileReported()
    {
        Fixture f;
        QFile::remove(f.tree.work() + QStringLiteral("/wave2.txt"));
        QFile::remove(f.tree.work() + QStringLiteral("/states.txt"));
        f.open(false);
        const QStringList errors = f.errorMessages();
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors[0].contains(QLatin1String("states.txt")));
        QVERIFY(errors[1].contains(QLatin1String("wave2.txt")));
    }

    // A new working folder has no CW.txt: the keyer keeps its design values
    // without a word. A damaged one is told under a title of its own.
    void cwFileMissingOrDamaged_data()
    {
        // An empty content removes CW.txt. The "short" row has two lines, and the "damaged" row
        // has an unclosed quote on its second line.
        QTest::addColumn<QByteArray>("content"); // empty: the file is removed
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("firstMessage");
        QTest::newRow("missing") << QByteArray() << QStringList() << "";
        QTest::newRow("short") << QByteArray("\"a\"\r\n\"b\"\r\n") << QStringList{"Error reading CW.txt"} << "a";
        QTest::newRow("damaged line") << QByteArray("\"a\"\r\n\"b\r\n\"c\"\r\n") << QStringList{"Error reading CW.txt"}
                                      << "a";
    }
    void cwFileMissingOrDamaged()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, titles);
        QFETCH(QString, firstMessage);
        Fixture f;
        if (content.isEmpty())
            QVERIFY(QFile::remove(f.tree.work() + QStringLiteral("/CW.txt")));
        else
            f.tree.write(QStringLiteral("work/CW.txt"), content);
        StationSetupWindow &w = f.open(false);
        // A missing file gives no box at all, and a damaged one gives one box under its own title.
        QCOMPARE(f.dialogs.titles(), titles);
        if (!titles.isEmpty())
            QVERIFY(f.dialogs.shown[0].text.contains(QLatin1String("CW.txt")));
        // The first message keeps what was read before the damage; a missing file leaves it empty.
        QCOMPARE(f.session->keyer.cw.Messages[0], firstMessage);
        QCOMPARE(f.session->keyer.cw.Speed, QStringLiteral("13"));
        QCOMPARE(w.Text1->text(), QStringLiteral("W0KM"));
        // The CW failure leaves the speed, the station fields and the nine wave file entries
        // unaffected.
        QVERIFY(f.session->keyer.phone.WaveFiles.size() == 9);
    }

    // A stored offset of 4 differs from the clock's recommendation of 5, so load asks once. A
    // non-empty answer replaces the field, and an empty answer (cancel) keeps 4.
    void utcOffsetOffered_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("field");
        QTest::newRow("accepted") << "5" << "5";
        QTest::newRow("cancelled") << "" << "4";
    }
    void utcOffsetOffered()
    {
        QFETCH(QString, answer);
        QFETCH(QString, field);
        QsoPrefs p = storedPrefs();
        p.Station.UtcOffset = 4;
        Fixture f(p);
        f.dialogs.inputs.push_back(answer);
        StationSetupWindow &w = f.open(false);
        QCOMPARE(f.dialogs.titles(), QStringList{QStringLiteral("Update the Local Time / UTC Offset?")});
        QCOMPARE(w.Text6->text(), field);
    }

    // Leaving the field needs a number from -24 to +24. Empty text, "5/" and "24.5" beep once and
    // keep the focus, while "-3.5" lets Tab move on.
    void leavingTheOffsetFieldNeedsANumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("slash") << "5/" << true;
        QTest::newRow("number") << "-3.5" << false;
        QTest::newRow("beyond a day") << "24.5" << true;
    }
    void leavingTheOffsetFieldNeedsANumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, kept);
        Fixture f;
        StationSetupWindow &w = f.open();
        w.Text6->setFocus();
        QTRY_VERIFY(w.Text6->hasFocus());
        w.Text6->setText(text);
        // Tab from the offset field goes to the country field.
        QTest::keyClick(w.Text6, Qt::Key_Tab);
        // Runs pending events so the focus change, or the refusal, has finished before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(f.dialogs.beeps, kept ? 1 : 0);
        if (kept)
            QTRY_VERIFY(w.Text6->hasFocus());
        else
            QVERIFY(w.Text2->hasFocus());
    }

    // Pasted quotes (typing cannot give them) leave no trace in QSOpref.txt:
    // every later value keeps its place.
    void pastedQuotesAreDropped()
    {
        // setText is how pasted text arrives here, without the key filters. Done strips every
        // quote, and a reload equal to the session record shows that each field kept its place in
        // the file.
        Fixture f;
        StationSetupWindow &w = f.open(false);
        w.Text1->setText(QStringLiteral("W0\"KM"));
        w.Text8->setText(QStringLiteral("Ash\"bury\""));
        w.Text12->setText(QStringLiteral("\"ASHTON"));
        w.done();
        QVERIFY(w.isDone());
        QsoPrefs back = QsoPrefs::defaults();
        const auto r = f.session->prefsFile.LoadQsoPrefs(back);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(back, f.session->prefs);
        QCOMPARE(back.Station.OwnCall, QStringLiteral("W0KM"));
        QCOMPARE(back.Station.OwnCounty, QStringLiteral("Ashbury"));
        QCOMPARE(back.Station.OwnCity, QStringLiteral("ASHTON"));
        QCOMPARE(f.session->sharedPrefs.value(QStringLiteral("OWN_CALL")).value(), QStringLiteral("W0KM"));
    }

    // The accepted range is -24 to +24 inclusive, fractions allowed. Seven digits and a pasted
    // exponent are refused like any other value outside that range.
    void offsetOutOfRangeIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("-24") << "-24" << true;
        QTest::newRow("+24") << "24" << true;
        QTest::newRow("fraction") << "-9.5" << true;
        QTest::newRow("25") << "25" << false;
        QTest::newRow("-24.01") << "-24.01" << false;
        QTest::newRow("seven digits") << "9999999" << false;
        QTest::newRow("pasted exponent") << "1e16" << false;
    }
    // A refused value leaves done unfinished, keeps the station offset at 5, puts "5" back in the
    // field, tells the rejected text under the "UTC Offset" title and leaves QSOpref.txt as it
    // was.
    void offsetOutOfRangeIsRefused()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        Fixture f;
        const QByteArray before = f.tree.read(QStringLiteral("work/QSOpref.txt"));
        StationSetupWindow &w = f.open(false);
        w.Text6->setText(text);
        w.done();
        QCOMPARE(w.isDone(), taken);
        if (taken) {
            QCOMPARE(f.session->station().UtcOffset, text.toFloat());
            return;
        }
        QCOMPARE(f.session->station().UtcOffset, 5.0f);
        QCOMPARE(w.Text6->text(), QStringLiteral("5"));
        QCOMPARE(f.dialogs.shown.back().title, QStringLiteral("UTC Offset"));
        QVERIFY2(f.dialogs.shown.back().text.contains("between -24 and +24 hours; " + text + " was not taken"),
                 qPrintable(f.dialogs.shown.back().text));
        QCOMPARE(f.tree.read(QStringLiteral("work/QSOpref.txt")), before);
    }

    // On a full disk Done leaves QSOpref.txt and the shared preferences as
    // they were and says why.
    void doneOnAFullDisk()
    {
        Fixture f;
        // The shared file is written first, because the Fixture does not create it and the test
        // compares it byte for byte afterwards.
        f.writeShared(QStringLiteral("SharedUserPreferences.xml"), sharedXml({"W0KM", "KM", "5", "Ashbury",
                                                                               "United States", "93.5", "42.25",
                                                                               "NA", "IA"}));
        const QByteArray prefs = f.tree.read(QStringLiteral("work/QSOpref.txt"));
        const QByteArray shared = f.readShared(QStringLiteral("SharedUserPreferences.xml"));
        StationSetupWindow &w = f.open(false);
        w.Text1->setText(QStringLiteral("K0NEW"));
        {
            // The braces tie the disk fault object's lifetime to the one done() call, so the reads
            // after it are not under the fault.
            test::DiskFaults disk;
            disk.fullAfter(0);
            w.done();
        }
        QCOMPARE(f.tree.read(QStringLiteral("work/QSOpref.txt")), prefs);
        QCOMPARE(f.readShared(QStringLiteral("SharedUserPreferences.xml")), shared);
        QStringList told;
        for (const auto &box : f.dialogs.shown) {
            if (box.title == QLatin1String("File Error"))
                told << box.text;
        }
        // Two boxes in write order: QSOpref.txt first, then the shared preferences, each naming
        // the file and the system's reason.
        QCOMPARE(told.size(), 2);
        QVERIFY2(told[0].contains("QSOpref.txt: No space left on device"), qPrintable(told[0]));
        QVERIFY2(told[1].contains("SharedUserPreferences.xml: No space left on device"), qPrintable(told[1]));
    }

    // Closing emits only closedWithoutDone, leaves QSOpref.txt untouched and never creates the
    // shared preferences file.
    void closingWithoutDone()
    {
        Fixture f;
        const QByteArray before = f.tree.read(QStringLiteral("work/QSOpref.txt"));
        StationSetupWindow &w = f.open();
        QSignalSpy completed(&w, &StationSetupWindow::completed);
        QSignalSpy abandoned(&w, &StationSetupWindow::closedWithoutDone);
        w.Text1->setText(QStringLiteral("CHANGED"));
        w.close();
        QCOMPARE(abandoned.count(), 1);
        QCOMPARE(completed.count(), 0);
        QCOMPARE(f.tree.read(QStringLiteral("work/QSOpref.txt")), before);
        QVERIFY(!QFile::exists(f.folders.SharedDir + QStringLiteral("/SharedUserPreferences.xml")));
    }

    // Every value from 0 to 255 is passed through both filters.
    void keyFilterFunctions()
    {
        // NumBerr: Backspace, "-", ".", "/" and digits pass; all else is dropped.
        for (int k = 0; k < 256; ++k) {
            int n = k;
            NumBerr(n);
            // A value the filter refuses is set to 0 in place; key 8 is Backspace.
            const bool pass = k == 8 || (k >= 45 && k <= 57);
            QCOMPARE(n, pass ? k : 0);
            int c = k;
            Cap3(c);
            // Cap3 raises only the letters a to z, by the ASCII distance of 32 between the two
            // cases, and returns every other value unchanged.
            QCOMPARE(c, (k >= 'a' && k <= 'z') ? k - 32 : k);
        }
    }
};

// Builds the application object the widgets need and runs every private slot as a test. The moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSetupWindow)
#include "tst_setup_window.moc"
