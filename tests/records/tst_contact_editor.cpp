// The contact editors of both logging windows: the boxes, their keys and
// checks, the save with its dupe test, Delete Dupe and the window's Edit and
// Delete commands, with log.txt compared byte for byte after each.

#include "logwindow/window_fixture.h"
#include "logwindow/ui/infrm.h"
#include "logwindow/ui/outfrm.h"
#include "app/program.h"
#include "support/fake_devices.h"
#include "records/contact_editor.h"
#include "records/ui/de_edit_contact.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace pal;
using namespace pal::test;

// Lets QTest data rows and QFETCH hold EditBox values; the *_data slots below add EditBox columns,
// and without this declaration they would not compile.
Q_DECLARE_METATYPE(pal::EditBox)

namespace {
// The list's record commands as the operator uses them: a click on the
// contact's row, then Edit or Delete.
void editContact(LogWindowCore &c, int record)
{
    // The click has to come first: Edit acts on the clicked row, as
    // editOpensTheWindowsEditorOnItsRecord shows through editIndex().
    c.ListView1_Click(record);
    c.cmdEdit_Click();
}

// Reports success only when the log's record count fell, so a "No" answer and a command that
// refuses outright both return false.
bool deleteContact(LogWindowCore &c, int record)
{
    const int before = c.session.log.count();
    c.ListView1_Click(record);
    c.cmdDelete_Click();
    return c.session.log.count() < before;
}


// One contact as its log.txt line, written out here field by field.
struct Rec {
    // Fields are in the order the tests write them, not the file's order; line() puts empty fields
    // between county and countySent and after countySent.
    const char *call;
    const char *rstSent;
    const char *rstRcvd;
    const char *spc;
    const char *county;
    const char *countySent;
    const char *date;
    const char *time;
    const char *mode;
    const char *band;
    const char *freq;
};

// Joins the fields as quoted, comma-separated text ending in CRLF, with fixed empty fields and an
// unquoted 0. For OutLog[0] it gives
// "W1AW","599","599","","Ashbury","","","","","","","2026/09/12","18:00:00","CW","40",0,"","","7.025"
// and then \r\n, which is 19 fields.
QByteArray line(const Rec &r)
{
    return QByteArray("\"") + r.call + "\",\"" + r.rstSent + "\",\"" + r.rstRcvd + "\",\"" + r.spc + "\",\""
           + r.county + "\",\"\",\"" + r.countySent + "\",\"\",\"\",\"\",\"\",\"" + r.date + "\",\"" + r.time
           + "\",\"" + r.mode + "\",\"" + r.band + "\",0,\"\",\"\",\"" + r.freq + "\"\r\n";
}

// Lines are joined in vector order with nothing between them, so the result is the whole expected
// log.txt. An empty vector gives an empty array.
QByteArray file(const std::vector<Rec> &recs)
{
    QByteArray out;
    for (const Rec &r : recs)
        out += line(r);
    return out;
}

// Records are numbered from 1 in the tests. From deleteCommand and outOfStateSaveWritesTheContact,
// these three are worth 2, 2 and 1 QSO points (5 in all), over three distinct counties.
const std::vector<Rec> OutLog = {
    {"W1AW", "599", "599", "", "Ashbury", "", "2026/09/12", "18:00:00", "CW", "40", "7.025"},
    {"K2XYZ", "599", "579", "", "Bellhaven", "", "2026/09/12", "18:05:10", "CW", "40", "7.030"},
    {"N3ABC", "59", "59", "", "Blackwater", "", "2026/09/12", "18:10:00", "PH", "20", "14.250"},
};

// Records 1 and 2 are the same contact (the log holds it twice); record 3 is
// another call on the same band, mode and counties.
const std::vector<Rec> InLog = {
    {"K0ABC", "59", "59", "KM", "Ashbury", "Brannock", "2026/09/12", "18:00:00", "CW", "40", "7.025"},
    {"K0ABC", "59", "59", "KM", "Ashbury", "Brannock", "2026/09/12", "18:01:00", "CW", "40", "7.025"},
    {"W0XYZ", "59", "59", "KM", "Ashbury", "Brannock", "2026/09/12", "18:02:00", "CW", "40", "7.026"},
    {"VE3XX", "59", "57", "ON", "", "Brannock", "2026/09/12", "18:03:00", "PH", "20", "14.200"},
};

// Own county and party state are set before the log is written and loaded, so the load already
// sees them. The country table has two names starting with K, which the completion tests rely on.
struct EditorStation : Station {
    EditorStation(bool inState, const std::vector<Rec> &log)
        : Station(inState ? LogWindowVariant::InState : LogWindowVariant::OutOfState)
    {
        session->station().OwnCounty = QStringLiteral("Brannock");
        session->station().PartyState = QStringLiteral("KM");
        tree.write(QStringLiteral("work/log.txt"), file(log));
        load();
        session->countries.rows = {{QStringLiteral("5Z"), QStringLiteral("Kenya"), QStringLiteral("AF")},
                                   {QStringLiteral("DL"), QStringLiteral("Germany"), QStringLiteral("EU")},
                                   {QStringLiteral("UN"), QStringLiteral("Kazakhstan"), QStringLiteral("AS")}};
        // Clears whatever the constructor and load() reported, so each test counts only its own
        // beeps and messages.
        dialogs.beeps = 0;
        dialogs.shown.clear();
    }
    // Raw bytes, so comparisons catch any change in quoting, field count or line ends.
    QByteArray logFile() const { return tree.read(QStringLiteral("work/log.txt")); }
    // Each shown dialog becomes "title: text"; the expected strings in the data rows use this same
    // form.
    QStringList messages() const
    {
        QStringList out;
        for (const auto &s : dialogs.shown)
            out << s.title + QStringLiteral(": ") + s.text;
        return out;
    }
};

// Picks the editor class from the window variant and returns it through the common
// ContactEditorDialog base. The record number counts from 1. The window must be active for key
// clicks and focus checks to behave as a user's would; if activation fails the run goes on with a
// warning, and later focus checks fail instead.
std::unique_ptr<ContactEditorDialog> openEditor(EditorStation &s, int record)
{
    std::unique_ptr<ContactEditorDialog> d;
    if (s.core->inState())
        d = std::make_unique<DEEditInfrm>(*s.session, record);
    else
        d = std::make_unique<DEEditOut>(*s.session, record);
    d->show();
    d->activateWindow();
    if (!QTest::qWaitForWindowActive(d.get()))
        qWarning("the editor did not become the active window");
    return d;
}

// selectAll followed by insert replaces the whole text; an empty text clears the box.
void setBox(ContactEditorDialog &d, EditBox b, const QString &text)
{
    // As a paste would: the box changes without the key filters (and
    // without a focus move).
    d.box(b)->selectAll();
    d.box(b)->insert(text);
}

} // namespace

