/*
 * A fixed-size window that lists every row of the session's county table, with name and
 * abbreviation, in table order. Choosing a row by click or activation passes its name to the
 * callback given at construction and closes the window with Accepted.
 */
#include "records/ui/frm_county_list.h"

#include "shell/session.h"
#include "shell/ui/form_scaling.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace pal {

frmCountyList::frmCountyList(Session &session, std::function<void(const QString &)> putCounty, QWidget *parent)
    : QDialog(parent), m_putCounty(std::move(putCounty))
{
    setWindowTitle(QStringLiteral("County List"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    ListView1 = new QTreeWidget(this);
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("County"), QStringLiteral("Abbreviation")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSortingEnabled(false);
    ListView1->setUniformRowHeights(true);
    ListView1->header()->setStretchLastSection(false);

    sizeTwips(this, 3150, 6105);
    placeTwips(ListView1, 120, 120, 2915, 5895);
    for (int c = 0; c < 2; ++c)
        ListView1->setColumnWidth(c, twipsToPixels(1300, this));
    // Sized to the screen, standing in its upper part; the columns grow
    // with the screen's width.
    ScaleDialogToScreen(this, 6);
    setFixedSize(size());

    // Table order, not sorted.
    QList<QTreeWidgetItem *> rows;
    for (const CountyRow &r : session.counties.rows)
        rows << new QTreeWidgetItem(QStringList{r.CountyName, r.CountyAbbrev});
    ListView1->addTopLevelItems(rows);

    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *row) { ListView1_Click(row); });
    connect(ListView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *row) { ListView1_Click(row); });
}

void frmCountyList::ListView1_Click(QTreeWidgetItem *row)
{
    // A null row is ignored and the window stays open. An empty callback still lets the window
    // close.
    if (!row)
        return;
    if (m_putCounty)
        m_putCounty(row->text(0));
    accept();
}

} // namespace pal
