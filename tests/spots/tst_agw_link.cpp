/*
 * Tests AgwLink, which opens a TCP stream to the engine, registers a call, then queues received
 * frames for takeFrames() and sends requests through putData(). Each test builds a Rig whose fake
 * TCP stream and fake scheduler stand in for the network and the clock. A test therefore drives
 * connection results, incoming bytes and timeouts by hand and reads back what the link wrote.
 * Written bytes are checked by decoding them again with agw::Decoder.
 */
#include "spots/agw_link.h"
#include "support/fake_devices.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

AgwFrame answer(char kind, const QString &from = {}, const QByteArray &data = {})
{
    AgwFrame f;
    f.kind = kind;
    f.callFrom = from;
    f.data = data;
    return f;
}

// Decodes a whole written stream and lists the frame kinds in order, for checks that only care
// which requests were sent.
QList<char> kindsOf(const QByteArray &stream)
{
    agw::Decoder d;
    QList<char> kinds;
    for (const AgwFrame &f : d.feed(stream))
        kinds << f.kind;
    return kinds;
}

struct Rig {
    FakeScheduler clock;
    FakeTcpStream *tcp = nullptr;
    // clock is declared before link, and members are destroyed in reverse order, so link goes
    // first.
    std::unique_ptr<AgwLink> link;

    Rig()
    {
        auto s = std::make_unique<FakeTcpStream>();
        // The raw pointer is taken before ownership moves into the link, so tests can drive the
        // stream; it stays valid while link lives.
        tcp = s.get();
        link = std::make_unique<AgwLink>(std::move(s), clock);
    }
    void registerOk()
    {
        link->start(QStringLiteral("127.0.0.1"), 8000, QStringLiteral(" k1abc "));
        tcp->accept();
        tcp->receive(agw::encode(answer('X', QStringLiteral("K1ABC"), QByteArray(1, '\1'))));
    }
};

} // namespace

