// A contact keeps its texts as UTF-8 bytes in one buffer: every text reads
// back as it was set, in any order and of any length; bytes from a file that
// are not UTF-8 read as QString::fromUtf8 reads them; the revision tells a
// changed record; and the tests made on the bytes agree with the same tests
// made on strings.

#include "shell/contact.h"
#include "shell/utf8_text.h"

#include <QtTest>

#include <algorithm>
#include <random>

using namespace pal;

namespace {
const QString Texts[] = {
    QString(),
    QStringLiteral("K1ABC"),
    QStringLiteral("Zoë"),
    QStringLiteral("Red Oak, North"),
    QString::fromUtf8("\xF0\x9D\x84\x9E clef"), // a surrogate pair
    QStringLiteral("x").repeated(300),
    QStringLiteral(" 599 "),
};

// Every text of the record, as a list.
QStringList textsOf(const ContactRecord &r)
{
    QStringList out;
    for (int f = 0; f < ContactRecord::TextFields; ++f)
        out << r.text(LogField(f));
    return out;
}
} // namespace

class TestContactRecord : public QObject {
    Q_OBJECT
private slots:
    void textsReadBackAsSet()
    {
        // Every field set to each text in turn, in a shuffled order, over
        // whatever the others hold.
        std::mt19937 random(7);
        ContactRecord r;
        QStringList expected(ContactRecord::TextFields);
        for (int round = 0; round < 40; ++round) {
            std::vector<int> order(ContactRecord::TextFields);
            for (int f = 0; f < ContactRecord::TextFields; ++f)
                order[size_t(f)] = f;
            std::shuffle(order.begin(), order.end(), random);
            for (int f : order) {
                const QString &t = Texts[random() % std::size(Texts)];
                r.setText(LogField(f), t);
                expected[f] = t;
                QCOMPARE(textsOf(r), expected);
            }
            bool ascii = true;
            for (const QString &t : expected)
                ascii = ascii && t.toUtf8().size() == t.size();
            QCOMPARE(r.isAscii(), ascii);
            for (int f = 0; f < ContactRecord::TextFields; ++f)
                QCOMPARE(r.utf8(LogField(f)).toByteArray(), expected[f].toUtf8());
        }
        // The named accessors are the fields.
        r.setLogCounty(QStringLiteral("Ashbury"));
        r.setLogSpare16(-0.25);
        QCOMPARE(r.LogCounty(), QStringLiteral("Ashbury"));
        QCOMPARE(r.text(LogField::County), QStringLiteral("Ashbury"));
        QCOMPARE(r.LogSpare16(), -0.25);
    }

    void fileBytesReadAsStringsReadThem()
    {
        // Bytes that are not UTF-8 in a hand-edited log: the record holds the
        // text the program shows and writes back.
        const QByteArray bad("Z\xF6\xFF\xC3", 4);
        std::array<QByteArrayView, ContactRecord::TextFields> texts{};
        texts[size_t(LogField::Call)] = "W1AW";
        texts[size_t(LogField::County)] = bad;
        texts[size_t(LogField::Freq)] = "7.250";
        ContactRecord loaded;
        loaded.assign(texts, 0.5);
        QCOMPARE(loaded.LogCounty(), QString::fromUtf8(bad));
        QCOMPARE(loaded.utf8(LogField::County).toByteArray(), QString::fromUtf8(bad).toUtf8());
        QVERIFY(!loaded.isAscii());

        // The same as a record made field by field.
        ContactRecord typed;
        typed.setLogFreq(QStringLiteral("7.250"));
        typed.setLogCounty(QString::fromUtf8(bad));
        typed.setLogCall(QStringLiteral("W1AW"));
        typed.setLogSpare16(0.5);
        QVERIFY(typed == loaded);
        typed.setLogSpare16(0);
        QVERIFY(!(typed == loaded));
    }

    void revisionTellsAChangedRecord()
    {
        ContactRecord r;
        QCOMPARE(r.revision(), quint64(0));
        r.setLogCall(QStringLiteral("K1ABC"));
        const quint64 first = r.revision();
        QVERIFY(first != 0);
        ContactRecord copy = r;
        QCOMPARE(copy.revision(), first);
        copy.setLogCall(QStringLiteral("K1ABC")); // the same text set again
        QVERIFY(copy.revision() != first);
        QVERIFY(copy == r);
        r.setLogSpare16(1);
        QVERIFY(r.revision() != first);

        // A record moved from is empty.
        ContactRecord moved = std::move(r);
        QCOMPARE(moved.LogCall(), QStringLiteral("K1ABC"));
        QCOMPARE(textsOf(r), QStringList(ContactRecord::TextFields));
        QCOMPARE(r.revision(), quint64(0));
        QVERIFY(r == ContactRecord());
    }

    void contactTextsViewEveryText()
    {
        ContactTexts views;
        ContactRecord r;
        for (const QString &t : Texts) {
            for (int f = 0; f < ContactRecord::TextFields; f += 3)
                r.setText(LogField(f), t + QString::number(f));
            views.fill(r);
            for (int f = 0; f < ContactRecord::TextFields; ++f)
                QCOMPARE(views[LogField(f)].toString(), r.text(LogField(f)));
        }
    }

    void bytesTestsAgreeWithStrings()
    {
        const QString texts[] = {QString(), QStringLiteral("KM"),    QStringLiteral("km"),
                                 QStringLiteral("Km "),             QString::fromUtf8("\u212AM"), // Kelvin sign
                                 QStringLiteral("Zoë"),             QStringLiteral("ZOË"),
                                 QString::fromUtf8("\xF0\x9D\x84\x9E"), QStringLiteral("K1ABC/M")};
        for (const QString &a : texts) {
            const QByteArray bytes = a.toUtf8();
            QCOMPARE(utf16Length(bytes), a.size());
            QCOMPARE(isAsciiUtf8(bytes), bytes.size() == a.size());
            for (const QString &b : texts) {
                const bool same = a.compare(b, Qt::CaseInsensitive) == 0;
                QCOMPARE(sameTextUtf8(bytes, b), same);
                if (b.toUtf8().size() == b.size())
                    QCOMPARE(sameTextUtf8(bytes, QLatin1StringView(b.toLatin1())), same);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestContactRecord)
#include "tst_contact_record.moc"
