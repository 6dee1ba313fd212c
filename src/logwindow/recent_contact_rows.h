#pragma once
// The rows of the recent-contacts list above the entry line: the newest
// contact first, the last 20 or all of them, one row of cells per contact
// with the record number first. After a commit only the new contact's row
// is formatted; any other change of the log lists the contacts anew.

#include <QStringList>
#include <vector>

namespace pal {

class LogStore;
struct ContactRecord;

class RecentContactRows {
public:
    static constexpr int ShortLength = 20;

    struct Columns {
        bool inState = false; // the state or country column
        bool rover = false;   // in-state rover: the county sent last
        bool operator==(const Columns &) const = default;
    };

    // The cells of record i (1-based).
    static QStringList row(const LogStore &log, int i, Columns columns);

    // Lists the contacts into `rows`, all of them or the last 20. Rows this
    // listed before that still show their contacts as the log holds them
    // are kept when only contacts were added since; then only the new
    // contacts' rows are formatted.
    void list(std::vector<QStringList> &rows, const LogStore &log, Columns columns, bool all);
    // The rows now show something else (sorted, or the earlier contacts of
    // one call): the next listing starts afresh.
    void forget();

private:
    // A row as listed, with the revision of the record it was made from.
    struct Listed {
        QStringList row;
        quint64 revision = 0;
    };
    Listed listed(const LogStore &log, int i, Columns columns) const;
    bool canExtend(const std::vector<QStringList> &rows, const LogStore &log, Columns columns, bool all) const;
    bool stillShows(const QStringList &row, const Listed &listed, const ContactRecord &r) const;

    bool m_all = false;
    Columns m_columns;
    int m_count = -1; // the log's length at the last listing, -1 before the first
    std::vector<Listed> m_listed; // in the order of the rows
};

} // namespace pal
