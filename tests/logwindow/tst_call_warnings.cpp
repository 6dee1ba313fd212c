// The call field's warnings as pure functions: the message a key leaves
// (partial-call check and the check of the call's start), and the texts of
// a refused duplicate and of a previous contact.

#include "logwindow/call_warnings.h"

#include <QtTest>

using namespace pal;

// Registers the enum as a metatype so it can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(pal::PartialCallCaption::Text)

class TestCallWarnings : public QObject {
    Q_OBJECT
private slots:
    // before is the call text in the field before the key, and key is the key code as an int.
    // Logged off with nothing listed keeps the caption, while logged on blanks it. A listed match
    // on the fourth key warns of a possible duplicate. On the third key, a digit in second or
    // third place or a slash second clears the warning; with no digit in reach the caption reads
    // NotNumeric and beeps. Key 8 and a small letter are not call keys.
    void caption_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("loggedOn");
        QTest::addColumn<PartialCallCaption::Text>("text");
        QTest::addColumn<bool>("beep");
        using C = PartialCallCaption;
        QTest::newRow("logged off, nothing listed") << "K" << int('1') << false << false << C::Keep << false;
        QTest::newRow("logged on, nothing listed") << "K" << int('1') << false << true << C::Blank << false;
        QTest::newRow("listed, call too short") << "K" << int('1') << true << false << C::Keep << false;
        QTest::newRow("listed, fourth key") << "K1A" << int('B') << true << false << C::PossibleDuplicate << false;
        QTest::newRow("third key, digit second") << "K1" << int('A') << true << true << C::Blank << false;
        QTest::newRow("third key a digit") << "KA" << int('1') << false << false << C::Blank << false;
        QTest::newRow("slash second") << "K/" << int('A') << false << false << C::Blank << false;
        QTest::newRow("no digit in reach") << "KA" << int('B') << true << true << C::NotNumeric << true;
        QTest::newRow("third key not a call key") << "KA" << 8 << false << true << C::Blank << false;
        QTest::newRow("lower case is no call key") << "KA" << int('b') << false << false << C::Keep << false;
    }
    void caption()
    {
        QFETCH(QString, before);
        QFETCH(int, key);
        QFETCH(bool, listed);
        QFETCH(bool, loggedOn);
        QFETCH(PartialCallCaption::Text, text);
        QFETCH(bool, beep);
        const PartialCallCaption c = partialCallCaption(before, key, listed, loggedOn);
        QCOMPARE(c.text, text);
        QCOMPARE(c.beep, beep);
        // Keep is the only text whose caption is empty, which leaves the current caption as it is.
        QCOMPARE(c.caption().isEmpty(), text == PartialCallCaption::Keep);
    }

    // Out of state, the messages show the full date. In state, "2026/09/12" shrinks to "09/12",
    // while a date not in that form, such as "12.9.26", is shown unchanged. The two variants
    // differ in spacing and wording.
    void messages_data()
    {
        QTest::addColumn<bool>("inState");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("duplicate");
        QTest::addColumn<QString>("previous");
        QTest::newRow("out of state") << false << "2026/09/12"
                                      << "Duplicate K1AB  2026/09/12  18:05:00   Rec#  7"
                                      << "Duplicate Unless Rover!  K1AB  2026/09/12  18:05:00   Rec#  7";
        QTest::newRow("in state, month and day") << true << "2026/09/12"
                                                 << "Duplicate K1AB 09/12 18:05:00  Rec#  7"
                                                 << "Dupe if not rover!  K1AB  09/12  18:05:00   Rec#  7";
        QTest::newRow("in state, a date that does not read stays") << true << "12.9.26"
                                                                   << "Duplicate K1AB 12.9.26 18:05:00  Rec#  7"
                                                                   << "Dupe if not rover!  K1AB  12.9.26  18:05:00   Rec#  7";
    }
    void messages()
    {
        QFETCH(bool, inState);
        QFETCH(QString, date);
        QFETCH(QString, duplicate);
        QFETCH(QString, previous);
        // Only call, date and time are set, since those are the record fields these messages show
        // along with the record number.
        ContactRecord r;
        r.setLogCall(QStringLiteral("K1AB"));
        r.setLogDate(date);
        r.setLogTime(QStringLiteral("18:05:00"));
        const LogWindowVariant v = inState ? LogWindowVariant::InState : LogWindowVariant::OutOfState;
        QCOMPARE(duplicateMessage(r, 7, v), duplicate);
        QCOMPARE(previousContactMessage(r, 7, v), previous);
    }
};

// QTEST_APPLESS_MAIN runs the slots without an application object; these are pure functions.
QTEST_APPLESS_MAIN(TestCallWarnings)
#include "tst_call_warnings.moc"
