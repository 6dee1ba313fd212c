// The cache of what was worked out for a text: a text met again in the same
// buffer is not worked out again, and any other text is, whatever became of
// the buffers cached before.

#include "shell/text_memo.h"

#include <QtTest>

using namespace pal;

class TestTextMemo : public QObject {
    Q_OBJECT
private slots:
    void cachesByBuffer()
    {
        TextMemo<QString, 4> memo;
        int made = 0;
        auto lower = [&](const QString &t) {
            ++made;
            return t.toLower();
        };
        const QString band = QStringLiteral("ASHBURY");
        QCOMPARE(memo.get(band, lower), QStringLiteral("ashbury"));
        const QString shared = band; // the same buffer, as a loaded log shares it
        QCOMPARE(memo.get(shared, lower), QStringLiteral("ashbury"));
        QCOMPARE(made, 1);

        // The same text in a buffer of its own is worked out again.
        const QString copy(band.constData(), band.size());
        QCOMPARE(memo.get(copy, lower), QStringLiteral("ashbury"));
        QCOMPARE(made, 2);
    }

    void changedTextsAreNotTakenForCachedOnes()
    {
        TextMemo<QString, 1> memo; // one slot: every text meets the last one
        auto lower = [](const QString &t) { return t.toLower(); };

        // Written in place after it was cached: the string leaves the buffer
        // the cache holds.
        QString county = QStringLiteral("Birch").repeated(1);
        QCOMPARE(memo.get(county, lower), QStringLiteral("birch"));
        county[0] = u'L';
        QCOMPARE(memo.get(county, lower), QStringLiteral("lirch"));

        // A string gone while cached cannot hand its buffer to a new one.
        auto *gone = new QString(QStringLiteral("Ashby").repeated(1));
        QCOMPARE(memo.get(*gone, lower), QStringLiteral("ashby"));
        delete gone;
        const QString next = QStringLiteral("Brand").repeated(1);
        QCOMPARE(memo.get(next, lower), QStringLiteral("brand"));

        // Empty and null texts.
        QCOMPARE(memo.get(QString(), lower), QString());
        QCOMPARE(memo.get(QStringLiteral(""), lower), QString());
        QVERIFY(memo.find(QStringLiteral("X")) == nullptr);
    }
};

QTEST_GUILESS_MAIN(TestTextMemo)
#include "tst_text_memo.moc"
