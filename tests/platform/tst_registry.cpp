/*
 * Checks that Registry stores each value under its application, section and key beneath the given
 * root, and returns the given default (or an empty string) when the value is absent. Several
 * instances can open the same root, and each reads what another saved. A save that cannot be
 * written returns false, fills in the error text and leaves nothing that a later read would find.
 */
#include "platform/registry.h"
#include "support/fakes.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void missingValueGivesTheDefault()
    {
        TempTree t;
        const Registry reg(t.root + "/reg");
        QCOMPARE(reg.GetSetting(RegistryAppName, RegistrySection, "UserEMail"), QString());
        QCOMPARE(reg.GetSetting(RegistryAppName, RegistrySection, "UserEMail", "none"), QString("none"));
    }

    void savedValuesComeBack_data()
    {
        QTest::addColumn<QString>("value");
        // Each row must come back exactly as saved: the rows hold INI metacharacters, a leading
        // "@Variant(", non-ASCII letters and a number-like "007" whose leading zeros must survive.
        QTest::newRow("plain") << "Ann Example";
        QTest::newRow("empty") << "";
        QTest::newRow("ini syntax") << "a=b; [c] #d, \"e\"";
        QTest::newRow("at sign and slashes") << "@Variant(x) \\ /";
        QTest::newRow("non-ascii") << "Zoë Ørsted";
        QTest::newRow("looks like a number") << "007";
    }
    void savedValuesComeBack()
    {
        QFETCH(QString, value);
        TempTree t;
        Registry reg(t.root + "/reg");
        QVERIFY(reg.SaveSetting(RegistryAppName, RegistrySection, "UserAddressName", value));
        // A second instance proves that the value reached the store, not just the first instance's
        // memory.
        const Registry fresh(t.root + "/reg");
        QCOMPARE(fresh.GetSetting(RegistryAppName, RegistrySection, "UserAddressName", "default"), value);
    }

    void applicationsAndSectionsAreSeparate()
    {
        TempTree t;
        Registry reg(t.root + "/reg");
        QVERIFY(reg.SaveSetting("AppA", "Settings", "Key", "a"));
        QVERIFY(reg.SaveSetting("AppB", "Settings", "Key", "b"));
        QVERIFY(reg.SaveSetting("AppA", "Other", "Key", "c"));
        QVERIFY(reg.SaveSetting("AppA", "Settings", "Key", "a2")); // replaces
        QCOMPARE(reg.GetSetting("AppA", "Settings", "Key"), QString("a2"));
        QCOMPARE(reg.GetSetting("AppB", "Settings", "Key"), QString("b"));
        QCOMPARE(reg.GetSetting("AppA", "Other", "Key"), QString("c"));
        QVERIFY(reg.fileName("AppA") != reg.fileName("AppB"));
    }

    void unwritableStoreFails()
    {
        TempTree t;
        // A file sits where the store's folder would go, so the store can't be created under it.
        const QString blocker = t.write("blocker", "x"); // a file where the folder should be
        Registry reg(blocker + "/reg");
        QString error;
        QVERIFY(!reg.SaveSetting(RegistryAppName, RegistrySection, "UserEMail", "x", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(reg.GetSetting(RegistryAppName, RegistrySection, "UserEMail", "d"), QString("d"));
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
