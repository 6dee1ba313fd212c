/*
 * Tests turning the contact list into clipboard text. The header line comes first, and each row
 * follows as tab-separated cells ending in CRLF. Rows shown newest first come out oldest first.
 * ContactListText does this from plain headers and rows, and CopyContactListToClipboard does it
 * from a model and sets the system clipboard.
 */
#include "shell/contact_list_text.h"
#include "shell/ui/contact_list_clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QStandardItemModel>
#include <QtTest>

using namespace pal;

namespace {
const QStringList Headers{"Rec#", "Call", "Rec", "County", "Snt", "Date/Time", "Mo", "Bnd"};
}

class TestContactListClipboard : public QObject {
    Q_OBJECT
private slots:
    void text_data()
    {
        QTest::addColumn<QStringList>("headers");
        // Rows in display order, top first, so the expected text reverses them.
        QTest::addColumn<QList<QStringList>>("rows"); // as the list shows them, top first
        QTest::addColumn<QString>("expected");

        const QString headerLine = "Rec#\tCall\tRec\tCounty\tSnt\tDate/Time\tMo\tBnd\r\n";
        // With no rows, only the header line is produced, still ending in CRLF.
        QTest::newRow("empty list: header line alone") << Headers << QList<QStringList>() << headerLine;
        QTest::newRow("newest first comes out oldest first")
            << Headers
            << QList<QStringList>{{"3", "N0KM/M", "59", "Birch Hollow", "59", "09/12 19:05", "PH", "80"},
                                  {"2", "W1XYZ", "599", "Bellhaven", "599", "09/12 19:01", "CW", "20"},
                                  {"1", "K8ABC", "59", "Ashbury", "59", "09/12 19:00", "PH", "40"}}
            << headerLine + "1\tK8ABC\t59\tAshbury\t59\t09/12 19:00\tPH\t40\r\n"
                            "2\tW1XYZ\t599\tBellhaven\t599\t09/12 19:01\tCW\t20\r\n"
                            "3\tN0KM/M\t59\tBirch Hollow\t59\t09/12 19:05\tPH\t80\r\n";
        // Empty cells still produce their tabs, so columns keep their place.
        QTest::newRow("empty cells keep their place")
            << QStringList{"Rec#", "Call", "SPC", "Bnd"}
            << QList<QStringList>{{"2", "VE3ABC", "", ""}, {"1", "", "OH", "20"}}
            << "Rec#\tCall\tSPC\tBnd\r\n1\t\tOH\t20\r\n2\tVE3ABC\t\t\r\n";
        // A row shorter than the headers is padded with empty cells up to the header count.
        QTest::newRow("missing cells are empty")
            << QStringList{"Rec#", "Call", "SPC"} << QList<QStringList>{{"1"}} << "Rec#\tCall\tSPC\r\n1\t\t\r\n";
        // Commas, quotes and non-ASCII letters pass through without quoting or escaping.
        QTest::newRow("texts as they stand")
            << QStringList{"Rec#", "County"} << QList<QStringList>{{"1", QString::fromUtf8("Sankt Jürgen, \"Ost\"")}}
            << QString::fromUtf8("Rec#\tCounty\r\n1\tSankt Jürgen, \"Ost\"\r\n");
    }
    void text()
    {
        QFETCH(QStringList, headers);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, expected);
        QCOMPARE(ContactListText(headers, std::vector<QStringList>(rows.begin(), rows.end())), expected);
    }

    void copiesListToClipboard()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // Older clipboard text proves the copy replaces it.
        clipboard->setText(QStringLiteral("something older"));

        // Starts with no rows and four columns; the header labels become the header line.
        QStandardItemModel model(0, 4);
        model.setHorizontalHeaderLabels({"Rec#", "Call", "SPC", "Bnd"});
        model.appendRow({new QStandardItem("2"), new QStandardItem("VE3ABC"), new QStandardItem("ON"),
                         new QStandardItem("15")});
        model.appendRow({new QStandardItem("1"), new QStandardItem("W1XYZ"), new QStandardItem(""),
                         new QStandardItem("20")});
        CopyContactListToClipboard(model);

        QCOMPARE(clipboard->text(), QStringLiteral("Rec#\tCall\tSPC\tBnd\r\n1\tW1XYZ\t\t20\r\n2\tVE3ABC\tON\t15\r\n"));
        // Also checks that the clipboard text encodes to the expected UTF-8 bytes.
        QCOMPARE(clipboard->text().toUtf8(),
                 QByteArray("Rec#\tCall\tSPC\tBnd\r\n1\tW1XYZ\t\t20\r\n2\tVE3ABC\tON\t15\r\n"));
    }
};

// The clipboard needs a full GUI application, unlike the guiless archive test.
QTEST_MAIN(TestContactListClipboard)
#include "tst_contact_list_clipboard.moc"
