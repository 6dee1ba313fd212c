/*
 * Checks the county map picture: a black and white image with one label per county, each giving a
 * name and a white seed point inside that county's area. CountyMapPicture loads the image and
 * labels, and countyAt maps a point to a label index or -1. FloodFill repaints an edge-connected
 * white area and returns how many pixels it changed. CountyMapLabelsToPaint picks the labels for
 * the counties worked. The CountyMapKM window combines these with a Session: it paints the
 * counties it is given on a timer tick after showing, and names the county under a point.
 */
#include "records/county_map_data.h"
#include "records/ui/county_map_km.h"
#include "records/ui/county_map_picture.h"
#include "shell/session.h"
#include "shell/tables.h"
#include "support/fakes.h"

#include <QLabel>
#include <QtTest>
#include <set>

using namespace pal;

namespace {
// The only colour a county's area may have before it is painted.
const QRgb White = qRgb(255, 255, 255);

// PAL_DATA_DIR is a string literal, so it joins the slash by literal concatenation.
QString dataFile(const char *name) { return QStringLiteral(PAL_DATA_DIR "/") + QLatin1String(name); }
} // namespace

class TestCountyMap : public QObject {
    Q_OBJECT
private slots:
    void shippedMapHasOneWhiteAreaPerCounty()
    {
        CountyMapPicture map;
        QString error;
        QVERIFY2(map.load(&error, dataFile("CountyMapKM.png"), dataFile("CountyMapKM.txt")), qPrintable(error));
        // 531 by 451 pixels, so x runs from 0 to 530 and countyAt(531, 5) below is just past the
        // right edge.
        QCOMPARE(map.image.size(), QSize(531, 451));
        CountyTable counties;
        QVERIFY(counties.LoadCountyTable(QStringLiteral(PAL_DATA_DIR), QStringLiteral("KM")));
        // There is exactly one label for each table row.
        QCOMPARE(int(map.labels.size()), counties.CountyCount());

        // Two colours only.
        for (int y = 0; y < map.image.height(); ++y) {
            for (int x = 0; x < map.image.width(); ++x) {
                const QRgb c = map.image.pixel(x, y);
                QVERIFY(c == White || c == qRgb(0, 0, 0));
            }
        }

        // Owner of each pixel: -1 while unclaimed, a label index once a county's area claims it,
        // and -2 for land outside the state.
        std::vector<int> owner(size_t(map.image.width() * map.image.height()), -1);
        // Row-major index: on the 531-pixel-wide image, point (2, 1) is entry 533.
        auto at = [&](QPoint p) -> int & { return owner[size_t(p.y() * map.image.width() + p.x())]; };
        for (int j = 0; j < counties.CountyCount(); ++j) {
            const CountyMapLabel &label = map.labels[size_t(j)];
            // Spelled as in the county table, in its order.
            QCOMPARE(label.name, counties.rows[size_t(j)].CountyName);
            const QPoint centre(label.x, label.y);
            // Each seed must be a white pixel on the image, so its connected area is that county's
            // area.
            QVERIFY2(map.image.valid(centre) && map.image.pixel(centre) == White, qPrintable(label.name));
            // A seed that is already claimed lies in an earlier county's area, which would give
            // two counties one area.
            QVERIFY2(at(centre) == -1, qPrintable(label.name + " shares its area"));
            for (const QPoint &p : ConnectedArea(map.image, centre)) {
                // A county's area never reaches the picture's edge (the land
                // outside does).
                QVERIFY(p.x() > 0 && p.y() > 0 && p.x() < map.image.width() - 1 && p.y() < map.image.height() - 1);
                at(p) = j;
            }
            // countyAt finds the same index from the seed.
            QCOMPARE(map.countyAt(centre), j);
        }
        // Every other white pixel is land outside the state, connected to
        // the picture's corner: no white area without a county.
        for (const QPoint &p : ConnectedArea(map.image, QPoint(0, 0)))
            at(p) = -2;
        // Any white pixel still at -1 belongs to no county and is not connected to the corner.
        for (int y = 0; y < map.image.height(); ++y) {
            for (int x = 0; x < map.image.width(); ++x) {
                if (map.image.pixel(x, y) == White)
                    QVERIFY2(at(QPoint(x, y)) != -1, qPrintable(QStringLiteral("stray white at %1,%2").arg(x).arg(y)));
            }
        }
        // Land outside the state and points off the image give -1.
        QCOMPARE(map.countyAt(QPoint(0, 0)), -1);
        QCOMPARE(map.countyAt(QPoint(-1, 5)), -1);
        QCOMPARE(map.countyAt(QPoint(531, 5)), -1);
    }

