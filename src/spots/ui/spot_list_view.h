#pragma once
// The logging window's spot list as the spot display: rows go on top of its
// list view (200 at most), and a click on a row picks the spot.

#include "spots/spot_display.h"
#include "spots/spot_list_display.h"

#include <QObject>
#include <QPointer>
#include <QTreeWidget>

#include <functional>

namespace pal {

class RigTuner;

class SpotListView : public QObject, public SpotListDisplay {
    Q_OBJECT
public:
    static constexpr int MaxRows = 200;

    // `target` takes a picked call; `rigType` gives the rig setting when the
    // click happens; `tuner` may be null (no rig control in this program).
    SpotListView(QTreeWidget *list, SpotDisplay &target, std::function<QString()> rigType,
                 std::function<RigTuner *()> tuner, QObject *parent = nullptr);

    void addSpotRow(const SpotRow &row) override;
    void DisplayBandMapLabels() override {}
    void PacketResize() override;

    // The spot area's layout, until the window's own lays it out: the list
    // shows while a source other than "None" is chosen.
    void setSpotAreaShown(bool shown);

    // A click on the list (the selected row).
    void txtDX_Click();

    QTreeWidget *list() const { return m_list; }

private:
    QPointer<QTreeWidget> m_list;
    SpotDisplay &m_target;
    std::function<QString()> m_rigType;
    std::function<RigTuner *()> m_tuner;
};

} // namespace pal
