/*
 * Checks spotSourceHelp, which assembles help text for a spot source entry from several sections.
 * The tests cover which sections each source gets, the order in which they appear, and that
 * paragraphs are separated by exactly one CR LF blank line.
 */
#include "spots/spot_help.h"

#include <QtTest>

using namespace pal;

class TestSpotHelp : public QObject {
    Q_OBJECT
private slots:
    // Each phrase marks one section. "None" expects all six; each source expects its own section
    // and the Done paragraph; TNC and AGW also expect the KPC3+ one.
    void sectionsPerSource_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("has");
        QTest::addColumn<QStringList>("hasNot");
        const QString a = QStringLiteral("cycles through them");
        const QString b = QStringLiteral("Telnet: with an Internet connection");
        const QString c = QStringLiteral("TNC: take the serial settings");
        const QString d = QStringLiteral(":C Varnholt     or to disconnect :D");
        const QString e = QStringLiteral("then Done to return");
        const QString f = QStringLiteral("KPC3+");
        QTest::newRow("None") << "None" << QStringList{a, b, c, d, e, f} << QStringList{};
        // The lower-case "tnc" still gets the TNC sections, so the entry is matched without regard
        // to case.
        QTest::newRow("TNC") << "tnc" << QStringList{c, e, f} << QStringList{a, b, d};
        QTest::newRow("Telnet") << "Telnet" << QStringList{b, e} << QStringList{a, c, d, f};
        QTest::newRow("AGW") << "AGW Packet Engine" << QStringList{d, e, f} << QStringList{a, b, c};
    }
    void sectionsPerSource()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, has);
        QFETCH(QStringList, hasNot);
        const QString help = spotSourceHelp(entry);
        for (const QString &s : has)
            QVERIFY2(help.contains(s), qPrintable(s));
        for (const QString &s : hasNot)
            QVERIFY2(!help.contains(s), qPrintable(s));
        // Every paragraph is followed by a blank line.
        QVERIFY(help.endsWith(QLatin1String("\r\n\r\n")));
        // Three CR LF pairs in a row would mean two blank lines between paragraphs.
        QVERIFY(!help.contains(QLatin1String("\r\n\r\n\r\n")));
    }

    void theOrderOfTheSections()
    {
        const QString help = spotSourceHelp(QStringLiteral("AGW Packet Engine"));
        // The AGW help opens with its own section, gives the running step before the Open step,
        // and puts the Done paragraph before the KPC3+ one.
        QVERIFY(help.startsWith(QLatin1String("The AGW Packet Engine works")));
        QVERIFY(help.indexOf(QLatin1String("- Run the Packet Engine software")) <
                help.indexOf(QLatin1String("- Click Open from this program.")));
        QVERIFY(help.indexOf(QLatin1String("then Done")) < help.indexOf(QLatin1String("KPC3+")));
        // An empty entry yields empty help.
        QCOMPARE(spotSourceHelp(QString()), QString());
    }
};

QTEST_GUILESS_MAIN(TestSpotHelp)
#include "tst_spot_help.moc"
