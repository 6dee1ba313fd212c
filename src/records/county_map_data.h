#pragma once
// The hover spots of the county map: one label per county, named as in the
// county table and centred inside the county's white area. The map picture
// and this list come from one generator, so they always agree.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pal {

struct CountyMapLabel {
    QString name;
    int x = 0; // label centre, in map pixels
    int y = 0;
};

// Reads the label list: one row per county, "<name>",<x>,<y>. Nothing, with
// the reason in `error`, when a row is cut short or a position is not a
// number of 0 or more.
std::optional<std::vector<CountyMapLabel>> ParseCountyMapLabels(const QByteArray &data, QString *error = nullptr);

// The labels to paint for the counties worked, in the order of the list: for
// each entry the first label among the first `countyCount` whose name equals
// it (letter case ignored). An entry that names no label paints nothing.
std::vector<int> CountyMapLabelsToPaint(const std::vector<CountyMapLabel> &labels, const QStringList &worked,
                                        int countyCount);

} // namespace pal
