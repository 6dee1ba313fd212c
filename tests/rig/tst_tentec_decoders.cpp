/*
 * Checks the Ten-Tec front-panel and Orion reply decoders, their rig-table rows, and the Pegasus
 * exchange files and folder setting. Each decoder writes into an out-parameter preset to a
 * sentinel, so a row that expects the sentinel proves the decoder left the value alone. tableRows
 * feeds the decoders through rigTypeRow and cutFrames, the way a poll's buffer is framed. The
 * Pegasus tests run in temporary folders, so real files are never touched.
 */
#include "platform/registry.h"
#include "rig/pegasus_files.h"
#include "rig/rig_decoders.h"
#include "rig/tentec_cat.h"

#include <QtTest>

using namespace pal;
using namespace pal::rig;

namespace {
// No row decodes to 99.5, so getting it back means nothing was written.
constexpr float Untouched = 99.5f;
const QString UntouchedMode = QStringLiteral("--");
// fromHex skips spaces, so the tables can write their bytes spaced.
QByteArray bytes(const char *hex) { return QByteArray::fromHex(hex); }
} // namespace

class TestTenTecDecoders : public QObject {
    Q_OBJECT
private slots:
    // Worked example: the bytes 00 D6 01 28 read big-endian are 14,025,000 Hz, shown as 14.025
    // MHz. The trailing 0D is optional. Changing the last byte to 2D gives 14,025,005 Hz, which is
    // rounded up to the next 10 Hz, giving 14.02501.
    void frontPanelFrequency_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<float>("frequency");
        QTest::newRow("14.025") << bytes("41 00 D6 01 28 0D") << 14.025f;
        QTest::newRow("no terminator") << bytes("41 00 D6 01 28") << 14.025f;
        QTest::newRow("7.04") << bytes("41 00 6B 6C 00 0D") << 7.04f;
        QTest::newRow("rounds to 10 Hz") << bytes("41 00 D6 01 2D 0D") << 14.02501f;
        // A short reply changes nothing (the field needs its five bytes).
        QTest::newRow("four bytes") << bytes("41 00 D6 01") << Untouched;
        QTest::newRow("empty") << QByteArray() << Untouched;
    }
    void frontPanelFrequency()
    {
        QFETCH(QByteArray, reply);
        QFETCH(float, frequency);
        float f = Untouched;
        DecodeTenTecFrequency(reply, f);
        QCOMPARE(f, frequency);
    }

    // The byte after 4D picks the mode. Bytes 33 and 30, 31, 34 give CW and PH as listed, while 35
    // leaves the mode unchanged. A reply shorter than three bytes changes nothing.
    void frontPanelMode_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("mode");
        QTest::newRow("33 CW") << bytes("4D 33 0D") << "CW";
        QTest::newRow("31 PH") << bytes("4D 31 0D") << "PH";
        QTest::newRow("30 PH") << bytes("4D 30 0D") << "PH";
        QTest::newRow("34 PH") << bytes("4D 34 0D") << "PH";
        QTest::newRow("35 unchanged") << bytes("4D 35 0D") << UntouchedMode;
        QTest::newRow("two bytes") << bytes("4D 33") << UntouchedMode;
    }
    void frontPanelMode()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, mode);
        QString m = UntouchedMode;
        DecodeTenTecMode(reply, m);
        QCOMPARE(m, mode);
    }

    // A field counts only when it ends in CR, and the fields may come in either order. RMM 0 and 1
    // give PH, while 2 and 3 give CW. A non-digit or an empty number rejects the frequency.
    // Rounding to 10 Hz goes half to even: 14025005 becomes 1402500.5 tens, rounded to 1402500.
    // 14025015 becomes 1402501.5 tens, rounded to 1402502, giving 14.02502. A leading echo and
    // stray bytes are skipped.
    void orion_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<float>("frequency");
        QTest::addColumn<QString>("mode");
        QTest::newRow("frequency") << QByteArray("@AF14025000\r") << 14.025f << UntouchedMode;
        QTest::newRow("no CR") << QByteArray("@AF14025000") << Untouched << UntouchedMode;
        QTest::newRow("mode first") << QByteArray("@RMM0\r@AF14025000\r") << 14.025f << "PH";
        QTest::newRow("mode 3") << QByteArray("@RMM3\r") << Untouched << "CW";
        QTest::newRow("mode 2") << QByteArray("@RMM2\r") << Untouched << "CW";
        QTest::newRow("mode at end") << QByteArray("@AF7040000\r@RMM") << 7.04f << UntouchedMode;
        QTest::newRow("not a number") << QByteArray("@AF14O25000\r") << Untouched << UntouchedMode;
        QTest::newRow("no digits") << QByteArray("@AF\r") << Untouched << UntouchedMode;
        QTest::newRow("half to even") << QByteArray("@AF14025005\r") << 14.025f << UntouchedMode;
        QTest::newRow("half to even up") << QByteArray("@AF14025015\r") << 14.02502f << UntouchedMode;
        QTest::newRow("echo and garbage") << QByteArray("?AF\r\x01\xff@AF3550000\r@RMM1\r") << 3.55f << "PH";
    }
    void orion()
    {
        QFETCH(QByteArray, reply);
        QFETCH(float, frequency);
        QFETCH(QString, mode);
        float f = Untouched;
        QString m = UntouchedMode;
        DecodeOrionFrequency(reply, f);
        DecodeOrionMode(reply, m);
        QCOMPARE(f, frequency);
        QCOMPARE(m, mode);
    }

    // Through the table rows: the Orion's replies framed by CR (a reply cut
    // short waits for the rest), the front panel's by the poll that was due.
    void tableRows()
    {
        // The Orion row must both decode and ask for RTS/CTS flow control.
        const RigTypeRow &orion = rigTypeRow(RadioType::TenTecOrion);
        QVERIFY(orion.decode);
        QVERIFY(orion.rtsCts);
        RigReading reading;
        // The context carries the type, the two poll strings and a flag. In the front-panel calls
        // below, true goes with the frequency reply and false with the mode reply.
        const DecodeContext orionContext{RadioType::TenTecOrion, "?AF", "?RMM", false};
        // Only "@RMM3\r" is a whole frame. The cut-off "@AF140" yields nothing, so the frequency
        // stays at the reading's initial 0.
        QByteArray buffer("@RMM3\r@AF140");
        for (const QByteArray &frame : cutFrames(orion, buffer))
            orion.decode(frame, orionContext, reading);
        QCOMPARE(reading.RigModeText, QStringLiteral("CW"));
        QCOMPARE(reading.RigFrequency, 0.0f);
        // Appending the rest completes the "@AF14025000\r" frame.
        buffer += "25000\r";
        for (const QByteArray &frame : cutFrames(orion, buffer))
            orion.decode(frame, orionContext, reading);
        QCOMPARE(reading.RigFrequency, 14.025f);

        const RigTypeRow &panel = rigTypeRow(RadioType::TenTecFntPnl);
        QVERIFY(panel.decode);
        RigReading p;
        // A frequency reply leaves the mode empty, and a later mode reply keeps the frequency, so
        // fields decoded earlier survive.
        panel.decode(bytes("41 00 D6 01 28 0D"), {RadioType::TenTecFntPnl, {}, {}, true}, p);
        QCOMPARE(p.RigFrequency, 14.025f);
        QCOMPARE(p.RigModeText, QString());
        panel.decode(bytes("4D 33 0D"), {RadioType::TenTecFntPnl, {}, {}, false}, p);
        QCOMPARE(p.RigModeText, QStringLiteral("CW"));
        QCOMPARE(p.RigFrequency, 14.025f);
    }

    void pegasusRead_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<float>("frequency");
        QTest::addColumn<QString>("mode");
        // A line holds the frequency in MHz and then the mode, either after a comma in quotes or
        // on the next line. LSB and USB give PH, and only upper-case CW gives CW. An empty quoted
        // mode sets an empty string, while a missing mode leaves it alone. The file name is
        // matched in any letter case.
        QTest::newRow("CW") << "PEGASUS.OUT" << QByteArray("14.025,\"CW\"\r\n") << 14.025f << "CW";
        QTest::newRow("two lines, bare USB") << "PEGASUS.OUT" << QByteArray("7.04\r\nUSB\r\n") << 7.04f << "PH";
        QTest::newRow("frequency only") << "PEGASUS.OUT" << QByteArray("21.3\r\n") << 21.3f << UntouchedMode;
        QTest::newRow("empty mode") << "PEGASUS.OUT" << QByteArray("21.3,\"\"\r\n") << 21.3f << QString();
        QTest::newRow("not a number") << "PEGASUS.OUT" << QByteArray("abc,\"CW\"\r\n") << Untouched
                                      << UntouchedMode;
        // Numbers that are no frequency are unreadable too.
        QTest::newRow("too large for single precision") << "PEGASUS.OUT" << QByteArray("1e39,\"CW\"\r\n") << Untouched
                                                        << UntouchedMode;
        // Accepted frequencies must fit a float and lie above 0 and at most 100000, so 100000
        // passes and 100000.5 fails. A rejected frequency leaves the mode untouched too.
        QTest::newRow("above the range") << "PEGASUS.OUT" << QByteArray("100000.5,\"CW\"\r\n") << Untouched
                                         << UntouchedMode;
        QTest::newRow("zero") << "PEGASUS.OUT" << QByteArray("0,\"CW\"\r\n") << Untouched << UntouchedMode;
        QTest::newRow("negative") << "PEGASUS.OUT" << QByteArray("-7.04,\"CW\"\r\n") << Untouched << UntouchedMode;
        QTest::newRow("empty") << "PEGASUS.OUT" << QByteArray(",\"CW\"\r\n") << Untouched << UntouchedMode;
        QTest::newRow("the top of the range") << "PEGASUS.OUT" << QByteArray("100000,\"CW\"\r\n") << 100000.0f << "CW";
        QTest::newRow("lower-case name") << "pegasus.out" << QByteArray("3.55,\"LSB\"\r\n") << 3.55f << "PH";
        QTest::newRow("cw in lower case") << "Pegasus.Out" << QByteArray("3.55,\"cw\"\r\n") << 3.55f << "PH";
        QTest::newRow("no file") << QString() << QByteArray() << Untouched << UntouchedMode;
    }
    void pegasusRead()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, contents);
        QFETCH(float, frequency);
        QFETCH(QString, mode);
        QTemporaryDir dir;
        // The "no file" row has no name, so the folder stays empty.
        if (!fileName.isEmpty()) {
            QFile file(dir.filePath(fileName));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The QFile closes at the end of this block, which flushes the contents before
            // ReadPegasusFile opens the file.
            file.write(contents);
        }
        float f = Untouched;
        QString m = UntouchedMode;
        ReadPegasusFile(dir.path(), f, m);
        QCOMPARE(f, frequency);
        QCOMPARE(m, mode);
    }

    // PEGASUS.IN holds the frequency in its shortest form and then the mode, each line ending in
    // CRLF.
    void pegasusWrite()
    {
        QTemporaryDir dir;
        QVERIFY(WritePegasusFile(dir.path(), 14.025f, QStringLiteral("CW")));
        QFile in(dir.filePath(QStringLiteral("PEGASUS.IN")));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), QByteArray("14.025\r\nCW\r\n"));
        in.close();

        // An existing file of another letter case is replaced, not doubled.
        QFile::remove(in.fileName());
        QFile lower(dir.filePath(QStringLiteral("pegasus.in")));
        QVERIFY(lower.open(QIODevice::WriteOnly));
        lower.write("old\r\n");
        lower.close();
        // The mode is trimmed and 7.0 is written as "7". The write reuses the existing lower-case
        // name, so the folder still holds one file.
        QVERIFY(WritePegasusFile(dir.path(), 7.0f, QStringLiteral(" PH ")));
        QVERIFY(lower.open(QIODevice::ReadOnly));
        QCOMPARE(lower.readAll(), QByteArray("7\r\nPH\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);

        // An empty mode still gets its own empty line.
        QCOMPARE(PegasusInContents(0.5f, QString()), QByteArray("0.5\r\n\r\n"));
        QCOMPARE(PegasusInContents(1296.1f, QStringLiteral("CW")), QByteArray("1296.1\r\nCW\r\n"));
        // A folder that does not exist: a failure, reported to the caller.
        QVERIFY(!WritePegasusFile(dir.filePath(QStringLiteral("missing")), 7.0f, QString()));
    }

    // Without a stored value the folder is ~/Pegasus. A fresh Registry on the same path reads back
    // the set value, so the setting persists on disk and not only in the object.
    void pegasusFolderSetting()
    {
        QTemporaryDir dir;
        Registry registry(dir.path());
        QCOMPARE(PegasusFolder(registry), QDir(QDir::homePath()).filePath(QStringLiteral("Pegasus")));
        QVERIFY(SetPegasusFolder(registry, QStringLiteral("/srv/pegasus")));
        QCOMPARE(PegasusFolder(Registry(dir.path())), QStringLiteral("/srv/pegasus"));
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestTenTecDecoders)
#include "tst_tentec_decoders.moc"
