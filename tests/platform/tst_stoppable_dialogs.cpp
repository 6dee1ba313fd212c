// The operator's dialogs once the program has been told to end (a stop
// signal): nothing waits for an answer any more, and every question takes
// the answer that loses nothing, also one whose box is open at the stop.

#include "platform/stoppable_dialogs.h"
#include "support/fakes.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

using Answer = Dialogs::Answer;
using Buttons = Dialogs::Buttons;

// Dialogs whose every box is open when the stop comes: the stop arrives
// while the operator is being asked, and the operator then agrees.
class StoppedWhileOpen : public FakeDialogs {
public:
    StoppableDialogs *outer = nullptr;
    Answer message(const QString &text, const QString &title, Buttons b, Icon i, const QString &details) override
    {
        outer->stop();
        FakeDialogs::message(text, title, b, i, details);
        return Answer::Yes;
    }
    QString input(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        outer->stop();
        FakeDialogs::input(prompt, title, defaultText);
        return QStringLiteral("YES");
    }
    QString openFileName(const QString &title, const QString &dir, const QString &filter) override
    {
        outer->stop();
        FakeDialogs::openFileName(title, dir, filter);
        return QStringLiteral("/tmp/archive.log");
    }
};

} // namespace

class TestStoppableDialogs : public QObject {
    Q_OBJECT
private slots:
    void untilTheStopTheOperatorIsAsked()
    {
        FakeDialogs inner;
        inner.answers = {Answer::Yes};
        inner.inputs = {QStringLiteral("YES")};
        inner.fileNames = {QStringLiteral("/tmp/a.log")};
        inner.colors = {quint32(0x00ff00)};
        StoppableDialogs dialogs(inner);
        QCOMPARE(dialogs.message(QStringLiteral("Erase?"), QStringLiteral("Log"), Buttons::YesNo), Answer::Yes);
        QCOMPARE(dialogs.input(QStringLiteral("Type YES"), QStringLiteral("Log")), QStringLiteral("YES"));
        QCOMPARE(dialogs.openFileName(QStringLiteral("Open"), QString(), QString()), QStringLiteral("/tmp/a.log"));
        QCOMPARE(dialogs.color(0), std::optional<quint32>(0x00ff00));
        dialogs.beep();
        QCOMPARE(inner.titles(), QStringList({"Log", "Log", "Open", QString()}));
        QCOMPARE(inner.beeps, 1);
        QVERIFY(!dialogs.stopped());
    }

    // After the stop no box shows, and each kind of box has the answer that
    // leaves everything as it is.
    void afterTheStopNothingIsAsked_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::newRow("Ok") << int(Buttons::Ok) << int(Answer::Ok);
        QTest::newRow("Ok, Cancel") << int(Buttons::OkCancel) << int(Answer::Cancel);
        QTest::newRow("Yes, No") << int(Buttons::YesNo) << int(Answer::No);
        QTest::newRow("Yes, No, Cancel") << int(Buttons::YesNoCancel) << int(Answer::Cancel);
    }
    void afterTheStopNothingIsAsked()
    {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        FakeDialogs inner;
        inner.answers = {Answer::Yes, Answer::Ok};
        inner.inputs = {QStringLiteral("YES")};
        inner.fileNames = {QStringLiteral("/tmp/a.log")};
        inner.colors = {quint32(1)};
        StoppableDialogs dialogs(inner);
        dialogs.stop();
        QCOMPARE(int(dialogs.message(QStringLiteral("The log could not be backed up."), QStringLiteral("File Error"),
                                     Buttons(buttons), Dialogs::Icon::Critical, QStringLiteral("disk full"))),
                 answer);
        QCOMPARE(dialogs.input(QStringLiteral("Type YES"), QStringLiteral("Log"), QStringLiteral("YES")), QString());
        QCOMPARE(dialogs.openFileName(QStringLiteral("Open"), QString(), QString()), QString());
        QCOMPARE(dialogs.saveFileName(QStringLiteral("Save"), QString(), QString()), QString());
        QCOMPARE(dialogs.color(0), std::nullopt);
        dialogs.beep();
        QVERIFY(inner.shown.empty());
        QCOMPARE(inner.beeps, 0);
    }

    // A box open when the stop comes: whatever it returns, the question
    // takes the answer that loses nothing.
    void aQuestionOpenAtTheStopLosesNothing()
    {
        StoppedWhileOpen inner;
        StoppableDialogs dialogs(inner);
        inner.outer = &dialogs;
        QCOMPARE(dialogs.message(QStringLiteral("Delete?"), QStringLiteral("Sure?"), Buttons::YesNo), Answer::No);
        StoppableDialogs second(inner);
        inner.outer = &second;
        QCOMPARE(second.input(QStringLiteral("Type YES"), QStringLiteral("Log")), QString());
        StoppableDialogs third(inner);
        inner.outer = &third;
        QCOMPARE(third.openFileName(QStringLiteral("Restore"), QString(), QString()), QString());
        QCOMPARE(inner.titles(), QStringList({"Sure?", "Log", "Restore"}));
    }
};

QTEST_GUILESS_MAIN(TestStoppableDialogs)
#include "tst_stoppable_dialogs.moc"
