#pragma once
// The county map picture: white county areas bounded by black lines, the
// hover label of each county, the county under a pixel, and the flood fill
// that paints a county.

#include "records/county_map_data.h"

#include <QImage>
#include <QPoint>
#include <vector>

namespace pal {

// Every pixel connected to the seed across edges (not corners) that has the
// seed's colour, the seed first; empty when the seed lies outside the image.
std::vector<QPoint> ConnectedArea(const QImage &image, QPoint seed);

// Paints the seed's area (as ConnectedArea finds it) in `fill`, bounded by
// pixels of any other colour. Returns the number of pixels changed.
int FloodFill(QImage &image, QPoint seed, QRgb fill);

class CountyMapPicture {
public:
    static const char *const PicturePath; // the shipped picture (a resource)
    static const char *const LabelPath;   // its label list (a resource)

    // Loads the picture and its labels; false with the reason in `error`.
    bool load(QString *error = nullptr, const QString &picturePath = QLatin1String(PicturePath),
              const QString &labelPath = QLatin1String(LabelPath));

    QImage image; // 32-bit RGB
    std::vector<CountyMapLabel> labels;

    // The label of the county whose white area holds the pixel, or -1 (a
    // border line, the land outside, or a pixel outside the picture). Taken
    // from the picture as loaded, so painted counties still answer.
    int countyAt(QPoint p) const;

private:
    std::vector<int> m_county; // per pixel, row by row
};

} // namespace pal
