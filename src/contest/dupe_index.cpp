#include "contest/dupe_index.h"

#include "shell/utf8_text.h"
#include "shell/valuecodec.h"

#include <QVarLengthArray>

namespace pal {

namespace {
// Whether the `n` characters at `text` are those at `start` (a typed call is
// a few characters: compared one by one).
inline bool startsWith(const char16_t *text, const char16_t *start, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != start[i])
            return false;
    }
    return true;
}

// The first place from `k` on whose key has the `wanted` bits under `mask`,
// `end` when none has. Apart from the rest of the line's work, the scan
// keeps its few values in registers.
Q_NEVER_INLINE size_t nextLead(const quint64 *leads, size_t k, size_t end, quint64 mask, quint64 wanted)
{
    while (k < end && (leads[k] & mask) != wanted)
        ++k;
    return k;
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

int DupeIndex::memoTextId(QByteArrayView text)
{
    // A contact mostly shares its band, mode and counties with others.
    return m_memo.get(text, [this](QByteArrayView t) { return textId(QString::fromUtf8(t)); });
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
    // The band, mode and county asked for are mostly the same strings key
    // after key. A text unknown now may be logged later, so only known
    // texts are kept.
    for (const Asked &a : m_asked) {
        if (a.id != Unknown && a.text.size() == text.size()
            && (a.text.constData() == text.constData() || a.text == text))
            return a.id;
    }
    const int id = lookUpText(text);
    if (id != Unknown)
        m_asked[m_nextAsked++ % m_asked.size()] = {text, id};
    return id;
}

int DupeIndex::lookUpText(const QString &text) const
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
    m_memo = {};
    m_asked = {};
    m_bySlot.clear();
    m_entries.reserve(log.size());
    m_calls.reserve(qsizetype(log.size()) * 8);
    m_callTable.assign(tableSizeFor(log.size() + 64), 0);
    for (const ContactRecord &r : log)
        add(r);
}

size_t DupeIndex::tableSizeFor(size_t contacts)
{
    size_t n = 64;
    while (n < contacts * 2)
        n *= 2;
    return n;
}

quint64 DupeIndex::callHash(QStringView call)
{
    quint64 h = 14695981039346656037ull;
    for (QChar c : call)
        h = (h ^ c.unicode()) * 1099511628211ull;
    return h ^ (h >> 29);
}

size_t DupeIndex::callSlot(QStringView call) const
{
    // Open addressing: the slot holding the first contact of the call, or
    // the empty slot where it would go.
    const size_t mask = m_callTable.size() - 1;
    for (size_t i = size_t(callHash(call)) & mask;; i = (i + 1) & mask) {
        const int first = m_callTable[i];
        if (first == 0 || callOf(m_entries[size_t(first - 1)]) == call)
            return i;
    }
}

int DupeIndex::firstWithCall(const QString &call) const
{
    if (m_callTable.empty())
        return 0;
    return m_callTable[callSlot(folded(call))];
}

void DupeIndex::add(const ContactRecord &r)
{
    Entry e;
    e.callStart = m_calls.size();
    const QByteArrayView call = r.utf8(LogField::Call);
    if (isAsciiUtf8(call)) {
        // Folded as folded() folds ASCII: letters in capitals.
        m_calls.resize(e.callStart + call.size());
        char16_t *d = reinterpret_cast<char16_t *>(m_calls.data()) + e.callStart;
        for (char c : call)
            *d++ = char16_t(c >= 'a' && c <= 'z' ? c - 32 : c);
    } else {
        m_calls += folded(QString::fromUtf8(call));
    }
    e.callLength = int(m_calls.size() - e.callStart);
    for (int k = 0; k < 2 && k < e.callLength; ++k)
        e.lead[k] = m_calls[e.callStart + k].unicode();
    e.band = memoTextId(r.utf8(LogField::Band));
    e.mode = memoTextId(r.utf8(LogField::Mode));
    e.county = memoTextId(r.utf8(LogField::County));
    e.countySent = memoTextId(r.utf8(LogField::CountySent));
    m_entries.push_back(e);
    const int number = size();
    Slot &slot = m_bySlot[slotKey(e.band, e.mode)];
    slot.numbers.push_back(number);
    slot.leads.push_back(leadKey(e.countySent, e.lead[0], e.lead[1]));

    // The contacts of a call are chained in log order; the table holds the
    // first, the first holds the last. The table stays at most half full.
    if (m_callTable.size() < size_t(number) * 2) {
        std::vector<int> firsts;
        for (int f : m_callTable) {
            if (f != 0)
                firsts.push_back(f);
        }
        m_callTable.assign(tableSizeFor(size_t(number) * 2), 0);
        for (int f : firsts)
            m_callTable[callSlot(callOf(m_entries[size_t(f - 1)]))] = f;
    }
    int &first = m_callTable[callSlot(callOf(m_entries.back()))];
    if (first == 0) {
        first = number;
        m_entries.back().lastSameCall = number;
    } else {
        Entry &head = m_entries[size_t(first - 1)];
        m_entries[size_t(head.lastSameCall - 1)].nextSameCall = number;
        head.lastSameCall = number;
    }
}

