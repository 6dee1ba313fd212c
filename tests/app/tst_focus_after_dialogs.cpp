// Back from a dialog or window that the logging window opened, the keys go
// to the entry field that had them before, so the next call typed lands in
// the call field.

#include "app/program.h"
#include "logwindow/window_fixture.h"
#include "support/fake_devices.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace pal;
using namespace pal::test;

namespace {

// Closes the next modal window as soon as it is up.
void closeNextModal()
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            m->close();
            timer->deleteLater();
        }
    });
    timer->start();
}

const std::vector<Qso> Log = {{"W1AW", "CT", "", "CW", "20"}, {"K0ABC", "KM", "Birch Hollow", "CW", "80"}};

// A logging window of the program, shown, active, with the focus in `field`.
struct ActiveWindow {
    OnAirStation s;
    FakeDevices devices;
    Program program{*s.session, devices};
    std::unique_ptr<LogWindowBase> w;

    ActiveWindow(bool inState, EntryField field) : s(inState, Log)
    {
        w = makeLoggingWindow(*s.session, inState, &program.services);
        program.services.setWindow(w.get());
        s.dialogs.answers.push_back(Dialogs::Answer::Yes);
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->entryEdit(field)->setFocus();
        QTRY_VERIFY(w->entryEdit(field)->hasFocus());
    }
};

} // namespace

class TestFocusAfterDialogs : public QObject {
    Q_OBJECT
private slots:
    void focusComesBackToTheEntryLine_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("inState");
        for (bool in : {false, true}) {
            const char *kind = in ? "in" : "out";
            QTest::newRow(QByteArray("contact editor from Edit, ") + kind) << "edit" << in;
            QTest::newRow(QByteArray("county list from the menu, ") + kind) << "countylist" << in;
            QTest::newRow(QByteArray("message box, ") + kind) << "message" << in;
            QTest::newRow(QByteArray("graph, ") + kind) << "graph" << in;
        }
    }
    void focusComesBackToTheEntryLine()
    {
        QFETCH(QString, opener);
        QFETCH(bool, inState);
        ActiveWindow a(inState, EntryField::txtCall);
        LogWindowBase *w = a.w.get();
        closeNextModal();
        if (opener == "edit") {
            w->ListView1->setCurrentItem(w->ListView1->topLevelItem(0));
            w->cmdEdit->setFocus(); // a click on the button takes the focus
            w->cmdEdit->click();
        } else if (opener == "countylist") {
            w->mnuCountyList->trigger();
        } else if (opener == "graph") {
            w->mnuGraph->trigger();
        } else {
            w->cmdList->setFocus();
            QMessageBox::information(w, "Check", "Invalid entry");
        }
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 2000);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->txtCall));
        // The next key goes to the call field.
        QTest::keyClicks(QApplication::focusWidget(), "N0");
        QCOMPARE(w->txtCall->text(), QString("N0"));
    }

    void theFieldThatHadTheFocusGetsItBack()
    {
        ActiveWindow a(false, EntryField::txtRSTR);
        LogWindowBase *w = a.w.get();
        w->cmdList->setFocus();
        closeNextModal();
        QMessageBox::information(w, "Check", "Invalid entry");
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->txtRSTR));
    }

    void onlyTheFocusedFieldShowsASelection()
    {
        ActiveWindow a(false, EntryField::txtCall);
        LogWindowBase *w = a.w.get();
        // A call typed and Space: the report field takes the focus with its
        // default report selected; the call field shows no selection.
        typeKeys("W9XYZ ");
        QLineEdit *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(focused && focused != w->txtCall);
        for (QLineEdit *e : {w->txtCall, w->txtRSTR, w->txtSec, w->txtRSTS})
            if (e != focused)
                QVERIFY2(!e->hasSelectedText(), qPrintable(e->objectName()));
    }
};

QTEST_MAIN(TestFocusAfterDialogs)
#include "tst_focus_after_dialogs.moc"
