#pragma once
// A spot service with a recording spot display, fake devices, dialogs and
// clock, for the tests of the spot sources.

#include "spots/spot_board.h"
#include "spots/spot_list_display.h"
#include "spots/spot_service.h"
#include "support/fake_devices.h"
#include "support/fakes.h"

#include <QStringList>

namespace pal::test {

class RecordingDisplay : public SpotListDisplay {
public:
    QList<SpotRow> rows; // newest first
    int redraws = 0;
    int resizes = 0;
    void addSpotRow(const SpotRow &row) override { rows.prepend(row); }
    void DisplayBandMapLabels() override { ++redraws; }
    void PacketResize() override { ++resizes; }
    QStringList calls() const
    {
        QStringList out;
        for (const SpotRow &r : rows)
            out << r.call;
        return out;
    }
};

class RecordingHooks : public SpotServiceHooks {
public:
    int beeps = 0;
    void beep() override { ++beeps; }
};

struct SpotFixture {
    TempTree tree;
    FakeDevices devices;
    FakeDialogs dialogs;
    FakeClock clock;
    RecordingDisplay display;
    RecordingHooks hooks;
    SpotBoard board{clock, [this] { return &display; }, [](const QString &) { return QString(); }};
    SpotService service{devices.clock, board, tree.work()};
    int windowShown = 0;

    SpotFixture() { service.setHooks(&hooks); }
    // Moves time on by whole ticks of the poll timer.
    void ticks(int n) { devices.clock.advance(qint64(n) * SpotService::TickMs); }
    const QString &log() const { return service.receiveLog(); }
};

} // namespace pal::test
