/*
 * Builds spot list rows and stores spots. BandMapSpots parses the frequency and cuts the record at
 * its first CR. It then builds the row, stores the spot in the ring, has the display redraw the
 * band map when it is shown, adds the row, and signals ringChanged. The display and the country
 * lookup are function objects called for each spot, so either may be absent.
 */
#include "spots/spot_board.h"

#include "platform/clock.h"
#include "shell/valuecodec.h"
#include "spots/cluster_line.h"

namespace pal {

SpotBoard::SpotBoard(const Clock &clock, std::function<SpotListDisplay *()> display,
                     std::function<QString(const QString &)> country, QObject *parent)
    : QObject(parent), m_clock(clock), m_display(std::move(display)), m_country(std::move(country))
{
}

void SpotBoard::drop(int slot)
{
    m_ring.drop(slot);
    emit ringChanged();
}

SpotRow SpotBoard::makeRow(const QString &call, double mhz, const QString &record, const QString &qth)
{
    SpotRow row;
    row.call = call;
    row.frequency = formatNumber(mhz);
    // A formatted number that begins with "." gets a leading "0", so ".5" shows as "0.5".
    if (row.frequency.startsWith(QLatin1Char('.')))
        row.frequency.prepend(QLatin1Char('0'));
    row.qth = qth;
    // Columns counted from 1 in the record.
    row.comments = record.left(11).trimmed() + QStringLiteral("  ") + record.mid(34, 25).trimmed();
    row.prefix = record.mid(61, 5).trimmed();
    row.time = record.mid(67, 4);
    row.from = record.mid(72, 4).trimmed();
    row.mhz = float(mhz);
    return row;
}

bool SpotBoard::BandMapSpots(const QString &call, const QString &kHz, const QString &record)
{
    const auto khz = numericValue(kHz);
    if (!khz)
        return false;
    QString cut = record;
    const qsizetype cr = cut.indexOf(QLatin1Char('\r'));
    if (cr >= 0)
        cut.truncate(cr);
    // The kHz text "14025" gives 14.025 MHz.
    const double mhz = *khz / 1000.0;
    // The row is made before the ring changes, so the ring and the list
    // change together or not at all.
    const SpotRow row = makeRow(call, mhz, cut, m_country ? m_country(call) : QString());
    m_ring.store(call, float(mhz), m_clock.localNow());
    // With no display in use, the ring is still updated and ringChanged is still emitted.
    SpotListDisplay *display = m_display ? m_display() : nullptr;
    if (display) {
        if (m_bandMapShown)
            display->DisplayBandMapLabels();
        display->addSpotRow(row);
    }
    emit ringChanged();
    return true;
}

} // namespace pal
