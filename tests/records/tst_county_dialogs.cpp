/*
 * Drives the three county dialogs through a Session built on a temporary tree with fake dialogs
 * and a fake clock, with the shipped county table loaded and the station's county set to Calder.
 * The list dialog reports a picked county through a callback. The change dialog completes names as
 * they are typed, checks them, and stores the own county in the preferences file. The rover dialog
 * keeps a RoverCountyList that lasts across every change dialog opened on it. Beeps are counted on
 * the fake dialogs, so each test can tell whether a wrong county was reported once or again.
 */
#include "records/county_tools.h"
#include "records/ui/county_edit.h"
#include "records/ui/frm_county_change.h"
#include "records/ui/frm_county_list.h"
#include "shell/session.h"
#include "shell/ui/form_scaling.h"
#include "support/fakes.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>

using namespace pal;

namespace {
// Each test builds its own Fixture, so every test starts from Calder and from a work folder whose
// QSOpref.txt holds nothing until a county is stored; savedPrefs reads that file back.
struct Fixture {
    test::TempTree tree;
    test::FakeDialogs dialogs;
    test::FakeClock clock;
    // The dialogs and clock are the fakes, whose beep count and list of shown messages the tests
    // read afterwards.
    Session session{{tree.work(), tree.documents(), tree.documents()}, dialogs, clock};
    Fixture()
    {
        // Later checks depend on this table's order and size: 55 rows, with Briar Ridge as the
        // last county starting with B.
        session.counties.LoadCountyTable(QStringLiteral(PAL_DATA_DIR), QStringLiteral("KM"));
        session.station().OwnCounty = QStringLiteral("Calder");
    }
    QByteArray savedPrefs() const { return tree.read(QStringLiteral("work/QSOpref.txt")); }
};

// Sends one key click per character, so the widget's completion runs once for each key, as it
// would for real typing.
void type(QWidget *w, const QString &keys)
{
    for (const QChar c : keys)
        QTest::keyClick(w, c.toLatin1());
}
} // namespace

class TestCountyDialogs : public QObject {
    Q_OBJECT
private slots:
    void countyListShowsTheTableInItsOrder()
    {
        Fixture f;
        // Out of alphabetical order: the list keeps the table's order.
        std::swap(f.session.counties.rows[0], f.session.counties.rows[1]);
        QStringList put;
        // The callback collects each county the list reports, so the test can tell whether a click
        // picked one.
        frmCountyList w(f.session, [&](const QString &county) { put << county; });
        QCOMPARE(w.windowTitle(), QStringLiteral("County List"));
        QCOMPARE(w.ListView1->headerItem()->text(0), QStringLiteral("County"));
        QCOMPARE(w.ListView1->headerItem()->text(1), QStringLiteral("Abbreviation"));
        // All 55 table rows appear, with Bellhaven and Ashbury in their swapped places.
        QCOMPARE(w.ListView1->topLevelItemCount(), 55);
        QCOMPARE(w.ListView1->topLevelItem(0)->text(0), QStringLiteral("Bellhaven"));
        QCOMPARE(w.ListView1->topLevelItem(1)->text(0), QStringLiteral("Ashbury"));
        QCOMPARE(w.ListView1->topLevelItem(1)->text(1), QStringLiteral("ASH"));
        QCOMPARE(w.ListView1->topLevelItem(54)->text(0), QStringLiteral("Wyndham"));

        // Columns of 1300 twips grown with the screen's width; the window
        // stands in the upper part of the screen.
        const QScreen *screen = w.screen();
        // rw is the screen's width in twips divided by 9600. For example, a 1920-pixel screen at
        // 15 twips per pixel is 28800 twips, so rw = 3 and column 0 is three times 1300 twips in
        // pixels, within one pixel of rounding.
        const double rw = screen->geometry().width() * twipsPerPixel(&w) / 9600;
        QVERIFY(qAbs(w.ListView1->columnWidth(0) - twipsToPixels(1300, &w) * rw) <= 1);
        // The window's top sits one sixth of the free height below the screen's top. A 1080-pixel
        // screen and a 480-pixel window leave 600 pixels, so y is 100 pixels down.
        QVERIFY(qAbs((screen->geometry().height() - w.height()) / 6 - (w.y() - screen->geometry().y())) <= 1);

        w.show();
        // A click on empty space passes no item, so nothing is reported and the dialog stays open.
        w.ListView1_Click(nullptr);
        QVERIFY(put.isEmpty());
        QVERIFY(w.isVisible());
        // Clicking a row reports its name once, then hides and accepts the dialog.
        w.ListView1_Click(w.ListView1->topLevelItem(1));
        QCOMPARE(put, QStringList{QStringLiteral("Ashbury")}); // the name, not the abbreviation
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void countyChangeTypesAheadAndStoresTheCounty()
    {
        Fixture f;
        RoverCountyList rovers;
        // The change dialog is handed a rover dialog that is built on the rovers list and the same
        // session.
        frmCountyChangeRover rover(f.session, rovers);
        frmCountyChange w(f.session, rover);
        QCOMPARE(w.windowTitle(), QStringLiteral("County Change"));
        // The field starts with the station's county, and the Invalid label starts hidden.
        QCOMPARE(w.Text1->text(), QStringLiteral("Calder"));
        QVERIFY(w.Label2->isHidden());
        w.show();

        // Typing at the start replaces the county; of the counties on B the
        // last in the table is offered, the rest of its name selected.
        type(w.Text1, QStringLiteral("b"));
        QCOMPARE(w.Text1->text(), QStringLiteral("Briar Ridge"));
        QCOMPARE(w.Text1->selectedText(), QStringLiteral("riar Ridge"));
        // The typed "la" narrows the B match to Blackwater, so after three typed letters the
        // selection starts at 3.
        type(w.Text1, QStringLiteral("la"));
        QCOMPARE(w.Text1->text(), QStringLiteral("Blackwater"));
        QCOMPARE(w.Text1->selectionStart(), 3);
        // Return confirms the county: it is stored on the station and written, quoted, into the
        // preferences file, and the dialog is accepted and hidden without a beep.
        QTest::keyClick(w.Text1, Qt::Key_Return);
        QCOMPARE(w.Text1->text(), QStringLiteral("Blackwater")); // Enter is not typed
        QCOMPARE(f.session.station().OwnCounty, QStringLiteral("Blackwater"));
        QVERIFY(f.savedPrefs().contains("\"Blackwater\""));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
        QCOMPARE(f.dialogs.beeps, 0);
    }

    // A county is valid only when it matches a whole table name, ignoring letter case.
    // Abbreviations, empty text and extra blanks all fail.
    void countyChangeCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("table spelling") << "Red Oak" << true;
        QTest::newRow("small letters, stored as typed") << "red oak" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("abbreviation") << "RO" << false;
        QTest::newRow("trailing blank") << "Red Oak " << false;
        QTest::newRow("unknown") << "Nowhere" << false;
    }
    void countyChangeCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        Fixture f;
        RoverCountyList rovers;
        frmCountyChangeRover rover(f.session, rovers);
        frmCountyChange w(f.session, rover);
        w.show();
        w.Text1->setText(text);
        // Text1_LostFocus returns whether the text names a county. For a wrong one it sets
        // countyInvalid, shows the Invalid label and beeps once.
        QCOMPARE(w.Text1_LostFocus(), valid);
        QCOMPARE(w.countyInvalid(), !valid);
        QCOMPARE(w.Label2->isHidden(), valid);
        QCOMPARE(w.Label2->text(), QStringLiteral("   Invalid!"));
        QCOMPARE(f.dialogs.beeps, valid ? 0 : 1);