class TestContactEditor : public QObject {
    Q_OBJECT
private slots:
    // Opens the last record of each log (record 3 out of state, record 4 in state). The
    // out-of-state editor has no Spc or CountySent box, so box() returns null for them and they
    // are skipped. Object names follow the form, not the field: in both editors txtEditBnd shows
    // the mode and Text1 the band.
    void opensOnTheRecord()
    {
        for (const bool in : {false, true}) {
            EditorStation s(in, in ? InLog : OutLog);
            auto d = openEditor(s, 4 - int(!in));
            QCOMPARE(d->windowTitle(), QStringLiteral("Edit Contact Entry"));
            QCOMPARE(d->objectName(), in ? QStringLiteral("DEEditInfrm") : QStringLiteral("DEEditOut"));
            const QString names = in ? "txtEditCall txtEditCk txtEditSec txtEditNum txtEditPre txtEditDate "
                                       "txtEditTime txtEditBnd Text1 Text3"
                                     : "txtEditCall txtEditCk txtEditPre txtEditNum txtEditDate txtEditTime "
                                       "txtEditBnd Text1";
            QStringList shown;
            QStringList texts;
            // Walks EditBox in enum order, so the joined names check both which boxes exist and
            // their order. The joined texts check what each box was loaded with, for example the
            // empty county of VE3XX.
            for (int i = 0; i < EditBoxCount; ++i) {
                if (QLineEdit *e = d->box(EditBox(i))) {
                    shown << e->objectName();
                    texts << e->text();
                }
            }
            QCOMPARE(shown.join(' '), names);
            QCOMPARE(texts.join('|'), in ? QStringLiteral("VE3XX|57||59|ON|2026/09/12|18:03:00|PH|20|Brannock")
                                         : QStringLiteral("N3ABC|59|Blackwater|59|2026/09/12|18:10:00|PH|20"));
            // Rows from top to bottom, every marker and Delete Dupe hidden.
            for (int i = 1; i < shown.size(); ++i)
                QVERIFY(d->findChild<QLineEdit *>(shown[i])->y() > d->findChild<QLineEdit *>(shown[i - 1])->y());
            // Boxes with no marker return null and are skipped.
            for (int i = 0; i < EditBoxCount; ++i) {
                if (QLabel *m = d->marker(EditBox(i)))
                    QVERIFY(m->isHidden());
            }
            // The marker texts include their leading blanks, so a change in spacing fails here.
            QCOMPARE(d->marker(EditBox::Call)->text(), QStringLiteral("  Dupe!"));
            QCOMPARE(d->marker(EditBox::Band)->text(), QStringLiteral("   Invalid!"));
            QCOMPARE(d->marker(EditBox::County)->objectName(), in ? QStringLiteral("Label7") : QStringLiteral("Label2"));
            QVERIFY(d->cmdDeleteDupe->isHidden());
            QVERIFY(d->box(EditBox::Call)->hasFocus());
        }
    }

