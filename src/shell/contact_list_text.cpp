/*
 * Builds the clipboard text by passing the header and then each row, in reverse order, to
 * appendLine.
 */
#include "shell/contact_list_text.h"

namespace pal {

namespace {
void appendLine(QString &out, const QStringList &cells, qsizetype columns)
{
    for (qsizetype c = 0; c < columns; ++c) {
        // value() gives an empty string for a missing cell; cells beyond the header count are left
        // out.
        out += cells.value(c);
        out += c + 1 < columns ? QStringLiteral("\t") : QStringLiteral("\r\n");
    }
}
} // namespace

QString ContactListText(const QStringList &headers, const std::vector<QStringList> &rows)
{
    const qsizetype columns = headers.size();
    QString out;
    appendLine(out, headers, columns);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        appendLine(out, *row, columns);
    return out;
}

} // namespace pal