std::vector<int> DupeIndex::withCall(const std::vector<ContactRecord> &, const QString &call) const
{
    std::vector<int> found;
    for (int i = firstWithCall(call); i != 0; i = m_entries[size_t(i - 1)].nextSameCall)
        found.push_back(i);
    return found;
}

int DupeIndex::findDupe(const std::vector<ContactRecord> &, const DupeKey &k, StationKind kind) const
{
    const int first = firstWithCall(k.call);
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
    const int b = findText(band);
    const int m = findText(mode);
    if (b == Unknown || m == Unknown)
        return list;
    const auto found = m_bySlot.find(slotKey(b, m));
    if (found == m_bySlot.end())
        return list;
    const std::vector<int> &numbers = found->second.numbers;
    const quint64 *const leads = found->second.leads.data();
    const bool inState = kind != StationKind::OutOfState;
    const int sent = inState ? findText(countySent) : Unknown;
    if (inState && sent == Unknown)
        return list;
    // What is typed, folded as the calls are (a few characters, mostly
    // ASCII: without a string of its own).
    QVarLengthArray<char16_t, 32> start;
    if (isAscii(typed)) {
        for (QChar c : typed)
            start.append(c.unicode() >= u'a' && c.unicode() <= u'z' ? char16_t(c.unicode() - 32) : c.unicode());
    } else {
        const QString f = folded(typed);
        start.append(reinterpret_cast<const char16_t *>(f.constData()), f.size());
    }
    const qsizetype n = start.size();
    const char16_t *const calls = reinterpret_cast<const char16_t *>(m_calls.constData());
    const char16_t *const want = start.constData();
    // The first two characters are told from the entry itself.
    const char16_t lead0 = n > 0 ? want[0] : 0;
    const char16_t lead1 = n > 1 ? want[1] : 0;
    QVarLengthArray<int, 32> matches;
    qsizetype length = 0;
    // What must match of the county sent and the first two characters.
    const quint64 mask = leadKey(inState ? -1 : 0, n > 0 ? 0xffff : 0, n > 1 ? 0xffff : 0);
    const quint64 wanted = leadKey(inState ? sent : 0, lead0, lead1) & mask;
    const size_t count = numbers.size();
    for (size_t k = nextLead(leads, 0, count, mask, wanted); k < count;
         k = nextLead(leads, k + 1, count, mask, wanted)) {
        const int i = numbers[k];
        const Entry &e = m_entries[size_t(i - 1)];
        // The first two characters matched in the slot's array.
        const qsizetype known = qMin<qsizetype>(n, 2);
        if (e.callLength >= n && startsWith(calls + e.callStart + known, want + known, n - known)) {
            matches.append(i);
            const ContactRecord &r = log[size_t(i - 1)];
            const QByteArrayView call = r.utf8(LogField::Call);
            length += (r.isAscii() ? call.size() : utf16Length(call)) + 1;
            if (length > maxLength)
                break;
        }
    }
    bool ascii = true;
    for (int i : matches)
        ascii = ascii && log[size_t(i - 1)].isAscii();
    if (ascii) {
        // The line at its length, written through one pointer: each call's
        // bytes widened, a blank after it.
        list.resize(length);
        char16_t *d = reinterpret_cast<char16_t *>(list.data());
        for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
            for (char c : log[size_t(*it - 1)].utf8(LogField::Call))
                *d++ = char16_t(static_cast<unsigned char>(c));
            *d++ = u' ';
        }
        return list;
    }
    list.reserve(length);
    for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
        const ContactRecord &r = log[size_t(*it - 1)];
        const QByteArrayView call = r.utf8(LogField::Call);
        if (r.isAscii())
            list.append(QLatin1StringView(call.data(), call.size()));
        else
            list.append(QString::fromUtf8(call));
        list.append(QLatin1Char(' '));
    }
    return list;
}

} // namespace pal
