/*
 * Tests the help page and the multiplier colour dialog. The help page shows a text file from the
 * working folder, whatever the case of its name, and reads it anew at each opening. The colour
 * dialog starts from the worked and remaining colours in the preferences and asks a colour picker
 * for each change. It keeps the old colour on cancel and takes the new one on OK. The command that
 * shows it saves the preferences and calls the recount once on close. Modal dialogs are driven
 * through whenShown, queued before the call that blocks in the dialog's loop.
 */
#include "shell/ui/help_page.h"
#include "shell/ui/multiplier_colors.h"

#include "session_fixture.h"
#include "support/screens.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// Runs `act` on the modal dialog once its event loop is running.
template <typename Dialog, typename Act>
void whenShown(Act act)
{
    // A zero timeout runs the lambda only once an event loop processes events, for a modal dialog
    // its own exec loop, so the active modal widget is the dialog by then.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // QVERIFY here returns from the lambda only, but a failure is still recorded.
        QVERIFY(dialog);
        act(dialog);
    });
}

QColor textColor(const QLabel *label) { return label->palette().color(QPalette::WindowText); }

void verifyCentred(const QWidget *w)
{
    const QRect screen = w->screen()->geometry();
    // One pixel of slack allows for halving an odd difference between screen and window sizes.
    QVERIFY(qAbs(w->x() - (screen.width() - w->width()) / 2) <= 1);
    QVERIFY(qAbs(w->y() - (screen.height() - w->height()) / 2) <= 1);
}

} // namespace

class TestShellDialogs : public QObject {
    Q_OBJECT
private slots:
    void helpPageShowsFile()
    {
        SessionFixture f;
        // The name differs in case from the one the page asks for, and the text has CR LF line
        // ends and a UTF-8 letter.
        f.tree.write(QStringLiteral("work/readsqso.TXT"), QByteArray("Help\r\nZeile \xC3\xBC\r\n"));
        HelpPage page(f.folders.WorkDir);
        QCOMPARE(page.windowTitle(), QStringLiteral("Help Page"));
        QCOMPARE(page.closeButton()->text(), QStringLiteral("Close"));
        // The page decodes UTF-8 and shows each CR LF as a single line break.
        QCOMPARE(page.textBox()->toPlainText(), QString::fromUtf8("Help\nZeile ü\n"));
        QCOMPARE(page.textBox()->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
        verifyCentred(&page);
    }

    void helpPageWithoutFileIsEmpty()
    {
        SessionFixture f;
        HelpPage page(f.folders.WorkDir);
        QVERIFY(page.textBox()->toPlainText().isEmpty());
        // A missing help file gives an empty page and no message box.
        QVERIFY(f.dialogs.shown.empty());
    }

    void helpPageReadsFileAtEachOpening()
    {
        SessionFixture f;
        QStringList seen;
        for (const char *text : {"first", "second"}) {
            // Each round overwrites the file, in another case of the name, before the page opens.
            f.tree.write(QStringLiteral("work/ReadSQSO.txt"), text);
            // Queued before ShowHelpPage, which does not return until the close button ends the
            // page's loop.
            whenShown<HelpPage>([&seen](HelpPage *page) {
                seen << page->textBox()->toPlainText();
                page->closeButton()->click();
            });
            ShowHelpPage(*f.session, nullptr);
        }
        // The second opening showing the second text proves the file is read each time, not kept.
        QCOMPARE(seen, QStringList({"first", "second"}));
    }

    void shippedHelpTextLoads()
    {
        const QString text = HelpPage::readHelpText(QStringLiteral(PAL_DATA_DIR));
        QVERIFY(text.contains(QStringLiteral("Restore from Archive or Backup")));
        // No replacement character means every byte of the shipped file decoded without an invalid
        // sequence.
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
    }

    void colorDialogStartsFromCurrentColours()
    {
        SessionFixture f;
        // Red sits in the low byte, so 0x0000FF is red and 0xFF0000 blue, as the label colours
        // below confirm.
        f.session->prefs.WorkedColor = 0x0000FF;    // red
        f.session->prefs.RemainingColor = 0xFF0000; // blue
        MultiplierColorDialog dialog(f.session->prefs, f.dialogs);
        // The title starts with a space.
        QCOMPARE(dialog.windowTitle(), QStringLiteral(" Modify Multiplier Color Selections"));
        QCOMPARE(dialog.workedButton()->text(), QStringLiteral("Change \"Worked\" Color"));
        QCOMPARE(dialog.remainingButton()->text(), QStringLiteral("Change \"Remaining\" Color"));
        QCOMPARE(textColor(dialog.workedLabel()), QColor(255, 0, 0));
        QCOMPARE(textColor(dialog.remainingLabel()), QColor(0, 0, 255));
        verifyCentred(&dialog);
        // Every text whole in the program's faces, near its size.
        NONE_OF(clippedTexts(&dialog));
        for (QLabel *l : {dialog.workedLabel(), dialog.remainingLabel()})
            QVERIFY2(QFontMetrics(l->font()).horizontalAdvance(l->text()) <= l->contentsRect().width(),
                     qPrintable(l->text()));
        for (QPushButton *b : {dialog.workedButton(), dialog.remainingButton(), dialog.doneButton()})
            QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(b->text()) + 8 <= b->width(), qPrintable(b->text()));

        // Two empty answers make both pickers cancel; only the colours they started from are
        // recorded.
        f.dialogs.colors = {std::nullopt, std::nullopt};
        dialog.workedButton()->click();
        dialog.remainingButton()->click();
        // Each picker starts from the colour stored for its button.
        QCOMPARE(f.dialogs.colorStarts, std::vector<quint32>({0x0000FF, 0xFF0000}));
    }

