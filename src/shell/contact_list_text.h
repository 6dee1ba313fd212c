#pragma once
// The contact list as text for the clipboard: ready to paste into a
// spreadsheet or an editor.

#include <QString>
#include <QStringList>
#include <vector>

namespace pal {

// The header captions on the first line, then the rows from the last shown up
// to the first (so a newest-first list comes out oldest first). Each row holds
// its cells in column order, the first one being the row's main text; missing
// cells count as empty. Cells are separated by a Tab, lines end in CR LF, and
// texts are copied as they stand.
QString ContactListText(const QStringList &headers, const std::vector<QStringList> &rows);

} // namespace pal
