// The operator's message box as Qt shows it: its text and title as given,
// and a reason given as details shown under the text at once, without a
// button to press for it.

#include "platform/ui/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace pal;

namespace {

struct SeenBox {
    bool seen = false;
    QString title, text, informative, detailed;
};

// Reads the box once it is up and closes it with its OK button.
void readAndClose(SeenBox &seen)
{
    auto *timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return; // not up yet: the next turn looks again
        timer->stop();
        timer->deleteLater();
        seen = {true, box->windowTitle(), box->text(), box->informativeText(), box->detailedText()};
        box->button(QMessageBox::Ok)->click();
    });
    timer->start();
}

} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void theReasonShowsUnderTheText_data()
    {
        QTest::addColumn<QString>("details");
        QTest::newRow("a port held by another program")
            << "/dev/ttyUSB0 is in use: its lock file /var/lock/LCK..ttyUSB0 is held by jdoe, process 4242.";
        QTest::newRow("no details") << "";
    }
    void theReasonShowsUnderTheText()
    {
        QFETCH(QString, details);
        const QString text = "The comm port that you selected for rig interface is either in use, invalid or the "
                             "settings that you have selected are invalid.";
        QtDialogs dialogs;
        SeenBox seen;
        readAndClose(seen);
        const Dialogs::Answer answer = dialogs.message(text, "Invalid Comm Settings.", Dialogs::Buttons::Ok,
                                                       Dialogs::Icon::Information, details);
        QVERIFY(seen.seen);
        QCOMPARE(answer, Dialogs::Answer::Ok);
        QCOMPARE(seen.title, QString("Invalid Comm Settings."));
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.informative, details);
        QCOMPARE(seen.detailed, QString()); // nothing hidden behind a button
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qt_dialogs.moc"
