/*
 * Tests the shared preference file that several programs read and write. Keys are matched without
 * regard to case and written upper case, each as one element line with CR LF after an XML header.
 * Loading keeps the file's bytes, so saving an unchanged file gives the same bytes back; a changed
 * key is rewritten on its own line and a new key goes at the end. Lines that are not a complete
 * element, and bytes that are not UTF-8, pass through untouched, and a failed save leaves the file
 * on disk as it was.
 */
#include "shell/shared_prefs.h"
#include "support/disk_faults.h"
#include "support/fakes.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

class TestSharedPrefs : public QObject {
    Q_OBJECT
private slots:
    void newFileHoldsKeysInOrder()
    {
        TempTree t;
        SharedPrefs prefs;
        const QString path = t.root + "/shared/SharedUserPreferences.xml";
        QDir().mkpath(t.root + "/shared");
        // The file does not exist yet, so loading gives no keys; the save later writes into the
        // folder made above.
        prefs.LoadSharedPrefs(path);
        // Keys set with false stay in memory only; a lower-case name comes out upper case, as
        // OWN_SPC shows.
        prefs.SetSharedPref("OWN_CALL", "K0XYZ", false);
        prefs.SetSharedPref("own_spc", "KM", false);
        // Only this call, with true, writes the file, and it writes all three keys in the order
        // they were first set.
        QVERIFY(prefs.SetSharedPref("OWN_ARRL_SECTION", "IA", true));
        QCOMPARE(t.read("shared/SharedUserPreferences.xml"),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
                            "<OWN_CALL>K0XYZ</OWN_CALL>\r\n"
                            "<OWN_SPC>KM</OWN_SPC>\r\n"
                            "<OWN_ARRL_SECTION>IA</OWN_ARRL_SECTION>\r\n"));
    }

    void replacingKeepsTheLine()
    {
        TempTree t;
        const QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<OWN_CALL>K0XYZ</OWN_CALL>\r\n"
                                "<OTHER>x</OTHER>\r\n";
        const QString path = t.write("SharedUserPreferences.xml", file);
        SharedPrefs prefs;
        prefs.LoadSharedPrefs(path);
        // An unchanged save must reproduce the bytes read, header and line ends included.
        QVERIFY(prefs.SaveSharedPrefs(path));
        QCOMPARE(t.read("SharedUserPreferences.xml"), file); // byte-identical round trip
        // The lower-case name finds the existing OWN_CALL line; its value is replaced there, and
        // OTHER keeps its place after it.
        prefs.SetSharedPref("own_call", "W1ABCD", true);
        QCOMPARE(t.read("SharedUserPreferences.xml"),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<OWN_CALL>W1ABCD</OWN_CALL>\r\n"
                            "<OTHER>x</OTHER>\r\n"));
    }

    void escapedUtf8AndReadBack()
    {
        TempTree t;
        const QString path = t.root + "/prefs.xml";
        SharedPrefs prefs;
        prefs.LoadSharedPrefs(path);
        // The ampersand and angle brackets are written as entities and the non-ASCII letter as
        // UTF-8.
        prefs.SetSharedPref("OWN_ADDRESS_NAME", "Zoë & Sons <QRP>", true);
        QVERIFY(t.read("prefs.xml").contains("<OWN_ADDRESS_NAME>Zo\xc3\xab &amp; Sons &lt;QRP&gt;</OWN_ADDRESS_NAME>"));
        SharedPrefs again;
        // A second instance reads the file afresh, which shows the entities are turned back into
        // characters on load.
        again.LoadSharedPrefs(path);
        QCOMPARE(again.value("own_address_name").value(), QString("Zoë & Sons <QRP>"));
        // Without a save the new value is only in memory, yet value() already returns it.
        again.SetSharedPref("OWN_ADDRESS_NAME", "A < B", false);
        QCOMPARE(again.value("OWN_ADDRESS_NAME").value(), QString("A < B"));
    }

    void fileWithoutFinalLineEndKeepsItsText()
    {
        TempTree t;
        // The last element has no CR LF after it.
        const QString path = t.write("p.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<OWN_CALL>K0XYZ</OWN_CALL>");
        SharedPrefs prefs;
        prefs.LoadSharedPrefs(path);
        QCOMPARE(prefs.value("OWN_CALL").value(), QString("K0XYZ"));
        // Loading keeps the text as it is and adds no line end.
        QVERIFY(prefs.text().endsWith("</OWN_CALL>"));
    }

    // A tag left open by hand editing: every save keeps the keys after it,
    // other programs' keys included, and the key gets a line of its own.
    void openTagSwallowsNothing()
    {
        TempTree t;
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<OWN_CALL>K0XYZ\r\n"
                                "<LOGGER_BAND>40</LOGGER_BAND>\r\n<OWN_SPC>KM</OWN_SPC>\r\n<OWN_CALL>x<b></OWN_CALL>";
        const QString path = t.write("p.xml", head + "\r\n");
        SharedPrefs prefs;
        prefs.LoadSharedPrefs(path);
        // Neither OWN_CALL line yields a value: the first is never closed on its line and the
        // second has another tag inside it.
        QVERIFY(!prefs.value("OWN_CALL").has_value());
        // With no usable line the key is appended; the second set finds that appended line and
        // replaces it, so one line is added holding the last value.
        QVERIFY(prefs.SetSharedPref("OWN_CALL", "W1AW", true));
        QVERIFY(prefs.SetSharedPref("OWN_CALL", "W1ABC", true));
        // A complete line after the open tag is still found and changed in place.
        QVERIFY(prefs.SetSharedPref("OWN_SPC", "IA", true));
        QCOMPARE(t.read("p.xml"), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<OWN_CALL>K0XYZ\r\n"
                                             "<LOGGER_BAND>40</LOGGER_BAND>\r\n<OWN_SPC>IA</OWN_SPC>\r\n"
                                             "<OWN_CALL>x<b></OWN_CALL>\r\n<OWN_CALL>W1ABC</OWN_CALL>\r\n"));
        QCOMPARE(prefs.value("OWN_CALL").value(), QString("W1ABC"));
    }

    // Bytes that are not UTF-8 (another program's Latin-1 text) go back out
    // as they came in.
    void foreignBytesSurvive()
    {
        TempTree t;
        const QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<OWN_NAME>Jos\xe9</OWN_NAME>\r\n"
                                "<\xff\xfe>\x80</\xff\xfe>\r\n<OWN_CALL>K0XYZ</OWN_CALL>\r\n";
        const QString path = t.write("p.xml", file);
        SharedPrefs prefs;
        prefs.LoadSharedPrefs(path);
        // The CR and LF in the value are each written as a space, so the old call becomes the
        // UTF-8 letters and two spaces, while every other byte goes back unchanged.
        QVERIFY(prefs.SetSharedPref("OWN_CALL", "Zoë\r\n", true));
        QByteArray expected = file;
        expected.replace("K0XYZ", "Zo\xc3\xab  ");
        QCOMPARE(t.read("p.xml"), expected);
    }

    void failedSaveKeepsTheFile()
    {
        TempTree t;
        const QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<OWN_CALL>K0XYZ</OWN_CALL>\r\n";
        const QString path = t.write("p.xml", file);
        SharedPrefs prefs;
        prefs.LoadSharedPrefs(path);
        prefs.SetSharedPref("OWN_CALL", "W1AW", false);
        QString error;
        {
            DiskFaults disk;
            // While disk is in scope, writes run into a full disk.
            disk.fullAfter(10);
            QVERIFY(!prefs.SaveSharedPrefs(path, &error));
            // A set that asks for a save fails the same way.
            QVERIFY(!prefs.SetSharedPref("OWN_CALL", "W1AW", true));
        }
        QCOMPARE(error, QString("No space left on device"));
        // The faults end with the block; the file still holds its original bytes.
        QCOMPARE(t.read("p.xml"), file);
    }

    void callToFileName_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("name");
        // The rows show the rule: text from a slash or dash on is dropped, and an empty call or
        // one starting lower case gives the default name.
        QTest::newRow("mobile") << "K0XYZ/M" << "K0XYZ";
        QTest::newRow("plain") << "W1AW" << "W1AW";
        QTest::newRow("empty") << "" << "YourCall";
        QTest::newRow("lower case start") << "k0xyz" << "YourCall";
        QTest::newRow("dash") << "N0A-1" << "N0A";
    }
    void callToFileName()
    {
        QFETCH(QString, call);
        QFETCH(QString, name);
        QCOMPARE(CallToFileName(call), name);
    }
};

QTEST_GUILESS_MAIN(TestSharedPrefs)
#include "tst_shared_prefs.moc"