    // selStart and selLength place the caret or selection before typing. keys are typed one by
    // one, with \b as Backspace. selected is the completed tail left selected. For "next letter
    // switches", "b" completes to Brannock with "rannock" selected, then "l" replaces that
    // selection and completes to Blackwater. For "capital after a blank", "h" replaces the
    // selected "Hollow" and completes it again as "Hollow".
    void keysInTheBoxes_data()
    {
        QTest::addColumn<EditBox>("box");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("selected");

        QTest::newRow("call in capitals") << EditBox::Call << "" << 0 << 0 << "w1aw" << "W1AW" << "";
        QTest::newRow("quotes swallowed") << EditBox::Call << "K1" << 2 << 0 << "\"'x" << "K1X" << "";
        QTest::newRow("report takes letters") << EditBox::RstRcvd << "" << 0 << 0 << "5n9" << "5N9" << "";
        QTest::newRow("date: digits and slash") << EditBox::Date << "" << 0 << 0 << "2026/a :9" << "2026/9"
                                                << "";
        QTest::newRow("time: digits and colon") << EditBox::Time << "" << 0 << 0 << "18/ x:05" << "18:05" << "";
        QTest::newRow("backspace in the date") << EditBox::Date << "2026/09/12" << 10 << 0 << "\b\b3"
                                               << "2026/09/3" << "";
        QTest::newRow("county: highest row wins") << EditBox::County << "" << 0 << 0 << "b" << "Brannock"
                                                  << "rannock";
        QTest::newRow("county: next letter switches") << EditBox::County << "" << 0 << 0 << "bl"
                                                      << "Blackwater" << "ackwater";
        QTest::newRow("county: typing at the start replaces")
            << EditBox::County << "Blackwater" << 0 << 0 << "a" << "Ashbury" << "shbury";
        QTest::newRow("county: blank at the start inserted")
            << EditBox::County << "Ashbury" << 0 << 0 << " " << " Ashbury" << "";
        QTest::newRow("county: capital after a blank")
            << EditBox::CountySent << "Birch Hollow" << 6 << 6 << "h" << "Birch Hollow" << "ollow";
        QTest::newRow("county: quote swallowed") << EditBox::County << "Ash" << 3 << 0 << "\"" << "Ash" << "";
        QTest::newRow("country: first key a capital, highest row")
            << EditBox::Spc << "" << 0 << 0 << "k" << "Kazakhstan" << "azakhstan";
        QTest::newRow("country: later keys as typed") << EditBox::Spc << "" << 0 << 0 << "km" << "Km" << "";
        QTest::newRow("country: completes on") << EditBox::Spc << "" << 0 << 0 << "ke" << "Kenya" << "nya";
    }
    // Always uses the in-state editor on record 4, because only that variant has the Spc and
    // CountySent boxes.
    void keysInTheBoxes()
    {
        QFETCH(EditBox, box);
        QFETCH(QString, before);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        QFETCH(QString, selected);
        EditorStation s(true, InLog);
        auto d = openEditor(s, 4);
        QLineEdit *e = d->box(box);
        e->setFocus();
        e->setText(before);
        e->setSelection(selStart, selLength);
        // With an empty selection the caret is placed at selStart explicitly, so typing starts
        // there.
        if (selLength == 0)
            e->setCursorPosition(selStart);
        for (const QChar c : keys) {
            // A \b character sent through keyClicks would be inserted as text, so it is sent as
            // the Backspace key.
            if (c == u'\b')
                QTest::keyClick(e, Qt::Key_Backspace);
            else
                QTest::keyClicks(e, QString(c));
        }
        QCOMPARE(e->text(), after);
        QCOMPARE(e->selectedText(), selected);
        // The editor model must hold the same text as the box, not just the widget.
        QCOMPARE(d->editor().text(box), after);
        QVERIFY(d->isVisible());
    }

    // Return is pressed in an autocompleting box with the caret at its start, where a typed letter
    // would replace the county. Return must leave "Brannock" as it is, close the dialog as
    // accepted and mark the edit saved.
    void enterSavesFromAnyBox()
    {
        EditorStation s(true, InLog);
        auto d = openEditor(s, 4);
        QLineEdit *sent = d->box(EditBox::CountySent);
        sent->setFocus();
        sent->setCursorPosition(0);
        QTest::keyClick(sent, Qt::Key_Return);
        QCOMPARE(sent->text(), QStringLiteral("Brannock"));
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY(d->editor().saved());
    }

    // In message, "ok" means the value passes, an empty string means it is refused with only its
    // marker shown, and any other text is the expected message box. fix is a valid value typed
    // afterwards. Out of state an empty county is refused, but in state it passes.
    void leavingABoxChecksIt_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<EditBox>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // the message box, or empty when a marker tells
        QTest::addColumn<QString>("fix");

