/*
 * Qt Test cases that drive the summary-sheet dialog DECabrilloIn through child widgets found by
 * object name, with a SubmissionFixture supplying its session, registry, file tree and dialogs.
 * Each test builds its own fixture and dialog, and cases needing contest data install a golden
 * case before the dialog is constructed. The checks cover values the dialog reads on opening, key
 * filtering in the operators box, focus-out normalising of the bonus boxes, a write compared byte
 * for byte with a stored golden file, cancelling, and closing.
 */
#include "records/ui/de_cabrillo_in.h"
#include "submission_fixture.h"

#include "platform/registry.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// Aborts the whole run through qFatal when the box is missing, so a renamed box stops the run at
// once rather than dereferencing null in a later comparison.
QLineEdit *box(QWidget &w, const char *name)
{
    auto *b = w.findChild<QLineEdit *>(QLatin1String(name));
    if (!b)
        qFatal("no box %s", name);
    return b;
}

QRadioButton *radio(QWidget &w, const char *name) { return w.findChild<QRadioButton *>(QLatin1String(name)); }
} // namespace

class TestSummarySheet : public QObject {
    Q_OBJECT
private slots:
    void opensWithDefaultsBonusesAndRememberedAddress()
    {
        SubmissionFixture f;
        const GoldenCase g = inStateRoverCase();
        installCase(f, g);
        Registry &reg = f.session.registry;
        // These settings must be saved before the dialog is constructed, because the test expects
        // them in the boxes straight after construction.
        reg.SaveSetting(RegistryAppName, RegistrySection, "UserAddressName", "Bo Rover");
        reg.SaveSetting(RegistryAppName, RegistrySection, "UserAddressLine1", "1 County Road");
        reg.SaveSetting(RegistryAppName, RegistrySection, "UserEMail", "w0rvr@example.net");
        reg.SaveSetting(RegistryAppName, RegistrySection, "UserClubName", "Kestmark Contest Club");

        DECabrilloIn dlg(f.session, g.mults);
        QCOMPARE(dlg.windowTitle(), QString("Summary Sheet Information"));
        QVERIFY(radio(dlg, "Option6")->isChecked());  // Single Op
        QVERIFY(radio(dlg, "Option3")->isChecked());  // Low (100W)
        QVERIFY(radio(dlg, "Option10")->isChecked()); // Mixed
        QVERIFY(dlg.findChild<QCheckBox *>("Check1")->isChecked());
        // For this golden case the two bonus boxes open already filled in with 200 and 100.
        QCOMPARE(box(dlg, "Text4")->text(), QString("200"));
        QCOMPARE(box(dlg, "Text3")->text(), QString("100"));
        QCOMPARE(box(dlg, "Text5")->text(), QString("Bo Rover"));
        QCOMPARE(box(dlg, "Text6")->text(), QString("1 County Road"));
        QCOMPARE(box(dlg, "Text7")->text(), QString());
        QCOMPARE(box(dlg, "Text8")->text(), QString("w0rvr@example.net"));
        QCOMPARE(box(dlg, "Text2")->text(), QString("Kestmark Contest Club"));
        QCOMPARE(box(dlg, "Text1")->text(), QString());
        QCOMPARE(box(dlg, "Text11")->text(), QString());
        // The category text joins the three chosen labels with single spaces.
        QCOMPARE(dlg.sheet().categoryText(), QString("SINGLE-OP LOW MIXED"));
        // Opening the dialog must not show any message.
        QCOMPARE(f.dialogs.shown.size(), size_t(0));
    }

