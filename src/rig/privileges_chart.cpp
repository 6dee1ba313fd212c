#include "rig/privileges_chart.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace pal::rig {

const LicenceClass LicenceClasses[6] = {
    {"Novice", "N", "Novice Frequency Privileges"},
    {"Technician", "T", "Technician Frequency Privileges"},
    {"Tech +", "P", "Technician Plus Frequency Privileges"},
    {"General", "G", "General Frequency Privileges"},
    {"Advanced", "A", "Advanced Frequency Privileges"},
    {"Extra", "E", "Extra Frequency Privileges"},
};

QString chartMhzText(double mhz)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions); // with the group separator
    QString s = c.toString(mhz, 'f', 3);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

PrivilegesChart LayoutPrivileges(const QList<BandPlanRow> &rows, const QString &licenceClass, double width,
                                 double height, double ruleY, double gap)
{
    PrivilegesChart chart;
    // Bars: a band's "O" row followed, within its block, by a row of the class.
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (rows[r].licenceClass != QLatin1String("O"))
            continue;
        bool found = false;
        for (qsizetype k = r + 1; k < rows.size() && rows[k].band == rows[r].band; ++k) {
            if (rows[k].licenceClass == licenceClass) {
                found = true;
                break;
            }
        }
        if (!found)
            continue;
        ChartBar bar;
        bar.band = rows[r].band;
        // The limits come from the first row naming the band.
        for (const BandPlanRow &row : rows) {
            if (row.band == bar.band) {
                bar.low = row.low;
                bar.high = row.high;
                break;
            }
        }
        bar.tooltip = bar.band + QStringLiteral("  ") + chartMhzText(rows[r].low) + QStringLiteral(" - ") +
                      chartMhzText(rows[r].high);
        chart.bars.push_back(bar);
    }
    if (chart.bars.isEmpty())
        return chart;

    const double pitch = 0.8 * (height - ruleY) / double(chart.bars.size());
    // A bar is 4 % of the height, thinner when many bands share the space,
    // and thinner still, down to half, to leave the gap.
    const double fullHeight = std::min(0.04 * height, 0.9 * pitch);
    const double barHeight = std::max(std::min(fullHeight, pitch - gap), 0.5 * fullHeight);
    for (qsizetype b = 0; b < chart.bars.size(); ++b) {
        ChartBar &bar = chart.bars[b];
        const double top = ruleY + double(b + 1) * pitch;
        bar.rect = QRectF(0.1 * width, top, 0.85 * width, barHeight);
        bar.nameRect = QRectF(0.04 * width, top, 0.05 * width, barHeight);
    }

    // Segments: every row of the class on a band with a bar.
    for (const BandPlanRow &row : rows) {
        if (row.licenceClass != licenceClass)
            continue;
        for (qsizetype b = 0; b < chart.bars.size(); ++b) {
            const ChartBar &bar = chart.bars[b];
            if (bar.band != row.band)
                continue;
            const double span = double(bar.high) - double(bar.low);
            if (!(span > 0) || !std::isfinite(span))
                continue; // a band without extent has nothing to lay on it
            const double k = bar.rect.width() / span;
            double left = bar.rect.left() + k * (double(row.low) - double(bar.low));
            double right = bar.rect.left() + k * (double(row.high) - double(bar.low));
            if (right < left)
                std::swap(left, right);
            // A range reaching past its band's limits is drawn past the bar's
            // ends, within the window.
            left = std::clamp(left, 0.0, width);
            right = std::clamp(right, 0.0, width);
            ChartSegment seg;
            seg.bar = int(b);
            seg.cw = row.mode == QLatin1String("CW");
            seg.rect = QRectF(left, bar.rect.top(), right - left, bar.rect.height());
            seg.caption = chartMhzText(row.low) + QStringLiteral(" - ") + chartMhzText(row.high);
            seg.tooltip = (seg.cw ? QStringLiteral("CW  ") : QStringLiteral("PH  ")) + seg.caption;
            chart.segments.push_back(seg);
        }
    }
    return chart;
}

} // namespace pal::rig
