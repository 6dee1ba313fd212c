// The caches of what was worked out for a text: a text met again is not
// worked out again, whatever buffer holds it, and a different text never
// takes the value of another, whatever became of the texts cached before.

#include "shell/text_memo.h"

#include <QtTest>

#include <memory>

using namespace pal;

class TestTextMemo : public QObject {
    Q_OBJECT
private slots:
    void bytesMemoFindsTextsByTheirBytes()
    {
        BytesMemo<int> memo;
        int made = 0;
        auto length = [&](QByteArrayView t) {
            ++made;
            return int(t.size());
        };
        // The same bytes in buffers of their own: worked out once.
        const QByteArray a("Birch Hollow");
        const QByteArray b("Birch Hollow");
        QCOMPARE(memo.get(a, length), 12);
        QCOMPARE(memo.get(b, length), 12);
        QCOMPARE(made, 1);
        // A prefix, a text of other letter case, the empty text: their own.
        QCOMPARE(memo.get(QByteArrayView("Birch"), length), 5);
        QCOMPARE(memo.get(QByteArrayView("BIRCH HOLLOW"), length), 12);
        QCOMPARE(memo.get(QByteArrayView(), length), 0);
        QCOMPARE(made, 4);

        // The key is a copy: the bytes it was made from may change or go.
        auto gone = std::make_unique<QByteArray>("Ashby");
        memo.get(*gone, [](QByteArrayView) { return 7; });
        (*gone)[0] = 'L';
        QCOMPARE(memo.get(*gone, [](QByteArrayView) { return 8; }), 8);
        gone.reset();
        QCOMPARE(memo.get(QByteArrayView("Ashby"), [](QByteArrayView) { return 9; }), 7);
    }

    void bytesMemoKeepsEveryValueAsItGrows()
    {
        // Values changed through the reference stay with their text while
        // the table grows past its first size many times.
        BytesMemo<int> memo;
        for (int i = 0; i < 2000; ++i) {
            const QByteArray key = QByteArray::number(i * 7919);
            int &v = memo.get(key, [](QByteArrayView) { return -1; });
            QCOMPARE(v, -1);
            v = i;
        }
        for (int i = 0; i < 2000; ++i) {
            const QByteArray key = QByteArray::number(i * 7919);
            QCOMPARE(memo.get(key, [](QByteArrayView) { return -2; }), i);
        }
    }

    void recentTextsKeepCopiesOfTheirTexts()
    {
        RecentTexts<QString, 1> memo; // one slot: every text meets the last one
        int made = 0;
        auto lower = [&](QStringView t) {
            ++made;
            return t.toString().toLower();
        };
        // Texts in a buffer that is written over: each is its own text.
        char16_t buffer[] = u"Birch";
        QCOMPARE(memo.get(QStringView(buffer, 5), lower), QStringLiteral("birch"));
        buffer[0] = u'L';
        QCOMPARE(memo.get(QStringView(buffer, 5), lower), QStringLiteral("lirch"));
        QCOMPARE(made, 2);
        // A string gone while cached: the same text in another string is found.
        auto gone = std::make_unique<QString>(QStringLiteral("Ashby"));
        QCOMPARE(memo.get(*gone, lower), QStringLiteral("ashby"));
        gone.reset();
        QCOMPARE(memo.get(QStringLiteral("Ashby"), lower), QStringLiteral("ashby"));
        QCOMPARE(made, 3);
        // Empty and null texts.
        QCOMPARE(memo.get(QString(), lower), QString());
        QCOMPARE(memo.get(QStringLiteral(""), lower), QString());
    }
};

QTEST_GUILESS_MAIN(TestTextMemo)
#include "tst_text_memo.moc"
