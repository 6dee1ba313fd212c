/*
 * Checks the band-plan readers and the two mode lookups against small plan files written into
 * temporary folders, and against the shipped data file. LoadBandPlan takes a folder, finds the
 * plan file in it and returns only the upper-case "E" rows in file order, capped at
 * BandPlanMaxRows. ReadBandPlanFile returns the effective date and every row with no cap, or
 * nothing when no file is found. ModeFromBandPlan looks a frequency up in the loaded table, and
 * ModeFromFrequency corrects a decoded mode from the frequency alone.
 */
#include "rig/band_plan.h"

#include <QtTest>

using namespace pal::rig;

namespace {
// The loaders take a folder, not a file, so this returns the folder's path; it returns an empty
// string if the file cannot be opened for writing.
QString writePlan(const QTemporaryDir &dir, const QByteArray &contents, const QString &name = "BandPlan.txt")
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(contents);
    return dir.path();
}

// The first line is the quoted effective date, then each row gives band, licence class, mode, and
// low and high limits in MHz, with CRLF line ends; eight rows are class "E", and the lower-case
// "e" row and the O, G and T rows are not.
const QByteArray SmallPlan = "\"Jan 1, 2020\"\r\n"
                             "\"80\",\"O\",\"PH\",3.5,4\r\n"
                             "\"80\",\"G\",\"CW\",3.525,3.6\r\n"
                             "\"80\",\"E\",\"CW\",3.5,3.6\r\n"
                             "\"80\",\"E\",\"PH\",3.6,4\r\n"
                             "\"80\",\"e\",\"RTTY\",3.58,3.59\r\n"
                             "\"60\",\"E\",\"PH\",5.3306,5.3334\r\n"
                             "\"40\",\"E\",\"PH\",7.125,7.3\r\n"
                             "\"40\",\"E\",\"RTTY\",7.03,7.05\r\n"
                             "\"40\",\"E\",\"CW\",7.0,7.125\r\n"
                             "\"160\",\"E\",\"CW\",1.8,1.843\r\n"
                             "\"20\",\"E\",\"PH\",14.15,14.35\r\n"
                             "\"20\",\"T\",\"CW\",14.0,14.15\r\n";
} // namespace

class TestBandPlan : public QObject {
    Q_OBJECT
private slots:
    void loadKeepsExtraRowsInOrder()
    {
        QTemporaryDir dir;
        const auto table = LoadBandPlan(writePlan(dir, SmallPlan));
        // Only the eight upper-case "E" rows are loaded, in file order: the two 80 m rows come
        // first, so 60 m lands at index 2.
        QCOMPARE(table.size(), 8);
        QCOMPARE(table.first(), (BandPlanRow{"80", "E", "CW", 3.5f, 3.6f}));
        QCOMPARE(table[2].band, QStringLiteral("60"));
        QCOMPARE(table.last(), (BandPlanRow{"20", "E", "PH", 14.15f, 14.35f}));
        for (const auto &row : table)
            QCOMPARE(row.licenceClass, QStringLiteral("E"));

        // The chart's reading: every row and the date.
        const auto file = ReadBandPlanFile(dir.path());
        QVERIFY(file);
        QCOMPARE(file->effectiveDate, QStringLiteral("Jan 1, 2020"));
        QCOMPARE(file->rows.size(), 12);
        // Index 4 is the fifth data row, the lower-case "e" RTTY row, which the full reading keeps
        // as written.
        QCOMPARE(file->rows[4].licenceClass, QStringLiteral("e"));
    }

