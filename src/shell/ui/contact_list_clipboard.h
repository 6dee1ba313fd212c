#pragma once
// Puts what the contact list shows on the clipboard as plain text.

#include <QStringList>
#include <vector>

class QAbstractItemModel;

namespace pal {

// The clipboard is emptied first, so a failure leaves nothing stale on it.
void CopyContactListToClipboard(const QStringList &headers, const std::vector<QStringList> &rows);

// The same for a list widget's model: its horizontal header captions and the
// display text of every cell, rows in the order the model holds them.
void CopyContactListToClipboard(const QAbstractItemModel &model);

} // namespace pal