    void operatorCallsInCapitalsAndBonusBoxChecked()
    {
        SubmissionFixture f;
        DECabrilloIn dlg(f.session, {});
        QLineEdit *ops = box(dlg, "Text1");
        // keyClicks sends real key events, so the box's key handling upper-cases them, which
        // setText would not.
        QTest::keyClicks(ops, "w0rvr/m n0op");
        QCOMPARE(ops->text(), QString("W0RVR/M N0OP"));
        QLineEdit *name = box(dlg, "Text5");
        QTest::keyClicks(name, "ann");
        QCOMPARE(name->text(), QString("ann")); // no other box filters keys

        QLineEdit *bonus = box(dlg, "Text4");
        // setText runs no check on its own; sending FocusOut stands in for the user leaving the
        // box.
        bonus->setText("abc");
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(bonus, &out);
        // Text that is not a number becomes 0, while a number such as 250 is kept as typed.
        QCOMPARE(bonus->text(), QString("0"));
        bonus->setText("250");
        QCoreApplication::sendEvent(bonus, &out);
        QCOMPARE(bonus->text(), QString("250"));
    }

    void writesTheGoldenFileFromTheDialog()
    {
        SubmissionFixture f;
        const GoldenCase g = inStateRoverCase();
        installCase(f, g);
        DECabrilloIn dlg(f.session, g.mults);
        radio(dlg, "Option2")->click(); // Mobile
        radio(dlg, "Option4")->click(); // High
        box(dlg, "Text1")->setText(g.sheet.operators);
        box(dlg, "Text5")->setText(g.sheet.name);
        box(dlg, "Text6")->setText(g.sheet.addressLine1);
        box(dlg, "Text7")->setText(g.sheet.addressLine2);
        box(dlg, "Text8")->setText(g.sheet.email);
        box(dlg, "Text2")->setText(g.sheet.club);
        box(dlg, "Text11")->setText(g.sheet.soapbox);
        const QString path = f.tree.root + "/" + g.goldenFile;
        // The queued path is the answer the save dialog gets when Command4 is clicked.
        f.dialogs.fileNames.push_back(path);
        dlg.findChild<QPushButton *>("Command4")->click();

        // PAL_SOURCE_DIR makes the expected bytes come from the source tree rather than the build
        // folder.
        QFile golden(QStringLiteral(PAL_SOURCE_DIR "/tests/records/data/") + g.goldenFile);
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QCOMPARE(f.tree.read(g.goldenFile), golden.readAll());
        QCOMPARE(f.dialogs.titles().last(), QString("File Written Successfully."));
        // A successful write also stores the club name in the registry.
        QCOMPARE(f.session.registry.GetSetting(RegistryAppName, RegistrySection, "UserClubName"), g.sheet.club);
        QCOMPARE(dlg.result(), 0); // still open for another write
    }

    void writeNormalisesBonusBoxesAndCancelKeepsEverything()
    {
        SubmissionFixture f;
        f.session.station().OwnCall = "K1ABC";
        DECabrilloIn dlg(f.session, {});
        // Both "x" and a blank box come back as 0 once Command4_Click has run, even though the
        // write is then cancelled.
        box(dlg, "Text3")->setText("x");
        box(dlg, "Text4")->setText("  ");
        box(dlg, "Text5")->setText("Ann");
        // No file name is queued, so the save dialog is cancelled and the click reports Cancelled.
        QCOMPARE(dlg.Command4_Click().status, SubmissionResult::Status::Cancelled);
        QCOMPARE(box(dlg, "Text3")->text(), QString("0"));
        QCOMPARE(box(dlg, "Text4")->text(), QString("0"));
        QCOMPARE(box(dlg, "Text5")->text(), QString("Ann"));
        // The save dialog was offered the own call plus ".log" in the user data folder.
        QCOMPARE(f.dialogs.lastFileDir, f.session.folders.UserDataDir + "/K1ABC.log");
        // The default "none" comes back, so a cancelled write stores no address settings.
        QCOMPARE(f.session.registry.GetSetting(RegistryAppName, RegistrySection, "UserAddressName", "none"),
                 QString("none"));
    }

    void doneClosesTheDialog()
    {
        SubmissionFixture f;
        DECabrilloIn dlg(f.session, {});
        // The dialog is shown first so that isVisible() after the click shows that Command3 hid
        // it.
        dlg.show();
        dlg.findChild<QPushButton *>("Command3")->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestSummarySheet)
#include "tst_summary_sheet.moc"
