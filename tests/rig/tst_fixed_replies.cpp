// The replies of the binary Yaesu types parted by the polls: a table of
// ticks, what each read brought, whether the poll went out and which replies
// were handed to the decoder.

#include "rig/fixed_replies.h"

#include <QtTest>

using namespace pal::rig;

namespace {

// Two replies of the eight-byte radio of these cases.
const QByteArray A = QByteArray::fromHex("0102030405060708");
const QByteArray B = QByteArray::fromHex("1112131415161718");
constexpr int Length = 8;

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// One tick: 'P' a poll tick, 'R' a reply tick, and what its read brought.
struct Tick {
    char kind;
    QByteArray read;
};

// Runs the ticks as the controller does and tells what happened: "poll" or
// "wait" for a poll tick, the handed replies in hex (or "-") for a reply tick.
QStringList run(const QList<Tick> &ticks)
{
    FixedReplies replies(Length);
    QStringList out;
    for (const Tick &t : ticks) {
        replies.received(t.read);
        if (t.kind == 'P') {
            const bool go = replies.readyForPoll();
            if (go)
                replies.pollSent();
            out << (go ? QStringLiteral("poll") : QStringLiteral("wait"));
        } else {
            QStringList handed;
            for (const QByteArray &r : replies.takeReplies())
                handed << QString::fromLatin1(r.toHex());
            out << (handed.isEmpty() ? QStringLiteral("-") : handed.join(QLatin1Char('+')));
        }
    }
    return out;
}

const QString a = QString::fromLatin1(A.toHex());
const QString b = QString::fromLatin1(B.toHex());

} // namespace

Q_DECLARE_METATYPE(Tick)

class TestFixedReplies : public QObject {
    Q_OBJECT
private slots:
    void ticks_data()
    {
        QTest::addColumn<QList<Tick>>("ticks");
        QTest::addColumn<QStringList>("happened");
        const QByteArray none;
        QTest::newRow("on time") << QList<Tick>{{'P', none}, {'R', A}, {'P', none}, {'R', B}}
                                 << QStringList{"poll", a, "poll", b};
        // A reply after its reply tick is read by the poll tick and decoded
        // one cycle late.
        QTest::newRow("late, before the next poll") << QList<Tick>{{'P', none}, {'R', none}, {'P', A}, {'R', none}}
                                                    << QStringList{"poll", "-", "poll", a};
        QTest::newRow("late, every cycle") << QList<Tick>{{'P', none}, {'R', none}, {'P', A}, {'R', none},
                                                          {'P', B}, {'R', none}}
                                           << QStringList{"poll", "-", "poll", a, "poll", b};
        QTest::newRow("split over the reply tick")
            << QList<Tick>{{'P', none}, {'R', A.left(5)}, {'P', A.mid(5)}, {'R', none}}
            << QStringList{"poll", "-", "poll", a};
        // Still coming in at the poll tick: the poll waits for the rest.
        QTest::newRow("split over the poll tick")
            << QList<Tick>{{'P', none}, {'R', none}, {'P', A.left(3)}, {'R', A.mid(3)}, {'P', none}, {'R', B}}
            << QStringList{"poll", "-", "wait", a, "poll", b};
        QTest::newRow("trickling in") << QList<Tick>{{'P', none}, {'R', A.left(2)}, {'P', A.mid(2, 2)},
                                                     {'R', A.mid(4, 2)}, {'P', A.mid(6)}, {'R', none}}
                                      << QStringList{"poll", "-", "wait", "-", "poll", a};
        // A reply that has not begun by the next poll tick is waited for once.
        QTest::newRow("later than a cycle") << QList<Tick>{{'P', none}, {'R', none}, {'P', none}, {'R', A},
                                                           {'P', none}}
                                            << QStringList{"poll", "-", "wait", a, "poll"};
        QTest::newRow("a silent radio") << QList<Tick>{{'P', none}, {'R', none}, {'P', none}, {'R', none},
                                                       {'P', none}, {'R', none}, {'P', none}}
                                        << QStringList{"poll", "-", "wait", "-", "poll", "-", "wait"};
        QTest::newRow("strays before a reply") << QList<Tick>{{'P', none}, {'R', hex("FFEE") + A}}
                                               << QStringList{"poll", a};
        QTest::newRow("strays and a late reply") << QList<Tick>{{'P', none}, {'R', hex("FF")}, {'P', A}, {'R', none}}
                                                 << QStringList{"poll", "-", "poll", a};
        QTest::newRow("strays after a reply") << QList<Tick>{{'P', none}, {'R', A}, {'P', hex("FF")}, {'R', none}}
                                              << QStringList{"poll", a, "poll", "-"};
        QTest::newRow("a reply given twice") << QList<Tick>{{'P', none}, {'R', A + B}} << QStringList{"poll", b};
        // Shorter than expected: taken as it came once nothing more comes.
        QTest::newRow("a short reply") << QList<Tick>{{'P', none}, {'R', A.left(5)}, {'P', none}, {'R', none}}
                                       << QStringList{"poll", "-", "poll", A.left(5).toHex()};
    }
    void ticks()
    {
        QFETCH(QList<Tick>, ticks);
        QFETCH(QStringList, happened);
        QCOMPARE(run(ticks), happened);
    }

    void lastWholeReplyOfAnInput()
    {
        QCOMPARE(lastWholeReply(hex("FF") + A, Length), A);
        QCOMPARE(lastWholeReply(A.left(3), Length), A.left(3));
        QCOMPARE(lastWholeReply(A, 0), A);
    }

    // A line that never stops sending keeps a bounded amount.
    void endlessNoiseIsBounded()
    {
        FixedReplies replies(Length);
        for (int i = 0; i < 1000; ++i) {
            replies.received(QByteArray(100, char(i)));
            for (const QByteArray &r : replies.takeReplies())
                QCOMPARE(r.size(), Length);
        }
        replies.pollSent();
        QVERIFY(replies.takeReplies().size() <= 1);
    }
};

QTEST_GUILESS_MAIN(TestFixedReplies)
#include "tst_fixed_replies.moc"
