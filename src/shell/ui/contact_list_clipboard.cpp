/*
 * Turns header captions and rows of cell texts into plain text through ContactListText and puts
 * that text on the system clipboard. The model overload first collects the model's horizontal
 * header captions and every cell's display text, row by row, then hands them to the first
 * overload.
 */
#include "shell/ui/contact_list_clipboard.h"

#include "shell/contact_list_text.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QGuiApplication>

namespace pal {

void CopyContactListToClipboard(const QStringList &headers, const std::vector<QStringList> &rows)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // A null clipboard leaves nothing to do, and the text is not built.
    if (!clipboard)
        return;
    clipboard->clear();
    clipboard->setText(ContactListText(headers, rows));
}

void CopyContactListToClipboard(const QAbstractItemModel &model)
{
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    std::vector<QStringList> rows;
    rows.reserve(size_t(model.rowCount()));
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.data(model.index(r, c), Qt::DisplayRole).toString();
        rows.push_back(std::move(cells));
    }
    // An empty model still sends its headers, or an empty header list, through the same path.
    CopyContactListToClipboard(headers, rows);
}

} // namespace pal
