#include "contest/dupe_index.h"

#include "shell/same_text.h"

namespace pal {

namespace {
const std::vector<int> &noRecords()
{
    static const std::vector<int> none;
    return none;
}
} // namespace

quint64 DupeIndex::key(const QString &text, quint64 h)
{
    for (QChar c : text) {
        h ^= c.toCaseFolded().unicode();
        h *= 1099511628211ull;
    }
    return h;
}

void DupeIndex::build(const std::vector<ContactRecord> &log)
{
    m_byCall.clear();
    m_bySlot.clear();
    m_count = 0;
    m_byCall.reserve(log.size());
    for (const ContactRecord &r : log)
        add(r);
}

void DupeIndex::add(const ContactRecord &r)
{
    ++m_count;
    m_byCall[key(r.LogCall)].push_back(m_count);
    m_bySlot[slotKey(r.LogBand, r.LogMode)].push_back(m_count);
}

std::vector<int> DupeIndex::withCall(const std::vector<ContactRecord> &log, const QString &call) const
{
    std::vector<int> found;
    const auto it = m_byCall.find(key(call));
    if (it == m_byCall.end())
        return found;
    for (int i : it->second) {
        if (sameText(log[size_t(i - 1)].LogCall, call))
            found.push_back(i);
    }
    return found;
}

const std::vector<int> &DupeIndex::onBandMode(const QString &band, const QString &mode) const
{
    const auto it = m_bySlot.find(slotKey(band, mode));
    return it == m_bySlot.end() ? noRecords() : it->second;
}

int DupeIndex::findDupe(const std::vector<ContactRecord> &log, const DupeKey &k, StationKind kind) const
{
    for (int i : withCall(log, k.call)) {
        if (isDupe(log[size_t(i - 1)], k, kind))
            return i;
    }
    return 0;
}

QString DupeIndex::partialCalls(const std::vector<ContactRecord> &log, const QString &typed, const QString &band,
                                const QString &mode, const QString &countySent, StationKind kind,
                                int maxLength) const
{
    QString list;
    for (int i : onBandMode(band, mode)) {
        const ContactRecord &r = log[size_t(i - 1)];
        if (!sameSlot(r, band, mode, countySent, kind))
            continue;
        if (r.LogCall.startsWith(typed, Qt::CaseInsensitive)) {
            list.prepend(r.LogCall + QLatin1Char(' '));
            if (list.size() > maxLength)
                break;
        }
    }
    return list;
}

} // namespace pal
