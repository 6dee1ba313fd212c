/*
 * Reads the county map's label positions from value-coded text, then picks which labels to paint
 * for a list of worked counties. The picks are returned as indexes into the parsed list.
 */
#include "records/county_map_data.h"

#include "shell/valuecodec.h"

namespace pal {

std::optional<std::vector<CountyMapLabel>> ParseCountyMapLabels(const QByteArray &data, QString *error)
{
    std::vector<CountyMapLabel> labels;
    ValueReader in(data);
    while (!in.atEnd()) {
        const int line = in.line();
        const auto name = in.next();
        const auto x = in.nextInteger(0, 100000);
        const auto y = in.nextInteger(0, 100000);
        // Any name missing, or any position missing or outside 0 to 100000, fails the whole parse;
        // no partial list is returned.
        if (!name || !x || !y) {
            if (error)
                *error = QStringLiteral("line %1: a county name and two whole numbers are needed").arg(line);
            return std::nullopt;
        }
        labels.push_back({*name, int(*x), int(*y)});
    }
    return labels;
}

std::vector<int> CountyMapLabelsToPaint(const std::vector<CountyMapLabel> &labels, const QStringList &worked,
                                        int countyCount)
{
    std::vector<int> paint;
    // The search is capped at the shorter of countyCount and the list. A county worked twice
    // paints its label index twice.
    const int n = qMin(countyCount, int(labels.size()));
    for (const QString &entry : worked) {
        for (int j = 0; j < n; ++j) {
            if (labels[size_t(j)].name.compare(entry, Qt::CaseInsensitive) == 0) {
                paint.push_back(j);
                break;
            }
        }
    }
    return paint;
}

} // namespace pal
