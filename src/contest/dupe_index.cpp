#include "contest/dupe_index.h"

#include <cstring>

namespace pal {

namespace {
const std::vector<int> &noRecords()
{
    static const std::vector<int> none;
    return none;
}
} // namespace

QString DupeIndex::folded(const QString &text)
{
    // Calls, bands, modes and counties are nearly always plain ASCII, calls
    // in capitals: those are kept as they are, without a copy.
    bool ascii = true;
    bool upper = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        if (u >= 'a' && u <= 'z')
            upper = false;
    }
    if (ascii && upper)
        return text;
    // Folding, then ASCII letters in capitals: folded texts hold no ASCII
    // capitals, so this keeps texts that fold apart apart (and a sign that
    // folds to an ASCII letter meets the letter).
    QString out = ascii ? text : text.toCaseFolded();
    for (QChar &c : out) {
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(char16_t(c.unicode() - 32));
    }
    return out;
}

int DupeIndex::textId(const QString &text)
{
    // Most texts come again as they were: found without folding.
    const auto seen = m_seen.constFind(text);
    if (seen != m_seen.constEnd())
        return seen.value();
    const QString key = folded(text);
    auto it = m_texts.constFind(key);
    if (it == m_texts.constEnd())
        it = m_texts.insert(key, int(m_texts.size()));
    m_seen.insert(text, it.value());
    return it.value();
}

int DupeIndex::findText(const QString &text) const
{
    const auto seen = m_seen.constFind(text);
    if (seen != m_seen.constEnd())
        return seen.value();
    return m_texts.value(folded(text), Unknown);
}

void DupeIndex::build(const std::vector<ContactRecord> &log)
{
    m_entries.clear();
    m_calls.clear();
    m_texts.clear();
    m_seen.clear();
    m_byCall.clear();
    m_bySlot.clear();
    m_entries.reserve(log.size());
    m_calls.reserve(qsizetype(log.size()) * 8);
    m_byCall.reserve(qsizetype(log.size()));
    for (const ContactRecord &r : log)
        add(r);
}

void DupeIndex::add(const ContactRecord &r)
{
    const QString call = folded(r.LogCall);
    Entry e;
    e.callStart = m_calls.size();
    e.callLength = int(call.size());
    e.band = textId(r.LogBand);
    e.mode = textId(r.LogMode);
    e.county = textId(r.LogCounty);
    e.countySent = textId(r.LogCountySent);
    m_calls += call;
    m_entries.push_back(e);
    const int number = size();
    // The contacts of a call are chained in log order.
    CallChain &chain = m_byCall[call];
    if (chain.first == 0)
        chain.first = number;
    else
        m_entries[size_t(chain.last - 1)].nextSameCall = number;
    chain.last = number;
    m_bySlot[slotKey(e.band, e.mode)].push_back(number);
}

std::vector<int> DupeIndex::withCall(const std::vector<ContactRecord> &, const QString &call) const
{
    std::vector<int> found;
    for (int i = m_byCall.value(folded(call)).first; i != 0; i = m_entries[size_t(i - 1)].nextSameCall)
        found.push_back(i);
    return found;
}
const std::vector<int> &DupeIndex::onBandMode(const QString &band, const QString &mode) const
{
    const int b = findText(band);
    const int m = findText(mode);
    if (b == Unknown || m == Unknown)
        return noRecords();
    const auto it = m_bySlot.find(slotKey(b, m));
    return it == m_bySlot.end() ? noRecords() : it->second;
}

int DupeIndex::findDupe(const std::vector<ContactRecord> &, const DupeKey &k, StationKind kind) const
{
    const int first = m_byCall.value(folded(k.call)).first;
    if (first == 0)
        return 0;
    const int band = findText(k.band);
    const int mode = findText(k.mode);
    const int county = findText(k.county);
    const int countySent = kind == StationKind::OutOfState ? Unknown : findText(k.countySent);
    if (band == Unknown || mode == Unknown || county == Unknown
        || (kind != StationKind::OutOfState && countySent == Unknown))
        return 0;
    for (int i = first; i != 0; i = m_entries[size_t(i - 1)].nextSameCall) {
        const Entry &e = m_entries[size_t(i - 1)];
        if (e.band == band && e.mode == mode && e.county == county
            && (kind == StationKind::OutOfState || e.countySent == countySent))
            return i;
    }
    return 0;
}

QString DupeIndex::partialCalls(const std::vector<ContactRecord> &log, const QString &typed, const QString &band,
                                const QString &mode, const QString &countySent, StationKind kind,
                                int maxLength) const
{
    QString list;
    const std::vector<int> &slot = onBandMode(band, mode);
    if (slot.empty())
        return list;
    const bool inState = kind != StationKind::OutOfState;
    const int sent = inState ? findText(countySent) : Unknown;
    if (inState && sent == Unknown)
        return list;
    const QString start = folded(typed);
    const qsizetype n = start.size();
    const char16_t *const calls = reinterpret_cast<const char16_t *>(m_calls.constData());
    const char16_t *const want = reinterpret_cast<const char16_t *>(start.constData());
    for (int i : slot) {
        const Entry &e = m_entries[size_t(i - 1)];
        if (inState && e.countySent != sent)
            continue;
        if (e.callLength >= n && std::memcmp(calls + e.callStart, want, size_t(n) * sizeof(char16_t)) == 0) {
            list.prepend(log[size_t(i - 1)].LogCall + QLatin1Char(' '));
            if (list.size() > maxLength)
                break;
        }
    }
    return list;
}

} // namespace pal