    void modeFromBandPlan_data()
    {
        QTest::addColumn<float>("frequency");
        QTest::addColumn<QString>("mode");
        QTest::newRow("80 CW") << 3.55f << "CW";
        // PH comes back as LSB on 80 and 40 m and as USB on 60 and 20 m.
        QTest::newRow("80 phone is LSB") << 3.7f << "LSB";
        // 3.6 is the high limit of the 80 m CW row and the low limit of the phone row, so an empty
        // result shows that both limits are excluded.
        QTest::newRow("edge belongs to neither") << 3.6f << "";
        // 3.585 lies in the "e" RTTY row 3.58-3.59, but that row is not loaded, so the enclosing
        // CW row 3.5-3.6 answers.
        QTest::newRow("lower-case class dropped") << 3.585f << "CW";
        QTest::newRow("60 phone is USB") << 5.332f << "USB";
        QTest::newRow("40 phone is LSB") << 7.2f << "LSB";
        // 7.04 lies in both the RTTY row 7.03-7.05 and the CW row 7.0-7.125; the RTTY row comes
        // first in the file.
        QTest::newRow("first row in file order wins") << 7.04f << "RTTY";
        // The 160 m "E" CW row 1.8-1.843 covers 1.82, yet no mode is expected.
        QTest::newRow("160 gives no mode") << 1.82f << "";
        QTest::newRow("20 phone is USB") << 14.2f << "USB";
        // 14.05 lies only inside the class T CW row; the Extra phone row starts at 14.15.
        QTest::newRow("class T dropped") << 14.05f << "";
        QTest::newRow("outside every row") << 10.12f << "";
        QTest::newRow("zero") << 0.0f << "";
    }
    void modeFromBandPlan()
    {
        QFETCH(float, frequency);
        QFETCH(QString, mode);
        QTemporaryDir dir;
        // Each data row writes and loads the plan again in a fresh temporary folder.
        const auto table = LoadBandPlan(writePlan(dir, SmallPlan));
        QCOMPARE(ModeFromBandPlan(table, frequency), mode);
    }

    void unreadableFiles()
    {
        QTemporaryDir dir;
        // An empty folder holds no plan: one reader gives an empty table and the other gives no
        // file.
        QVERIFY(LoadBandPlan(dir.path()).isEmpty());
        QVERIFY(!ReadBandPlanFile(dir.path()));

        // Only the date: an empty table, no mode anywhere.
        QTemporaryDir dateOnly;
        const auto table = LoadBandPlan(writePlan(dateOnly, "\"2020\"\r\n"));
        QVERIFY(table.isEmpty());
        QCOMPARE(ModeFromBandPlan(table, 14.2f), QString());
        // A file holding only the date still reads as a file, with no rows.
        QVERIFY(ReadBandPlanFile(dateOnly.path())->rows.isEmpty());

        // Name matched without regard to case; a row with a bad number and a
        // row cut short at the end are skipped, the rest stays.
        QTemporaryDir odd;
        // The name differs in case from the default name, the first row's low limit is not a
        // number, and the last row has neither limit.
        const auto oddTable = LoadBandPlan(writePlan(odd,
                                                     "\"2020\"\r\n"
                                                     "\"20\",\"E\",\"CW\",abc,14.15\r\n"
                                                     "\"20\",\"E\",\"PH\",14.15,14.35\r\n"
                                                     "\"15\",\"E\",\"CW\"\r\n",
                                                     "bandplan.TXT"));
        QCOMPARE(oddTable.size(), 1);
        QCOMPARE(oddTable.first().mode, QStringLiteral("PH"));
    }

    void tableHoldsAtMost200Rows()
    {
        QByteArray data = "\"2020\"\r\n";
        // Row i spans from 14 + i·0.001, written to three decimals, up to 0.0005 MHz higher: i=0
        // gives 14.000-14.0005 and i=229 gives 14.229-14.2295, so all 230 rows are distinct and
        // valid.
        for (int i = 0; i < 230; ++i)
            data += QByteArray("\"20\",\"E\",\"CW\",") + QByteArray::number(14 + i * 0.001, 'f', 3) + ","
                    + QByteArray::number(14.0005 + i * 0.001, 'f', 4) + "\r\n";
        QTemporaryDir dir;
        const auto table = LoadBandPlan(writePlan(dir, data));
        // Loading stops at BandPlanMaxRows, while the full reading keeps all 230 rows.
        QCOMPARE(table.size(), BandPlanMaxRows);
        QCOMPARE(ReadBandPlanFile(dir.path())->rows.size(), 230);
    }