        const QString ok = QStringLiteral("ok");
        const QString badDate = QStringLiteral("Invalid Date Format!: You have entered an invalid date format!");
        const QString badTime = QStringLiteral("Invalid Time Format!: You have entered an invalid time format!");
        QTest::newRow("band 2 m") << false << EditBox::Band << "2" << ok << "40";
        QTest::newRow("band 160 m") << false << EditBox::Band << "160" << ok << "40";
        QTest::newRow("band 12") << false << EditBox::Band << "12" << "" << "40";
        QTest::newRow("band empty") << false << EditBox::Band << "" << "" << "40";
        QTest::newRow("mode in small letters") << false << EditBox::Mode << "ph" << ok << "CW";
        QTest::newRow("mode SSB") << false << EditBox::Mode << "SSB" << "" << "CW";
        QTest::newRow("date of the log") << false << EditBox::Date << "2026/09/12" << ok << "2026/09/12";
        QTest::newRow("date with short month") << false << EditBox::Date << "2026/9/7" << ok << "2026/09/12";
        QTest::newRow("date box takes no time") << false << EditBox::Date << "18:05" << badDate << "2026/09/12";
        QTest::newRow("no 30 February") << false << EditBox::Date << "2026/02/30" << badDate << "2026/09/12";
        QTest::newRow("date empty") << false << EditBox::Date << "" << badDate << "2026/09/12";
        QTest::newRow("time with seconds") << false << EditBox::Time << "18:05:33" << ok << "18:00";
        QTest::newRow("time without seconds") << false << EditBox::Time << "9:05" << ok << "18:00";
        QTest::newRow("time box takes no date") << false << EditBox::Time << "2026/09/12" << badTime << "18:00";
        QTest::newRow("hour 25") << false << EditBox::Time << "25:00" << badTime << "18:00";
        QTest::newRow("county in small letters") << false << EditBox::County << "ashbury" << ok << "Ashbury";
        QTest::newRow("county abbreviation") << false << EditBox::County << "ASH" << "" << "Ashbury";
        QTest::newRow("out-of-state county empty") << false << EditBox::County << "" << "" << "Ashbury";
        QTest::newRow("in-state county empty") << true << EditBox::County << "" << ok << "Ashbury";
        QTest::newRow("in-state county unknown") << true << EditBox::County << "Nowhere" << "" << "Ashbury";
        QTest::newRow("county sent empty") << true << EditBox::CountySent << "" << "" << "Ashbury";
        QTest::newRow("county sent") << true << EditBox::CountySent << "Ashbury" << ok << "Ashbury";
        QTest::newRow("no check on the call") << false << EditBox::Call << "" << ok << "";
    }
    // Out of state, record 2 is K2XYZ; in state it is K0ABC. The value is pasted so the key
    // filters cannot change it, and only then does Tab leave the box.
    void leavingABoxChecksIt()
    {
        QFETCH(bool, inState);
        QFETCH(EditBox, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, fix);
        EditorStation s(inState, inState ? InLog : OutLog);
        auto d = openEditor(s, 2);
        setBox(*d, box, text);
        d->box(box)->setFocus();
        QTest::keyClick(d->box(box), Qt::Key_Tab);
        QCoreApplication::processEvents(); // the check runs once the focus has moved
        // A refused value keeps the focus in its box; a passing one lets Tab move it on.
        QCOMPARE(d->box(box)->hasFocus(), message != QLatin1String("ok"));
        QCOMPARE(s.dialogs.beeps, message == QLatin1String("ok") ? 0 : 1);
        QCOMPARE(s.messages().join('\n'), message == QLatin1String("ok") ? QString() : message);
        // A marker shows only for refusals reported without a message box; boxes with no marker
        // skip this check.
        if (QLabel *m = d->marker(box))
            QCOMPARE(m->isVisible(), message.isEmpty());

        // Put right, leaving the box hides its marker again.
        if (message != QLatin1String("ok")) {
            setBox(*d, box, fix);
            QTest::keyClick(d->box(box), Qt::Key_Tab);
            QCoreApplication::processEvents();
            QVERIFY(!d->box(box)->hasFocus());
            if (QLabel *m = d->marker(box))
                QVERIFY(m->isHidden());
            // Still one beep: leaving the box with a valid value makes no new sound.
            QCOMPARE(s.dialogs.beeps, 1);
        }
    }

    void focusReturnsWithoutCheckingTheNextBox()
    {
        // Band and county sent both wrong: leaving the band brings the focus
        // back to it, and the county sent is not reported for losing it.
        EditorStation s(true, InLog);
        // Record 1 of the in-state log.
        auto d = openEditor(s, 1);
        setBox(*d, EditBox::CountySent, QString());
        setBox(*d, EditBox::Band, QStringLiteral("12"));
        d->box(EditBox::Band)->setFocus();
        QTest::keyClick(d->box(EditBox::Band), Qt::Key_Tab);
        // The focus returns after the Tab has been handled, so the check waits for it rather than
        // testing at once.
        QTRY_VERIFY(d->box(EditBox::Band)->hasFocus());
        // Events already posted (a focus change among them) run first.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(d->box(EditBox::Band)->hasFocus());
        QCOMPARE(s.dialogs.beeps, 1);
        // One beep and one marker: only the band is reported, not the county sent that the
        // returning focus left.
        QVERIFY(d->marker(EditBox::Band)->isVisible());
        QVERIFY(d->marker(EditBox::CountySent)->isHidden());
    }

    void doneRightAfterALeaveCheckReportsOnce()
    {
        // Clicking Done takes the focus from the Time box, so the leave check and Done's own
        // checks could both report the same hour. Exactly one message and one beep must follow,
        // and the dialog stays open.
        EditorStation s(false, OutLog);
        auto d = openEditor(s, 1);
        setBox(*d, EditBox::Time, QStringLiteral("25:00"));
        d->box(EditBox::Time)->setFocus();
        QTest::mouseClick(d->cmdDone, Qt::LeftButton);
        QTRY_VERIFY(d->box(EditBox::Time)->hasFocus());
        QCOMPARE(s.dialogs.beeps, 1);
        QCOMPARE(s.messages().size(), 1);
        QVERIFY(d->isVisible());
        // Enter in the box reports it again.
        QTest::keyClick(d->box(EditBox::Time), Qt::Key_Return);
        QCOMPARE(s.messages().size(), 2);
        QCOMPARE(s.dialogs.beeps, 2);
    }

    void outOfStateSaveWritesTheContact()
    {
        // Record 2 is K2XYZ. setBox bypasses the key filters, so the capitals, trimming and quote
        // removal must come from the save itself.
        EditorStation s(false, OutLog);
        auto d = openEditor(s, 2);
        // Pasted in small letters with blanks around and a quote: stored in
        // capitals, trimmed, without the quote.
        setBox(*d, EditBox::Call, QStringLiteral(" k2\"xyz/m "));
        setBox(*d, EditBox::RstRcvd, QStringLiteral("559"));
        setBox(*d, EditBox::County, QStringLiteral("Brannock "));
        setBox(*d, EditBox::Date, QStringLiteral("2026/9/13"));
        setBox(*d, EditBox::Time, QStringLiteral("9:05"));
        setBox(*d, EditBox::Band, QStringLiteral("20"));
        QTest::keyClick(d->box(EditBox::Band), Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QCOMPARE(s.dialogs.beeps, 0);
        // The edit replaces the record; the count stays 3.
        QCOMPARE(s.session->log.count(), 3);

        // The file is compared only after afterContactEdit, the step these tests use to rewrite
        // log.txt. The short time "9:05" is stored as "09:05", with no seconds added.
        s.core->afterContactEdit();
        // The band changed, the frequency stays as logged.
        QCOMPARE(s.logFile(),
                 file({OutLog[0],
                       {"K2XYZ/M", "599", "559", "", "Brannock", "", "2026/09/13", "09:05", "CW", "20", "7.030"},
                       OutLog[2]}));
        // The recount sees the mobile contact: CW 3 points.
        QCOMPARE(s.core->scoreboard().score.QsoPoints, 2 + 3 + 1.0);
    }

    void inStateSaveWritesTheContact()
    {
        EditorStation s(true, InLog);
        // Record 4 is VE3XX, whose county is empty. Done is clicked with the mouse, so the saved
        // Spc box shows the capitals the save stored.
        auto d = openEditor(s, 4);
        setBox(*d, EditBox::Spc, QStringLiteral("qc"));
        setBox(*d, EditBox::CountySent, QStringLiteral("Ashbury"));
        setBox(*d, EditBox::Mode, QStringLiteral("cw"));
        QTest::mouseClick(d->cmdDone, Qt::LeftButton);
        QVERIFY(!d->isVisible());
        QCOMPARE(d->box(EditBox::Spc)->text(), QStringLiteral("QC"));
        s.core->afterContactEdit();
        QCOMPARE(s.logFile(),
                 file({InLog[0], InLog[1], InLog[2],
                       {"VE3XX", "59", "57", "QC", "", "Ashbury", "2026/09/12", "18:03:00", "CW", "20", "14.200"}}));
    }

    void aDupeIsNotSaved()
    {
        EditorStation s(true, InLog);
        const QByteArray before = s.logFile();
        // Record 3 is W0XYZ, on the same band, mode and counties as the two K0ABC records.
        auto d = openEditor(s, 3);
        // Saving unchanged finds no dupe: the record itself is skipped.
        QVERIFY(d->editor().cmdDone_Click());

        auto e = openEditor(s, 3);
        setBox(*e, EditBox::Call, QStringLiteral("k0abc"));
        QTest::keyClick(e->box(EditBox::Call), Qt::Key_Return);
        QVERIFY(e->isVisible());
        // No message box: a dupe is reported by beeps, the Call marker and the Delete Dupe button.
        QCOMPARE(s.dialogs.beeps, 2); // once for each of the two earlier contacts
        QVERIFY(e->marker(EditBox::Call)->isVisible());
        QVERIFY(e->cmdDeleteDupe->isVisible());
        QVERIFY(s.messages().isEmpty());

        // Another county sent is another contact; with a state that is no
        // state the dialog stays, without the dupe mark, Delete Dupe still there.
        setBox(*e, EditBox::CountySent, QStringLiteral("Bellhaven"));
        setBox(*e, EditBox::Spc, QStringLiteral("zz"));
        QTest::keyClick(e->box(EditBox::Spc), Qt::Key_Return);
        QVERIFY(e->isVisible());
        QCOMPARE(e->box(EditBox::Spc)->text(), QStringLiteral("ZZ"));
        QVERIFY(e->marker(EditBox::Call)->isHidden());
        QVERIFY(e->marker(EditBox::Spc)->isVisible());
        QVERIFY(e->cmdDeleteDupe->isVisible());
        QCOMPARE(s.dialogs.beeps, 3);

        // Closed without a save: the log is written as it was.
        e->reject();
        // The earlier save of record 3 left it unchanged, so the rewrite reproduces the original
        // bytes.
        s.core->afterContactEdit();
        QCOMPARE(s.logFile(), before);
    }

    void outOfStateDupeKeyIsTheStoredText()
    {
        // A call typed with a trailing blank is stored without it, so it is
        // compared without it.
        EditorStation s(false, OutLog);
        // Record 2 (K2XYZ, CW, 40) with the call and county of record 1 matches that record once
        // the trailing blank is dropped, which gives one beep.
        auto d = openEditor(s, 2);
        setBox(*d, EditBox::Call, QStringLiteral("W1AW "));
        setBox(*d, EditBox::County, QStringLiteral("Ashbury"));
        QTest::keyClick(d->box(EditBox::Call), Qt::Key_Return);
        QVERIFY(d->isVisible());
        QVERIFY(d->marker(EditBox::Call)->isVisible());
        QCOMPARE(s.dialogs.beeps, 1);
    }

    // box and text hold the refused input. box2 and text2 hold a second input; none (the Call box
    // with W9NEW) repeats the call already set, so it changes nothing. focus is the box expected
    // to hold the focus afterwards. With both time and date wrong, only the time is reported. In
    // "two letters, no state" the Spc marker shows while the focus goes to the call.
    void refusedInputsWriteNothing_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<EditBox>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<EditBox>("box2");
        QTest::addColumn<QString>("text2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<EditBox>("focus");

        const QString badDate = QStringLiteral("Invalid Date Format!: You have entered an invalid date format!");
        const QString badTime = QStringLiteral("Invalid Time Format!: You have entered an invalid time format!");
        const EditBox none = EditBox::Call;
        QTest::newRow("bad time") << false << EditBox::Time << "7:5" << none << "W9NEW" << badTime << EditBox::Time;
        QTest::newRow("bad date") << false << EditBox::Date << "2026/13/01" << none << "W9NEW" << badDate
                                  << EditBox::Date;
        QTest::newRow("bad time and date: the time told") << false << EditBox::Date << "12" << EditBox::Time
                                                          << "12" << badTime << EditBox::Time;
        QTest::newRow("band 12") << false << EditBox::Band << "12" << none << "W9NEW" << "" << EditBox::Band;
        QTest::newRow("mode SSB") << false << EditBox::Mode << "SSB" << none << "W9NEW" << "" << EditBox::Mode;
        QTest::newRow("county abbreviation") << false << EditBox::County << "ASH" << none << "W9NEW" << ""
                                             << EditBox::County;
        QTest::newRow("out-of-state county empty") << false << EditBox::County << "" << none << "W9NEW" << ""
                                                   << EditBox::County;
        QTest::newRow("no call") << false << EditBox::Call << "" << none << "" << "Edit Contact Entry: Need Call Sign!"
                                 << EditBox::Call;
        QTest::newRow("quotes only") << false << EditBox::Call << "\"\"" << none << "\"\""
                                     << "Edit Contact Entry: Need Call Sign!" << EditBox::Call;
        QTest::newRow("no report received") << false << EditBox::RstRcvd << " " << none << "W9NEW"
                                            << "Edit Contact Entry: Report Received!" << EditBox::RstRcvd;
        QTest::newRow("no report sent") << true << EditBox::RstSent << "" << none << "W9NEW"
                                        << "Edit Contact Entry: Need Report Sent!" << EditBox::RstSent;
        QTest::newRow("no state or country") << true << EditBox::Spc << "" << none << "W9NEW"
                                             << "Edit Contact Entry: Need Country!" << EditBox::Spc;
        QTest::newRow("two letters, no state") << true << EditBox::Spc << "zz" << none << "W9NEW" << "" << none;
        QTest::newRow("county sent empty") << true << EditBox::CountySent << "" << none << "W9NEW" << ""
                                           << EditBox::CountySent;
        QTest::newRow("party state without county") << true << EditBox::County << "" << EditBox::Spc << "KM"
                                                    << "" << EditBox::County;
        QTest::newRow("in-state county unknown") << true << EditBox::County << "Nowhere" << none << "W9NEW"
                                                 << "" << EditBox::County;
    }
    // Record 1 is W1AW out of state and K0ABC in state.
    void refusedInputsWriteNothing()
    {
        QFETCH(bool, inState);
        QFETCH(EditBox, box);
        QFETCH(QString, text);
        QFETCH(EditBox, box2);
        QFETCH(QString, text2);
        QFETCH(QString, message);
        QFETCH(EditBox, focus);
        EditorStation s(inState, inState ? InLog : OutLog);
        const QByteArray before = s.logFile();
        auto d = openEditor(s, 1);
        // The call is changed too, so a save would show in the file.
        setBox(*d, EditBox::Call, QStringLiteral("W9NEW"));
        // box2 is set before box, so when both are the Call box (the call rows) the refused text
        // is the one left.
        setBox(*d, box2, text2);
        setBox(*d, box, text);
        // Called directly, not through a click, so no focus-leave check runs first and the one
        // beep comes from Done alone.
        d->cmdDone_Click();
        QVERIFY(d->isVisible());
        QVERIFY(!d->editor().saved());
        QCOMPARE(s.messages().join('\n'), message);
        QCOMPARE(s.dialogs.beeps, 1);
        // The focus may arrive through a posted event, so the check waits for it.
        QTRY_VERIFY(d->box(focus)->hasFocus());
        if (message.isEmpty()) {
            const EditBox marked = box == EditBox::County && text2 == QLatin1String("KM") ? EditBox::County : box;
            QVERIFY(d->marker(marked)->isVisible());
        }
        // The record in memory keeps its call, not just the file.
        QCOMPARE(s.session->log.record(1).LogCall(), inState ? QStringLiteral("K0ABC") : QStringLiteral("W1AW"));

        d->reject();
        s.core->afterContactEdit();
        QCOMPARE(s.logFile(), before);
    }

    void closingWithoutDoneChangesNothing()
    {
        EditorStation s(false, OutLog);
        const QByteArray before = s.logFile();
        auto d = openEditor(s, 1);
        // "xx" is appended to the call through the key filters. Escape then closes the dialog
        // without saving.
        QTest::keyClicks(d->box(EditBox::Call), QStringLiteral("xx"));
        QTest::keyClick(d->box(EditBox::Call), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        s.core->afterContactEdit();
        QCOMPARE(s.logFile(), before);
        QCOMPARE(s.session->log.record(1).LogCall(), QStringLiteral("W1AW"));
    }

    void deleteCommand_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        // Each answer is queued in the fake dialogs and taken by the "Are you sure?" question.
        QTest::newRow("yes") << int(Dialogs::Answer::Yes) << true;
        QTest::newRow("no") << int(Dialogs::Answer::No) << false;
    }
    void deleteCommand()
    {
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        EditorStation s(false, OutLog);
        const QByteArray before = s.logFile();
        // Set beforehand so the check below shows that the Delete command hides the edit buttons
        // whether it deletes or not.
        s.core->view.editButtonsVisible = true;
        s.dialogs.answers.push_back(Dialogs::Answer(answer));
        QCOMPARE(deleteContact(*s.core, 2), deleted);
        QCOMPARE(s.messages(), QStringList{"Are you sure?: Are you sure?"});
        QVERIFY(!s.core->view.editButtonsVisible);
        QCOMPARE(s.logFile(), deleted ? file({OutLog[0], OutLog[2]}) : before);
        QCOMPARE(s.session->log.count(), deleted ? 2 : 3);
        // Deleting record 2 removes its 2 points: 5 becomes 3.
        QCOMPARE(s.core->scoreboard().score.QsoPoints, deleted ? 3.0 : 5.0);
    }

    void editAndDeleteDupeThroughTheWindow_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<int>("answer");
        QTest::newRow("out-of-state, yes") << false << int(Dialogs::Answer::Yes);
        QTest::newRow("out-of-state, no") << false << int(Dialogs::Answer::No);
        QTest::newRow("in-state, yes") << true << int(Dialogs::Answer::Yes);
    }
    // Builds a real window with program services, so Edit opens the editor as a modal dialog and
    // Delete Dupe goes through the window. An answer is queued before Form_Load and the dialogs
    // are cleared after it, so only the Delete Dupe question is counted.
    void editAndDeleteDupeThroughTheWindow()
    {
        QFETCH(bool, inState);
        QFETCH(int, answer);
        EditorStation s(inState, inState ? InLog : OutLog);
        const QByteArray before = s.logFile();
        FakeDevices devices;
        Program program(*s.session, devices);
        ProgramServices &services = program.services;
        std::unique_ptr<LogWindowBase> w = makeLoggingWindow(*s.session, inState, &services);
        services.setWindow(w.get());
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
        s.dialogs.shown.clear();
        s.dialogs.answers.push_back(Dialogs::Answer(answer));

        // The edited record becomes a dupe of record 1; Delete Dupe removes
        // the edited one, record 1 stays.
        bool seen = false;
        // editContact blocks in the modal dialog's own event loop; this zero timer runs inside
        // that loop and drives the dialog. If no modal editor is active, seen stays false and the
        // QVERIFY below fails.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<ContactEditorDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen = true;
            QCOMPARE(d->editor().record(), 3);
            setBox(*d, EditBox::Call, inState ? QStringLiteral("K0ABC") : QStringLiteral("W1AW"));
            // Out of state, record 3 (N3ABC, Blackwater, PH, 20) needs its call, county, mode and
            // band changed to match record 1. In state, record 3 already shares everything except
            // the call.
            if (!inState) {
                setBox(*d, EditBox::County, QStringLiteral("Ashbury"));
                setBox(*d, EditBox::Mode, QStringLiteral("CW"));
                setBox(*d, EditBox::Band, QStringLiteral("40"));
            }
            QTest::keyClick(d->box(EditBox::Call), Qt::Key_Return);
            QVERIFY(d->cmdDeleteDupe->isVisible());
            QTest::mouseClick(d->cmdDeleteDupe, Qt::LeftButton);
        });
        editContact(w->core, 3);
        QVERIFY(seen);
        QCOMPARE(s.messages(), QStringList{"Are you sure?: Are you sure?"});
        const auto &log = inState ? InLog : OutLog;
        std::vector<Rec> expected = log;
        // Yes removes the edited record 3, at index 2; No leaves the file as loaded.
        if (answer == int(Dialogs::Answer::Yes))
            expected.erase(expected.begin() + 2);
        QCOMPARE(s.logFile(), file(expected));
        if (answer != int(Dialogs::Answer::Yes))
            QCOMPARE(s.logFile(), before);
        QCOMPARE(w->core.session.log.count(), int(expected.size()));
        QVERIFY(w->cmdEdit->isHidden());
    }

    void editThroughTheWindowSavesAndRecounts()
    {
        EditorStation s(false, OutLog);
        FakeDevices devices;
        Program program(*s.session, devices);
        ProgramServices &services = program.services;
        Outfrm w(*s.session, &services);
        services.setWindow(&w);
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w.Form_Load();
        s.dialogs.shown.clear();
        // 15 is the 5 QSO points times the 3 counties.
        QCOMPARE(w.core.view.lblTotScore, QStringLiteral("15")); // 5 points, 3 counties

        // Runs inside the modal editor's loop, as above. With the caret at the start, "a" replaces
        // Blackwater with Ashbury, and Return saves.
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<DEEditOut *>(QApplication::activeModalWidget());
            if (!d)
                return;
            QLineEdit *county = d->box(EditBox::County);
            county->setFocus();
            county->setCursorPosition(0);
            QTest::keyClicks(county, QStringLiteral("a"));
            QTest::keyClick(county, Qt::Key_Return);
        });
        editContact(w.core, 3);
        // No afterContactEdit call here: the file must already be rewritten when editing through
        // the window returns.
        QCOMPARE(s.logFile(), file({OutLog[0], OutLog[1],
                                    {"N3ABC", "59", "59", "", "Ashbury", "", "2026/09/12", "18:10:00", "PH", "20",
                                     "14.250"}}));
        // Blackwater is no longer worked, so the counties fall to 2: 5 times 2 is 10.
        QCOMPARE(w.core.view.lblTotScore, QStringLiteral("10")); // 5 points, 2 counties
        QCOMPARE(s.messages().join('\n'), QString());
    }

    void nothingIsWrittenFromALogThatFailedToLoad()
    {
        EditorStation s(false, OutLog);
        // An editor open while the log is reloaded from a damaged file: Done
        // refuses, and afterwards the damaged file is left as it is.
        auto d = openEditor(s, 2);
        // The added line holds only two fields, so the reload must treat the log as not ready.
        const QByteArray damaged = file(OutLog) + "\"K9BAD\",\"59\"\r\n";
        s.tree.write(QStringLiteral("work/log.txt"), damaged);
        s.core->ReloadAndRecount();
        QVERIFY(!s.core->logReady());
        s.dialogs.shown.clear();
        setBox(*d, EditBox::Call, QStringLiteral("K2NEW"));
        d->cmdDone_Click();
        QVERIFY(d->isVisible());
        QCOMPARE(s.messages(),
                 QStringList{"Edit Contact Entry: The contact is no longer in the log - it was not changed."});
        d->reject();
        s.dialogs.shown.clear();
        s.core->afterContactEdit();
        QCOMPARE(s.logFile(), damaged);

        // Edit and Delete refuse at once: no editor, no question.
        s.dialogs.shown.clear();
        s.dialogs.beeps = 0;
        editContact(*s.core, 1);
        // No tool window is opened. Editing and deleting are each refused with one beep, which
        // gives the two beeps counted below.
        QVERIFY(s.services.shown.empty());
        // A Yes is queued so that a question, if one were asked, would delete; the delete must
        // still refuse.
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        QVERIFY(!deleteContact(*s.core, 1));
        QVERIFY(s.messages().isEmpty());
        QCOMPARE(s.dialogs.beeps, 2);
        QCOMPARE(s.logFile(), damaged);
    }

    void aLogThatCannotBeWrittenIsReported()
    {
        EditorStation s(false, OutLog);
        auto d = openEditor(s, 1);
        setBox(*d, EditBox::Call, QStringLiteral("W1XX"));
        // Only the in-memory edit is made here; the file is written by afterContactEdit below,
        // after the folder is removed.
        d->cmdDone_Click();
        QVERIFY(d->editor().saved());
        // The working folder is gone: the rewrite fails and says so.
        QVERIFY(QDir(s.tree.work()).removeRecursively());
        s.core->afterContactEdit();
        QVERIFY(s.messages().join('\n').contains(QStringLiteral("The change was not saved.")));
        // The first dialog shown is the file error itself.
        QCOMPARE(s.dialogs.shown.front().title, QStringLiteral("File Error"));
    }

    void editOpensTheWindowsEditorOnItsRecord()
    {
        for (const bool in : {false, true}) {
            EditorStation s(in, in ? InLog : OutLog);
            // Records count from 1 and neither log has nine, so both calls open nothing.
            editContact(*s.core, 0); // no record: nothing happens
            editContact(*s.core, 9);
            QVERIFY(s.services.shown.empty());
            editContact(*s.core, 2);
            QCOMPARE(s.services.shown.size(), size_t(1));
            QCOMPARE(s.services.shown[0], in ? ToolWindow::DEEditInfrm : ToolWindow::DEEditOut);
            // editIndex is compared as a double, 2.0.
            QCOMPARE(s.core->editIndex(), 2.0);
        }
    }

    // Every typed string goes through both functions, so each row gives the date result and the
    // time result, with an empty string for a refusal. Dates are padded to two-digit month and day
    // and trimmed; a two-digit year or a missing day is refused. Times get a two-digit hour and
    // keep any seconds; a one-digit minute, minute 60 or bare digits are refused.
    void logDatesAndTimes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("log date") << "2026/09/12" << "2026/09/12" << "";
        QTest::newRow("short date") << "2026/9/7" << "2026/09/07" << "";
        QTest::newRow("blanks around") << " 2026/09/12 " << "2026/09/12" << "";
        QTest::newRow("two-digit year") << "26/09/12" << "" << "";
        QTest::newRow("no day") << "2026/09" << "" << "";
        QTest::newRow("log time") << "18:05:33" << "" << "18:05:33";
        QTest::newRow("short hour") << "9:05" << "" << "09:05";
        QTest::newRow("one-digit minute") << "9:5" << "" << "";
        QTest::newRow("60 minutes") << "10:60" << "" << "";
        QTest::newRow("digits only") << "0905" << "" << "";
    }
    void logDatesAndTimes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QCOMPARE(EditedDate(typed), date);
        QCOMPARE(EditedTime(typed), time);
    }
};

// Runs every private slot in order, feeding each *_data slot's rows to the test of the same name.
QTEST_MAIN(TestContactEditor)
#include "tst_contact_editor.moc"
