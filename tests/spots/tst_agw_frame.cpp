/*
 * Tests the AGW frame codec. encode() is checked against fixed byte layouts in hex. A Decoder must
 * rebuild the same frames however the byte stream is split. The helpers that judge a registration
 * answer and turn frame data into text are checked too. A Decoder is fed piece by piece: each
 * feed() returns the frames completed so far while a partial frame stays pending, and after an
 * impossible length it refuses all further input until reset().
 */
#include "spots/agw_frame.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

using namespace pal;

// Registers AgwFrame with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(pal::AgwFrame)

class TestAgwFrame : public QObject {
    Q_OBJECT
private slots:
    void headerLayout_data()
    {
        QTest::addColumn<AgwFrame>("frame");
        QTest::addColumn<QByteArray>("hex");
        // Twenty '0' hex digits, that is ten zero bytes; each digit pair in an expected string is
        // one byte of encode()'s output.
        const QByteArray z10(20, '0');
        // The call is given in lower case with blanks, so the expected bytes pin down how
        // registerCall normalises it.
        QTest::newRow("register") << agw::registerCall(QStringLiteral(" k1abc "))
                                  << QByteArray("00000000" "5800" "0000" "4b31414243000000" "0000" + z10 + "00000000" "00000000");
        QTest::newRow("monitor") << agw::toggleMonitoring()
                                 << QByteArray("00000000" "6d00" "0000" + z10 + z10 + "00000000" "00000000");
        QTest::newRow("data") << agw::sendData(QStringLiteral("K1ABC"), QStringLiteral("w1aw-1"), "hi\r")
                              << QByteArray("00000000" "4400" "f000" "4b31414243000000" "0000"
                                            "573141572d31000000" "00" "03000000" "00000000" "68690d");
        QTest::newRow("connect") << agw::connectTo(QStringLiteral("K1ABC"), QStringLiteral("W1AW"))
                                 << QByteArray("00000000" "4300" "0000" "4b31414243000000" "0000"
                                               "5731415700000000" "0000" "00000000" "00000000");
        QTest::newRow("disconnect") << agw::disconnectFrom(QStringLiteral("K1ABC"), QStringLiteral("W1AW"))
                                    << QByteArray("00000000" "6400" "0000" "4b31414243000000" "0000"
                                                  "5731415700000000" "0000" "00000000" "00000000");
        // A call longer than the field keeps its NUL terminator.
        QTest::newRow("long call") << agw::registerCall(QStringLiteral("ABCDEFGHIJKL"))
                                   << QByteArray("00000000" "5800" "0000" "414243444546474849" "00" + z10 +
                                                 "00000000" "00000000");
    }
    void headerLayout()
    {
        QFETCH(AgwFrame, frame);
        QFETCH(QByteArray, hex);
        // toHex() writes lower-case digits, so the expected strings must be lower case too.
        QCOMPARE(agw::encode(frame).toHex(), hex);
    }

    void decodesAStreamCutAnywhere()
    {
        AgwFrame a;
        a.port = 1;
        a.kind = 'U';
        a.pid = 0xF0;
        a.callFrom = QStringLiteral("W1AW");
        a.callTo = QStringLiteral("DX");
        // An explicit size of 60 keeps the final NUL in the data, so it must survive the round
        // trip.
        a.data = QByteArray(" 2:Fm W1AW To DX <UI pid=F0 Len=10 >[12:00:00]\rDX de K1ABC\r\0", 60);
        AgwFrame b = agw::registerCall(QStringLiteral("K1ABC"));
        b.data = QByteArray(1, '\1');
        const AgwFrame c = agw::toggleMonitoring();
        const QByteArray stream = agw::encode(a) + agw::encode(b) + agw::encode(c);

        // Every split from 0 to stream.size() is tried, so cuts land inside the headers and inside
        // the data of each frame.
        for (int cut = 0; cut <= stream.size(); ++cut) {
            agw::Decoder d;
            QList<AgwFrame> got = d.feed(stream.left(cut));
            got += d.feed(stream.mid(cut));
            QCOMPARE(got.size(), 3);
            QCOMPARE(got[0], a);
            QCOMPARE(got[1], b);
            QCOMPARE(got[2], c);
            QCOMPARE(d.pendingBytes(), 0);
        }

        // Random pieces, byte by byte up to whole frames.
        auto *rng = QRandomGenerator::global();
        for (int round = 0; round < 50; ++round) {
            agw::Decoder d;
            QList<AgwFrame> got;
            for (int at = 0; at < stream.size();) {
                // bounded(40) yields 0 to 39, so pieces are 1 to 40 bytes; mid() clips the last
                // one at the end of the stream.
                const int n = 1 + int(rng->bounded(40));
                got += d.feed(stream.mid(at, n));
                at += n;
            }
            QCOMPARE(got.size(), 3);
            QCOMPARE(got[0], a);
        }
    }

    void anImpossibleLengthEndsTheStream()
    {
        QByteArray junk(36, '\0');
        // A length one above MaxDataLength, written as a little-endian 32-bit value at byte 28 of
        // an otherwise zero 36-byte header.
        qToLittleEndian<quint32>(agw::MaxDataLength + 1, junk.data() + 28);
        agw::Decoder d;
        QVERIFY(d.feed(junk).isEmpty());
        QVERIFY(d.broken());
        // Once broken, the decoder drops even a well-formed frame until reset().
        QVERIFY(d.feed(agw::encode(agw::toggleMonitoring())).isEmpty());
        d.reset();
        QCOMPARE(d.feed(agw::encode(agw::toggleMonitoring())).size(), 1);
    }

    void registrationAnswer_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("accepted");
        // Acceptance needs kind 'X' and a data byte of 1; a zero byte, no data, or another kind
        // all read as refusal.
        QTest::newRow("accepted") << 'X' << QByteArray(1, '\1') << true;
        QTest::newRow("refused") << 'X' << QByteArray(1, '\0') << false;
        QTest::newRow("no data") << 'X' << QByteArray() << false;
        QTest::newRow("other kind") << 'G' << QByteArray(1, '\1') << false;
    }
    void registrationAnswer()
    {
        QFETCH(char, kind);
        QFETCH(QByteArray, data);
        QFETCH(bool, accepted);
        AgwFrame f;
        f.kind = kind;
        f.data = data;
        QCOMPARE(agw::registrationAccepted(f), accepted);
    }

    void dataTextDropsTheTrailingNul()
    {
        AgwFrame f;
        f.data = QByteArray("DX de K1ABC\r\0", 13);
        QCOMPARE(agw::dataText(f), QStringLiteral("DX de K1ABC\r"));
        f.data = QByteArray("caf\xe9", 4);
        // The byte 0xE9 must become U+00E9, one character per byte rather than UTF-8.
        QCOMPARE(agw::dataText(f), QStringLiteral("caf\u00e9"));
    }
};

QTEST_GUILESS_MAIN(TestAgwFrame)
#include "tst_agw_frame.moc"
