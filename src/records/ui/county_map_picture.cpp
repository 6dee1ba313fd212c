/*
 * Loads the county map picture and its label list from Qt resources and builds a per-pixel table
 * of which label owns each pixel. ConnectedArea finds a seed's same-coloured region by
 * breadth-first search over the four edge neighbours. FloodFill paints that region, and load
 * reuses the same search to mark each white county area with its label index. countyAt reads only
 * that table, built at load time, so it keeps answering after counties are painted.
 */
#include "records/ui/county_map_picture.h"

#include "platform/files.h"

// Q_INIT_RESOURCE has to be used outside any namespace, so it is wrapped here and called from
// inside pal::load before the ":/" paths are read.
static void initCountyMapResources() { Q_INIT_RESOURCE(county_map); }

namespace pal {

const char *const CountyMapPicture::PicturePath = ":/records/CountyMapKM.png";
const char *const CountyMapPicture::LabelPath = ":/records/CountyMapKM.txt";

std::vector<QPoint> ConnectedArea(const QImage &image, QPoint seed)
{
    std::vector<QPoint> area;
    if (!image.valid(seed))
        return area;
    const QRgb match = image.pixel(seed);
    const int w = image.width();
    // One flag per pixel, row by row, so each pixel is queued at most once.
    std::vector<bool> seen(size_t(w) * size_t(image.height()), false);
    seen[size_t(seed.y()) * size_t(w) + size_t(seed.x())] = true;
    area.push_back(seed);
    // The area itself is the queue.
    for (size_t next = 0; next < area.size(); ++next) {
        const QPoint p = area[next];
        for (const QPoint n : {QPoint(p.x() - 1, p.y()), QPoint(p.x() + 1, p.y()), QPoint(p.x(), p.y() - 1),
                               QPoint(p.x(), p.y() + 1)}) {
            if (!image.valid(n))
                continue;
            const size_t i = size_t(n.y()) * size_t(w) + size_t(n.x());
            // Only exact colour matches join the area; any other colour, not just black, bounds
            // it.
            if (seen[i] || image.pixel(n) != match)
                continue;
            seen[i] = true;
            area.push_back(n);
        }
    }
    return area;
}

int FloodFill(QImage &image, QPoint seed, QRgb fill)
{
    // Returns 0 with nothing changed when the seed is outside the image or already has the fill
    // colour.
    if (!image.valid(seed) || image.pixel(seed) == fill)
        return 0;
    const std::vector<QPoint> area = ConnectedArea(image, seed);
    for (const QPoint &p : area)
        image.setPixel(p, fill);
    return int(area.size());
}

bool CountyMapPicture::load(QString *error, const QString &picturePath, const QString &labelPath)
{
    initCountyMapResources();
    QImage picture(picturePath);
    if (picture.isNull()) {
        if (error)
            *error = QStringLiteral("%1: not a readable picture").arg(picturePath);
        return false;
    }
    QByteArray data;
    QString why;
    if (!readWholeFile(labelPath, data, &why)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(labelPath, why);
        return false;
    }
    auto parsed = ParseCountyMapLabels(data, &why);
    if (!parsed) {
        if (error)
            *error = QStringLiteral("%1, %2").arg(labelPath, why);
        return false;
    }
    // Converting to 32-bit RGB makes pixel() comparable with qRgb values whatever format the file
    // had.
    image = picture.convertToFormat(QImage::Format_RGB32);
    labels = std::move(*parsed);

    // −1 marks every pixel no county claims.
    m_county.assign(size_t(image.width()) * size_t(image.height()), -1);
    for (int j = 0; j < int(labels.size()); ++j) {
        const QPoint centre(labels[size_t(j)].x, labels[size_t(j)].y);
        // A label whose point lies on a line, off the picture or on a non-white pixel claims no
        // pixels. Where two labels reach the same area, the later index overwrites the earlier.
        if (!image.valid(centre) || image.pixel(centre) != qRgb(255, 255, 255))
            continue;
        for (const QPoint &p : ConnectedArea(image, centre))
            m_county[size_t(p.y()) * size_t(image.width()) + size_t(p.x())] = j;
    }
    return true;
}

int CountyMapPicture::countyAt(QPoint p) const
{
    // Points outside the picture answer −1 before the table is indexed.
    if (p.x() < 0 || p.y() < 0 || p.x() >= image.width() || p.y() >= image.height())
        return -1;
    // For example, in a 531-pixel-wide picture, pixel (10, 2) is entry 2 × 531 + 10 = 1072.
    return m_county[size_t(p.y()) * size_t(image.width()) + size_t(p.x())];
}

} // namespace pal
