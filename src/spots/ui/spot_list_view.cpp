/*
 * Adapts the logging window's tree widget as a SpotListDisplay: new spot rows go in at the top,
 * capped at MaxRows, and a click builds a SpotPick from the current row and hands it to pickSpot
 * with the rig type and tuner read at click time.
 */
#include "spots/ui/spot_list_view.h"

#include "spots/spot_pick.h"

#include <QTreeWidget>

namespace pal {

SpotListView::SpotListView(QTreeWidget *list, SpotDisplay &target, std::function<QString()> rigType,
                           std::function<RigTuner *()> tuner, QObject *parent)
    : QObject(parent), m_list(list), m_target(target), m_rigType(std::move(rigType)), m_tuner(std::move(tuner))
{
    if (m_list)
        connect(m_list, &QTreeWidget::itemClicked, this, [this] { txtDX_Click(); });
}

void SpotListView::addSpotRow(const SpotRow &row)
{
    if (!m_list)
        return;
    // Removes from the bottom until there is room, so a full list of 200 drops its oldest row and
    // stays at 200.
    while (m_list->topLevelItemCount() >= MaxRows)
        delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
    auto *item = new QTreeWidgetItem(QStringList{row.call, row.frequency, row.qth, row.status, row.comments,
                                                 row.prefix, row.time, row.from});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(3, Qt::AlignCenter);
    m_list->insertTopLevelItem(0, item);
}

void SpotListView::PacketResize() {}

void SpotListView::setSpotAreaShown(bool shown)
{
    if (m_list)
        m_list->setVisible(shown);
}

void SpotListView::txtDX_Click()
{
    SpotPick pick;
    // With an empty list or no current row, the pick still goes to pickSpot with hasRow false.
    if (m_list && m_list->topLevelItemCount() > 0) {
        if (QTreeWidgetItem *item = m_list->currentItem()) {
            pick.hasRow = true;
            pick.call = item->text(0);
            pick.frequency = item->text(1);
        }
    }
    // Without a rig-type source the rig counts as "None".
    pickSpot(pick, m_rigType ? m_rigType() : QStringLiteral("None"), m_tuner ? m_tuner() : nullptr, m_target);
}

} // namespace pal