    // The shipped file: the band plan layout, each band's "O" row first, within
    // 200 rows, and the Extra rows give the expected modes.
    void shippedFile()
    {
        // Reads the plan from the folder named by the PAL_DATA_DIR build definition.
        const auto file = ReadBandPlanFile(QStringLiteral(PAL_DATA_DIR));
        QVERIFY(file);
        QVERIFY(!file->effectiveDate.isEmpty());
        QVERIFY(file->rows.size() <= BandPlanMaxRows);
        QString band;
        QStringList seen;
        for (const auto &row : file->rows) {
            // Each change of band must open with an "O" row, and a band seen earlier must not come
            // back, so each band's rows form one run.
            if (row.band != band) {
                QCOMPARE(row.licenceClass, QStringLiteral("O"));
                QVERIFY2(!seen.contains(row.band), qPrintable(row.band));
                seen << row.band;
                band = row.band;
            }
            // Each class must be one of the letters N, T, P, G, A, E or O.
            QVERIFY(QStringLiteral("NTPGAEO").contains(row.licenceClass));
            QVERIFY(row.low < row.high);
        }
        const auto table = LoadBandPlan(QStringLiteral(PAL_DATA_DIR));
        // 20 m CW, phone as USB or LSB by band, and 10.12 as CW follow from the Extra rows of the
        // shipped file.
        QCOMPARE(ModeFromBandPlan(table, 14.025f), QStringLiteral("CW"));
        QCOMPARE(ModeFromBandPlan(table, 14.25f), QStringLiteral("USB"));
        QCOMPARE(ModeFromBandPlan(table, 3.8f), QStringLiteral("LSB"));
        QCOMPARE(ModeFromBandPlan(table, 7.2f), QStringLiteral("LSB"));
        QCOMPARE(ModeFromBandPlan(table, 5.332f), QStringLiteral("USB"));
        QCOMPARE(ModeFromBandPlan(table, 10.12f), QStringLiteral("CW"));
        QCOMPARE(ModeFromBandPlan(table, 28.4f), QStringLiteral("USB"));
        // 1.85 on 160 m and the 14.15 boundary give no mode, as they do with the small plan.
        QCOMPARE(ModeFromBandPlan(table, 1.85f), QString());
        QCOMPARE(ModeFromBandPlan(table, 14.15f), QString());
    }

    void modeFromFrequency_data()
    {
        QTest::addColumn<float>("frequency");
        QTest::addColumn<QString>("decoded");
        QTest::addColumn<QString>("mode");
        // Inside a known CW or phone range the decoded mode is overridden: 14.025 decoded as PH
        // comes back CW, and 14.2 decoded as CW comes back PH.
        QTest::newRow("20 CW over phone") << 14.025f << "PH" << "CW";
        QTest::newRow("20 phone over CW") << 14.2f << "CW" << "PH";
        // At the limits 14.15 and 7.125 the decoded mode is expected back.
        QTest::newRow("bound 14.15") << 14.15f << "CW" << "CW";
        QTest::newRow("bound 7.125") << 7.125f << "PH" << "PH";
        QTest::newRow("160") << 1.85f << "PH" << "PH";
        QTest::newRow("60") << 5.3305f << "CW" << "CW";
        QTest::newRow("30") << 10.125f << "PH" << "CW";
        QTest::newRow("above 30") << 10.16f << "PH" << "PH";
        // No frequency and no decoded mode give an empty mode.
        QTest::newRow("nothing decoded") << 0.0f << "" << "";
        QTest::newRow("80 phone") << 3.8f << "CW" << "PH";
        QTest::newRow("17 CW") << 18.08f << "PH" << "CW";
        QTest::newRow("12 phone") << 24.95f << "CW" << "PH";
        QTest::newRow("10 phone") << 28.5f << "CW" << "PH";
        QTest::newRow("6 CW") << 50.09f << "PH" << "CW";
        QTest::newRow("2 phone") << 146.52f << "CW" << "PH";
        // A decoded mode other than CW or PH, here AM at 1.9, is returned as it came.
        QTest::newRow("AM kept outside") << 1.9f << "AM" << "AM";
    }
    void modeFromFrequency()
    {
        QFETCH(float, frequency);
        QFETCH(QString, decoded);
        QFETCH(QString, mode);
        QCOMPARE(ModeFromFrequency(frequency, decoded), mode);
    }
};

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestBandPlan)
#include "tst_band_plan.moc"