        // Done right after the check (the button took the focus): a county
        // not in the table is not stored and not beeped at twice.
        w.Command1_Click();
        QCOMPARE(f.dialogs.beeps, valid ? 0 : 1);
        QCOMPARE(f.session.station().OwnCounty, valid ? text : QStringLiteral("Calder"));
        // The dialog closes, and the preferences file is written, only for a valid county.
        QCOMPARE(w.isVisible(), !valid);
        QCOMPARE(f.savedPrefs().isEmpty(), !valid);
        if (!valid) {
            // Enter with another wrong county reports it again.
            w.Text1->setText(QStringLiteral("Elsewhere"));
            // A different wrong county is checked again on Return, so the beep count reaches 2 and
            // Calder stays.
            QTest::keyClick(w.Text1, Qt::Key_Return);
            QCOMPARE(f.dialogs.beeps, 2);
            QVERIFY(w.isVisible());
            QCOMPARE(f.session.station().OwnCounty, QStringLiteral("Calder"));
        }
    }

    void leavingTheFieldChecksIt()
    {
        Fixture f;
        RoverCountyList rovers;
        frmCountyChangeRover rover(f.session, rovers);
        frmCountyChange w(f.session, rover);
        w.show();
        // Focus changes are only reliable once the window is active, so the test waits for
        // activation before moving focus.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Text1->setFocus();
        // Focus arrives through the event loop, hence QTRY.
        QTRY_VERIFY(w.Text1->hasFocus());
        QCOMPARE(w.Text1->selectedText(), QStringLiteral("Calder")); // all selected on entry
        w.Text1->setText(QStringLiteral("Nowhere"));
        // Tabbing to the button leaves the field, which runs the check: one beep, and the label is
        // shown.
        w.Command1->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.dialogs.beeps, 1);
        QVERIFY(!w.Label2->isHidden());
        // The dialog puts focus back into the field so the county can be corrected. This happens
        // later in the event loop, so the test retries.
        QTRY_VERIFY(w.Text1->hasFocus());
        // Closing the window, instead of pressing the button, stores nothing and does not check
        // again.
        w.close();
        QCOMPARE(f.session.station().OwnCounty, QStringLiteral("Calder")); // the close box changes nothing
        QCOMPARE(f.dialogs.beeps, 1);
    }

    void roverListAddsChecksAndRemoves()
    {
        Fixture f;
        RoverCountyList rovers;
        frmCountyChangeRover w(f.session, rovers);
        QCOMPARE(w.windowTitle(), QStringLiteral("County Change for Rovers"));
        QCOMPARE(w.Label1->text(),
                 QStringLiteral("Please enter your current counties.  Click on listed counties to remove."));
        // The rover field also starts with the station's county.
        QCOMPARE(w.Text1->text(), QStringLiteral("Calder"));
        w.show();

        // Return adds Calder, the field's starting text, to the list.
        QTest::keyClick(w.Text1, Qt::Key_Return);
        w.Text1->setText(QStringLiteral("birch hollow"));
        // A valid county is added exactly as typed, in small letters, and the field is cleared for
        // the next one.
        QTest::keyClick(w.Text1, Qt::Key_Return);
        QCOMPARE(w.Text1->text(), QString());
        // A wrong or empty county stays for correction.
        QTest::keyClick(w.Text1, Qt::Key_Return);
        // The empty field fails the check: one beep, and the label is shown.
        QCOMPARE(f.dialogs.beeps, 1);
        QVERIFY(!w.Label2->isHidden());
        w.Text1->setText(QStringLiteral("Nowhere"));
        QTest::keyClick(w.Text1, Qt::Key_Return);
        QCOMPARE(f.dialogs.beeps, 2);
        QCOMPARE(w.Text1->text(), QStringLiteral("Nowhere"));
        QVERIFY(w.countyInvalid());
        // Typed with the type-ahead; the same county twice stays twice.
        w.Text1->clear();
        // "as" completes to Ashbury. Return adds it and hides the label again.
        type(w.Text1, QStringLiteral("as"));
        QTest::keyClick(w.Text1, Qt::Key_Return);
        QVERIFY(w.Label2->isHidden());
        w.Text1->setText(QStringLiteral("Calder"));
        QTest::keyClick(w.Text1, Qt::Key_Return);

        // Entries are kept sorted without regard to letter case, so "birch hollow" falls between
        // Ashbury and Calder.
        const QStringList expected{"Ashbury", "birch hollow", "Calder", "Calder"};
        QCOMPARE(rovers.entries(), expected);
        QCOMPARE(w.List1->count(), 4);
        QCOMPARE(w.List1->item(1)->text(), QStringLiteral("birch hollow"));

        // Clicking row 2 removes that entry from both the list and the widget, leaving one Calder.
        w.List1_Click(2);
        QCOMPARE(rovers.entries(), QStringList({"Ashbury", "birch hollow", "Calder"}));
        QCOMPARE(w.List1->count(), 3);
        // Focus moves to the button afterwards. Without an active window, as in a headless run,
        // focus cannot be checked.
        QVERIFY(w.Command1->hasFocus() || !w.isActiveWindow());
    }

    void roverDoneSetsTheCountySent()
    {
        Fixture f;
        RoverCountyList rovers;
        frmCountyChangeRover rover(f.session, rovers);
        // The rover list already holds Birch Hollow before any change dialog opens.
        rovers.add(QStringLiteral("Birch Hollow"));

        {
            frmCountyChange w(f.session, rover);
            w.show();
            // The click below returns only after the rover dialog closes, so the zero timer queues
            // the rover steps to run inside that dialog's event loop.
            QTimer::singleShot(0, &rover, [&] {
                rover.Text1->setText(QStringLiteral("Ashbury"));
                QTest::keyClick(rover.Text1, Qt::Key_Return);
                // Done hides the rover dialog. The change dialog then stores the list's first
                // entry and is accepted.
                rover.Command1->click();
            });
            w.cmdMultipleCounties->click();
            // The alphabetically first county is sent.
            QCOMPARE(f.session.station().OwnCounty, QStringLiteral("Ashbury"));
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QVERIFY(!rover.isVisible());
        }

        {
            // Reopened later: the same list, the field as it was left.
            f.session.station().OwnCounty = QStringLiteral("Marlow");
            // A new change dialog reuses the same rover dialog and list.
            frmCountyChange w(f.session, rover);
            w.show();
            QTimer::singleShot(0, &rover, [&] {
                QCOMPARE(rover.List1->count(), 2);
                QCOMPARE(rover.Text1->text(), QString());
                rover.reject(); // the close box: the list stays, the field is not changed
            });
            w.cmdMultipleCounties->click();
            // After the rover dialog is closed without Done, the list, the station's county and
            // the change dialog's field are all unchanged.
            QCOMPARE(rovers.entries(), QStringList({"Ashbury", "Birch Hollow"}));
            QCOMPARE(f.session.station().OwnCounty, QStringLiteral("Marlow"));
            QCOMPARE(w.Text1->text(), QStringLiteral("Marlow"));
        }

        {
            // Done with an empty list keeps the county typed.
            rovers.clear();
            frmCountyChange w(f.session, rover);
            w.Text1->setText(QStringLiteral("Upton"));
            w.show();
            QTimer::singleShot(0, &rover, [&] { rover.Command1_Click(); });
            w.cmdMultipleCounties_Click();
            // With no rover entries, Done leaves the county typed in the change dialog's field,
            // and that county is the one stored.
            QCOMPARE(f.session.station().OwnCounty, QStringLiteral("Upton"));
        }
    }
};

QTEST_MAIN(TestCountyDialogs)
#include "tst_county_dialogs.moc"