class TestAgwLink : public QObject {
    Q_OBJECT
private slots:
    void registersAndTurnsMonitoringOn()
    {
        Rig r;
        QSignalSpy ok(r.link.get(), &AgwLink::registered);
        r.link->start(QStringLiteral("127.0.0.1"), 8000, QStringLiteral(" k1abc "));
        QCOMPARE(r.tcp->host, QStringLiteral("127.0.0.1"));
        QCOMPARE(r.tcp->port, quint16(8000));
        r.tcp->accept();
        agw::Decoder d;
        const auto sent = d.feed(r.tcp->written);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].kind, 'X');
        // The call was passed as " k1abc ", so the link trims and upper-cases it before
        // registering.
        QCOMPARE(sent[0].callFrom, QStringLiteral("K1ABC"));
        r.tcp->written.clear();
        r.tcp->receive(agw::encode(answer('X', QStringLiteral("K1ABC"), QByteArray(1, '\1'))));
        QCOMPARE(ok.count(), 1);
        QVERIFY(r.link->isRegistered());
        QCOMPARE(kindsOf(r.tcp->written), QList<char>({'m', 'G'}));
        // The timeout is gone: nothing fails later.
        r.clock.advance(60000);
        QVERIFY(r.link->isRegistered());
    }

    void failuresBeforeRegistrationAreRefusals_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("engine refuses the call") << 0;
        QTest::newRow("connection refused") << 1;
        QTest::newRow("no answer in time") << 2;
        QTest::newRow("garbage from the engine") << 3;
    }
    void failuresBeforeRegistrationAreRefusals()
    {
        QFETCH(int, how);
        Rig r;
        QSignalSpy refused(r.link.get(), &AgwLink::refused);
        // The fourth argument sets a 3000 ms registration timeout, which case 2 runs down.
        r.link->start(QStringLiteral("127.0.0.1"), 8000, QStringLiteral("K1ABC"), 3000);
        switch (how) {
        case 0:
            r.tcp->accept();
            r.tcp->receive(agw::encode(answer('X', QStringLiteral("K1ABC"), QByteArray(1, '\0'))));
            break;
        case 1:
            r.tcp->refuse(Status(StatusCode::ConnectionRefused, QStringLiteral("refused")));
            break;
        case 2:
            r.tcp->accept();
            // One millisecond short of the timeout nothing may fire; the next millisecond reaches
            // 3000 exactly and must refuse.
            r.clock.advance(2999);
            QCOMPARE(refused.count(), 0);
            r.clock.advance(1);
            break;
        case 3: {
            r.tcp->accept();
            // Thirty-six 0xFF bytes form a header the decoder cannot accept, and before
            // registration that counts as a refusal.
            QByteArray junk(36, '\xff');
            r.tcp->receive(junk);
            break;
        }
        }
        QCOMPARE(refused.count(), 1);
        QCOMPARE(r.link->state(), AgwLink::State::Closed);
        // A failed registration closes the connection to the engine.
        QVERIFY(!r.tcp->open);
        QCOMPARE(r.clock.pending(), 0);
    }

    void receivedFramesWaitInOrderWithTheSpotSourcesKinds()
    {
        Rig r;
        r.registerOk();
        QByteArray in;
        in += agw::encode(answer('G', {}, "1;Port1 x;\0"));
        in += agw::encode(answer('U', QStringLiteral("W1AW"), QByteArray(" 1:Fm W1AW To DX <UI>\rDX de W1AW\r\0", 33)));
        in += agw::encode(answer('K', QStringLiteral("W1AW"), QByteArray("\x00raw", 4)));
        in += agw::encode(answer('C', QStringLiteral("GB7DXC"), "*** CONNECTED With GB7DXC\r"));
        in += agw::encode(answer('D', QStringLiteral("GB7DXC"), "hello\r"));
        in += agw::encode(answer('d', QStringLiteral("GB7DXC"), "*** DISCONNECTED From GB7DXC\r"));
        in += agw::encode(answer('y', {}, "\0\0\0\0"));
        // Cut in two places to be sure frames are put together again.
        r.tcp->receive(in.left(50));
        r.tcp->receive(in.mid(50, 100));
        r.tcp->receive(in.mid(150));
        QVERIFY(r.link->portsKnown());
        const QList<AgwReceived> got = r.link->takeFrames();
        // Of the seven frames only four are queued: 'G' just marks the ports known, while 'K' and
        // 'y' are not handed on.
        QCOMPARE(got.size(), 4);
        QCOMPARE(got[0].kind, 'U');
        QCOMPARE(got[0].from, QStringLiteral("W1AW"));
        QCOMPARE(got[0].text, QStringLiteral(" 1:Fm W1AW To DX <UI>\rDX de W1AW\r"));
        QCOMPARE(got[1].kind, 'c');
        QCOMPARE(got[2].kind, 'D');
        QCOMPARE(got[3].kind, 'd');
        QCOMPARE(r.link->waiting(), 0);
    }

    void theQueueIsBounded()
    {
        Rig r;
        r.registerOk();
        QByteArray in;
        for (int i = 0; i < AgwLink::MaxQueued + 5; ++i)
            in += agw::encode(answer('U', QStringLiteral("W1AW"), QByteArray::number(i)));
        r.tcp->receive(in);
        const auto got = r.link->takeFrames();
        QCOMPARE(got.size(), AgwLink::MaxQueued);
        // The first kept text is "5", so a full queue drops its oldest frames: here the first five
        // of MaxQueued + 5.
        QCOMPARE(got.first().text, QStringLiteral("5"));
    }

    void requestsInTheClientLibrarysTerms()
    {
        Rig r;
        QVERIFY(!r.link->putData(QStringLiteral("W1AW"), {}, 'c')); // not registered
        r.registerOk();
        r.tcp->written.clear();
        QVERIFY(r.link->putData(QStringLiteral("GB7DXC"), {}, 'c'));
        // 'P' is refused and writes nothing, which is why only three frames are decoded below.
        QVERIFY(!r.link->putData(QStringLiteral("GB7DXC"), {}, 'P'));
        QVERIFY(r.link->putData(QStringLiteral("GB7DXC"), "sh/dx\r", 'D'));
        QVERIFY(r.link->putData(QStringLiteral("GB7DXC"), {}, 'd'));
        agw::Decoder d;
        const auto sent = d.feed(r.tcp->written);
        QCOMPARE(sent.size(), 3);
        // The client kind 'c' goes to the engine as a 'C' frame, from the registered call to the
        // target.
        QCOMPARE(sent[0].kind, 'C');
        QCOMPARE(sent[0].callFrom, QStringLiteral("K1ABC"));
        QCOMPARE(sent[0].callTo, QStringLiteral("GB7DXC"));
        QCOMPARE(sent[1].kind, 'D');
        QCOMPARE(sent[1].data, QByteArray("sh/dx\r"));
        QCOMPARE(sent[2].kind, 'd');
    }

    void anEngineGoingAwayIsReported()
    {
        Rig r;
        QSignalSpy lost(r.link.get(), &AgwLink::lost);
        r.registerOk();
        r.tcp->hangUp();
        QCOMPARE(lost.count(), 1);
        QCOMPARE(r.link->state(), AgwLink::State::Closed);
        r.link->close(); // closing twice is harmless
        QCOMPARE(lost.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAgwLink)
#include "tst_agw_link.moc"