    void programMapIsTheShippedOne()
    {
        CountyMapPicture shipped;
        CountyMapPicture program;
        QVERIFY(shipped.load(nullptr, dataFile("CountyMapKM.png"), dataFile("CountyMapKM.txt")));
        // load() without files gives the picture the program carries. It must match the data files
        // pixel for pixel and in label count.
        QVERIFY(program.load());
        QCOMPARE(program.image, shipped.image);
        QCOMPARE(program.labels.size(), shipped.labels.size());
    }

    void fillingACountyChangesOnlyItsArea()
    {
        CountyMapPicture map;
        QVERIFY(map.load());
        const QImage before = map.image;
        // The area is taken from the unpainted copy, so the filled image can be compared against
        // it.
        const CountyMapLabel &label = map.labels[7];
        const QPoint centre(label.x, label.y);
        const std::vector<QPoint> area = ConnectedArea(before, centre);
        const QRgb fill = qRgb(12, 200, 99);
        // FloodFill returns the number of pixels it repainted, which equals the area's size.
        QCOMPARE(FloodFill(map.image, centre, fill), int(area.size()));
        std::set<std::pair<int, int>> inside;
        for (const QPoint &p : area)
            inside.insert({p.x(), p.y()});
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                const bool in = inside.count({x, y}) > 0;
                // Pixels in the area take the fill colour, and every other pixel keeps its colour.
                QCOMPARE(map.image.pixel(x, y), in ? fill : before.pixel(x, y));
            }
        }
        // Painted again: the painted colour is replaced; the same colour
        // changes nothing; a seed outside changes nothing.
        QCOMPARE(FloodFill(map.image, centre, fill), 0);
        QCOMPARE(FloodFill(map.image, centre, qRgb(1, 2, 3)), int(area.size()));
        QCOMPARE(FloodFill(map.image, QPoint(-3, 4), fill), 0);
        // The county still names itself once painted.
        QCOMPARE(map.countyAt(centre), 7);
    }

    void fillFollowsEdgesNotCorners()
    {
        // A white pixel touching the seed's area only at a corner stays.
        QImage img(3, 3, QImage::Format_RGB32);
        img.fill(Qt::black);
        img.setPixel(0, 0, White);
        img.setPixel(1, 0, White);
        img.setPixel(2, 1, White);
        // Only (0,0) and (1,0) are filled, because (2,1) touches (1,0) only diagonally.
        QCOMPARE(FloodFill(img, QPoint(0, 0), qRgb(9, 9, 9)), 2);
        QCOMPARE(img.pixel(2, 1), White);
    }

    void countiesToPaint_data()
    {
        QTest::addColumn<QStringList>("worked");
        QTest::addColumn<int>("countyCount");
        QTest::addColumn<QList<int>>("painted");
        // Indices follow the worked list, not the label order: Cedar then Alder gives 2, 0.
        QTest::newRow("in list order") << QStringList{"Cedar", "Alder"} << 3 << QList<int>{2, 0};
        QTest::newRow("small letters") << QStringList{"birch"} << 3 << QList<int>{1};
        // Unknown names, the empty name and an abbreviation match no label.
        QTest::newRow("not a county") << QStringList{"Nowhere", "", "ALD"} << 3 << QList<int>{};
        // A countyCount of 2 leaves only labels 0 and 1 eligible, which drops Cedar.
        QTest::newRow("labels beyond the table") << QStringList{"Cedar", "Alder"} << 2 << QList<int>{0};
        // A count larger than the number of labels limits nothing.
        QTest::newRow("more table rows than labels") << QStringList{"Cedar"} << 60 << QList<int>{2};
        QTest::newRow("empty log") << QStringList{} << 3 << QList<int>{};
    }
    void countiesToPaint()
    {
        QFETCH(QStringList, worked);
        QFETCH(int, countyCount);
        QFETCH(QList<int>, painted);
        const std::vector<CountyMapLabel> labels{{"Alder", 1, 1}, {"Birch", 2, 2}, {"Cedar", 3, 3}};
        const std::vector<int> got = CountyMapLabelsToPaint(labels, worked, countyCount);
        QCOMPARE(QList<int>(got.begin(), got.end()), painted);
    }

    void labelListErrors()
    {
        QString error;
        // Each line holds a quoted name and two numbers, ended by CRLF.
        QVERIFY(ParseCountyMapLabels("\"A\",1,2\r\n\"B\",3,4\r\n").has_value());
        QVERIFY(!ParseCountyMapLabels("\"A\",1,2\r\n\"B\",3\r\n", &error).has_value());
        // A short line fails, and the error names its line.
        QVERIFY(error.contains(QStringLiteral("line 2")));
        // A non-number or a negative coordinate also fails. Empty input parses to no labels.
        QVERIFY(!ParseCountyMapLabels("\"A\",x,2\r\n").has_value());
        QVERIFY(!ParseCountyMapLabels("\"A\",-1,2\r\n").has_value());
        QVERIFY(ParseCountyMapLabels("").value().empty());
    }

    void windowPaintsTheCountiesWorked()
    {
        test::TempTree tree;
        test::FakeDialogs dialogs;
        test::FakeClock clock;
        Session session({tree.work(), tree.documents(), tree.documents()}, dialogs, clock);
        QVERIFY(session.counties.LoadCountyTable(QStringLiteral(PAL_DATA_DIR), QStringLiteral("KM")));
        // With one record in the log the hint is hidden, unlike the empty log in the next test.
        session.log.addRecord(ContactRecord());

        // The worked names mix letter case and include a name not in the table. Only Ashbury and
        // Wyndham should be painted.
        CountyMapKM w(session, {QStringLiteral("ashbury"), QStringLiteral("Wyndham"), QStringLiteral("Nowhere")});
        QCOMPARE(w.windowTitle(), QStringLiteral(" Kestmark County Map"));
        QVERIFY(!w.hintVisible());
        // Painted on the first timer tick after the window shows.
        w.show();
        const CountyMapPicture &map = w.picture();
        auto colourOf = [&](int j) { return map.image.pixel(map.labels[size_t(j)].x, map.labels[size_t(j)].y); };
        QTRY_VERIFY(colourOf(0) != White);
        // Wyndham is the last label, since labels follow the table's order.
        const int wyndham = int(map.labels.size()) - 1;
        QVERIFY(colourOf(wyndham) != White);
        const QRgb painted = colourOf(0);
        // The paint colour stays away from white in every channel.
        QVERIFY(qRed(painted) < 254 && qGreen(painted) < 254 && qBlue(painted) < 254);
        int white = 0;
        // Every label between Ashbury and Wyndham must still be white.
        for (int j = 1; j < wyndham; ++j)
            white += colourOf(j) == White;
        QCOMPARE(white, wyndham - 1);
        // Not painted again while the window stays open.
        w.ColorCounties();
        QCOMPARE(colourOf(0), painted);
        // The pointer names the county, painted or not.
        QCOMPARE(w.nameAt(QPoint(map.labels[0].x, map.labels[0].y)), QStringLiteral("Ashbury"));
        QCOMPARE(w.nameAt(QPoint(map.labels[3].x, map.labels[3].y)), map.labels[3].name);
        // The corner is land outside the state, so it has no name.
        QCOMPARE(w.nameAt(QPoint(0, 0)), QString());
    }

    void windowWithAnEmptyLog()
    {
        test::TempTree tree;
        test::FakeDialogs dialogs;
        test::FakeClock clock;
        Session session({tree.work(), tree.documents(), tree.documents()}, dialogs, clock);
        QVERIFY(session.counties.LoadCountyTable(QStringLiteral(PAL_DATA_DIR), QStringLiteral("KM")));
        CountyMapKM w(session, {});
        // With nothing logged the hint shows, ColorCounties paints nothing, and no dialog appears.
        QVERIFY(w.hintVisible());
        const QImage before = w.picture().image;
        w.ColorCounties();
        QCOMPARE(w.picture().image, before);
        QVERIFY(dialogs.shown.empty());
    }
};

QTEST_MAIN(TestCountyMap)
#include "tst_county_map.moc"