    void colorDialogCancelKeepsOkTakes_data()
    {
        QTest::addColumn<bool>("worked");
        QTest::addColumn<bool>("ok");
        QTest::newRow("worked, cancel") << true << false;
        QTest::newRow("worked, ok") << true << true;
        QTest::newRow("remaining, cancel") << false << false;
        QTest::newRow("remaining, ok") << false << true;
    }
    void colorDialogCancelKeepsOkTakes()
    {
        QFETCH(bool, worked);
        QFETCH(bool, ok);
        SessionFixture f;
        QsoPrefs &prefs = f.session->prefs;
        prefs.WorkedColor = 0x00FF00;
        prefs.RemainingColor = 0xFFFFFF;
        const QsoPrefs before = prefs;
        MultiplierColorDialog dialog(prefs, f.dialogs);
        // One answer makes the picker return 0x123456 as if OK was pressed; with no answer it
        // cancels.
        if (ok)
            f.dialogs.colors = {quint32(0x123456)};
        (worked ? dialog.workedButton() : dialog.remainingButton())->click();

        // For example worked with cancel expects 0x00FF00, set before the click; with OK it
        // expects 0x123456.
        const qint32 expected = ok ? 0x123456 : (worked ? before.WorkedColor : before.RemainingColor);
        QCOMPARE(worked ? prefs.WorkedColor : prefs.RemainingColor, expected);
        // The other colour never changes, whichever button was clicked.
        QCOMPARE(worked ? prefs.RemainingColor : prefs.WorkedColor,
                 worked ? before.RemainingColor : before.WorkedColor);
        // The label shows the resulting number as converted by colorFromNumber.
        QCOMPARE(textColor(worked ? dialog.workedLabel() : dialog.remainingLabel()),
                 colorFromNumber(quint32(expected)));
    }

    void colorCommandSavesAndRecounts_data()
    {
        QTest::addColumn<int>("how"); // 0 Done, 1 the close box, 2 Esc
        QTest::newRow("Done") << 0;
        QTest::newRow("close box") << 1;
        QTest::newRow("Esc") << 2;
    }
    void colorCommandSavesAndRecounts()
    {
        QFETCH(int, how);
        SessionFixture f;
        f.session->prefs.WorkedColor = 0x00FF00;
        f.dialogs.colors = {quint32(0x0000C0)};
        whenShown<MultiplierColorDialog>([how](MultiplierColorDialog *dialog) {
            dialog->workedButton()->click();
            // Each way of closing must have the same effect, checked after the dialog returns.
            if (how == 0)
                dialog->doneButton()->click();
            else if (how == 1)
                dialog->close();
            else
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        int recounts = 0;
        // Blocks until the queued action closes the dialog.
        ShowMultiplierColors(*f.session, nullptr, [&] { ++recounts; });

        // The recount runs exactly once, whichever way the dialog was closed.
        QCOMPARE(recounts, 1);
        QsoPrefs saved = QsoPrefs::defaults();
        // Reading the saved file into fresh defaults shows the new colour reached the disk, not
        // only memory.
        QVERIFY(f.session->prefsFile.LoadQsoPrefs(saved).ok);
        QCOMPARE(saved.WorkedColor, 0x0000C0);
        QCOMPARE(saved, f.session->prefs);
    }
};

// Runs with the program's fonts, which the text-width checks in
// colorDialogStartsFromCurrentColours measure against.
int main(int argc, char *argv[]) { return pal::test::runWithProgramFonts<TestShellDialogs>(argc, argv); }
#include "tst_shell_dialogs.moc"
