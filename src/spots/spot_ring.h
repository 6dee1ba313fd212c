#pragma once
// The last 50 spots, oldest in slot 0 and newest in slot 49. The band map,
// the spectrum map and their scales read it; storing a spot shifts the
// ring, puts the spot in slot 49 and drops the previous entry of the call.

#include <QDateTime>
#include <QString>

#include <array>

namespace pal {

struct SpotEntry {
    QString SpotCall;   // the spotted call as the source gave it
    float SpotFreq = 0; // MHz; 0 means dropped (no map shows it)
    QDateTime SpotTime; // local time the spot was stored
    QString SpotLabel;  // the map label text, ExtractSpotPrefix(SpotCall)
    QString SpotStatus; // never written

    bool dropped() const { return SpotFreq == 0; }
};

// The label text of a call: the prefix up to its last digit, the part a
// portable indicator names, or empty for a call shorter than 3 characters.
QString ExtractSpotPrefix(const QString &call);

class SpotRing {
public:
    static constexpr int Size = 50;
    static constexpr int Newest = Size - 1;

    const SpotEntry &at(int slot) const { return m_slots.at(static_cast<size_t>(slot)); }
    const SpotEntry &operator[](int slot) const { return at(slot); }
    const SpotEntry &newest() const { return at(Newest); }

    // Stores a spot as the newest entry: slots shift down one, the old slot 0
    // is lost, and the previous entry of the same call (any case, searched
    // from the newest down, slot 0 included) gets frequency 0.
    void store(const QString &call, float mhz, const QDateTime &localTime);

    // Drops an entry (a drop click on a map): its frequency becomes 0.
    void drop(int slot);

    // Bumped on every change, so views can tell whether to redraw.
    quint64 revision() const { return m_revision; }

private:
    std::array<SpotEntry, Size> m_slots;
    quint64 m_revision = 0;
};

} // namespace pal
