#pragma once
// The spot ring and its hand-off: every spot a source hands on is stored as
// the newest entry of the ring and, in the same step, put on top of the spot
// list of the logging window in use. Lives for the whole run.

#include "spots/spot_list_display.h"
#include "spots/spot_ring.h"

#include <QObject>
#include <functional>

namespace pal {

class Clock;
class CountryTable;

class SpotBoard : public QObject {
    Q_OBJECT
public:
    // `display` gives the spot display in use (nullptr while none exists);
    // `countries` the prefix table for the QTH column.
    SpotBoard(const Clock &clock, std::function<SpotListDisplay *()> display,
              std::function<QString(const QString &call)> country, QObject *parent = nullptr);

    const SpotRing &ring() const { return m_ring; }
    // A drop click on a map.
    void drop(int slot);

    // Stores a spot: kHz is the frequency text as received, record the line
    // after "DX " (cut before its first CR). A frequency that is not a number
    // changes nothing. Returns true when the spot was stored.
    bool BandMapSpots(const QString &call, const QString &kHz, const QString &record);

    // The spot list row of a spot (pure; the columns are cut from the record).
    static SpotRow makeRow(const QString &call, double mhz, const QString &record, const QString &qth);

    // Set by the spot-area layout: the band map is the display in use.
    void setBandMapShown(bool shown) { m_bandMapShown = shown; }
    bool bandMapShown() const { return m_bandMapShown; }

signals:
    // After every change of the ring (the spectrum map redraws on it).
    void ringChanged();

private:
    const Clock &m_clock;
    std::function<SpotListDisplay *()> m_display;
    std::function<QString(const QString &)> m_country;
    SpotRing m_ring;
    bool m_bandMapShown = false;
};

} // namespace pal
