/*
 * Scores a log. Each contact adds QSO points and a phone, CW or other count, and the first contact
 * with each county row (and, in-state, each state row) adds one multiplier. DX countries gather
 * into one list per DX band and one overall list. computeScore rebuilds a whole ScoreState from
 * the records, while countContact, markWorked and addWorkedCountry apply one contact at a time.
 * CountyIndex maps upper-cased county names to 1-based table rows.
 */
#include "contest/score.h"

#include "contest/bands.h"
#include "contest/spc_table.h"
#include "shell/tables.h"
#include "shell/text_memo.h"

#include <cmath>

namespace pal {

void CountyIndex::build(const CountyTable &table)
{
    m_rows.clear();
    m_count = table.CountyCount();
    // Inserting from the last row down means a name on several rows ends mapped to its lowest row,
    // since each insert replaces the earlier value.
    for (int j = m_count; j >= 1; --j)
        m_rows.insert(table.rows[size_t(j - 1)].CountyName.toUpper(), j);
}

void WorkedFlags::reset(int countyCount)
{
    // Index 0 is unused in both vectors so row numbers index directly; all flags start at 0.
    states.assign(size_t(SpcCount + 1), 0);
    counties.assign(size_t(countyCount + 1), 0);
}

int WorkedFlags::countyCount() const
{
    int n = 0;
    // Counts from index 1. Flags are only ever set to 1, so the sum is the number of counties
    // worked.
    for (size_t i = 1; i < counties.size(); ++i)
        n += counties[i];
    return n;
}

int WorkedFlags::count() const
{
    int n = 0;
    for (size_t i = 1; i < states.size(); ++i)
        n += states[i];
    for (size_t i = 1; i < counties.size(); ++i)
        n += counties[i];
    return n;
}

// The bands with a DX list are those the band table marks.
static_assert([] {
    // Checked at compile time: the band-table entries marked dxList must equal
    // DxCountryLists::Bands string for string and in order, so the band indexes agree.
    size_t n = 0;
    for (const ContestBand &b : ContestBands) {
        if (!b.dxList)
            continue;
        if (n >= DxCountryLists::Bands.size())
            return false;
        const char *x = b.band;
        const char *y = DxCountryLists::Bands[n++];
        while (*x && *x == *y) {
            ++x;
            ++y;
        }
        if (*x != *y)
            return false;
    }
    return n == DxCountryLists::Bands.size();
}());

int DxCountryLists::bandIndex(const QString &band)
{
    for (size_t i = 0; i < Bands.size(); ++i) {
        if (band.compare(QLatin1String(Bands[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void DxCountryLists::clear()
{
    for (auto &l : m_lists)
        l.clear();
    for (auto &k : m_keys)
        k.clear();
}

bool DxCountryLists::contains(const QString &band, const QString &country) const
{
    const int b = bandIndex(band);
    return b >= 0 && m_keys[size_t(b)].contains(country.toUpper());
}

bool DxCountryLists::add(const QString &band, const QString &country)
{
    const int b = bandIndex(band);
    // Unknown bands and full lists are refused. m_keys holds each upper-cased country with its
    // list position, so a country enters a band's list once, in any letter case.
    if (b < 0 || m_lists[size_t(b)].size() >= MaxEntries)
        return false;
    const QString key = country.toUpper();
    if (m_keys[size_t(b)].contains(key))
        return false;
    m_keys[size_t(b)].insert(key, int(m_lists[size_t(b)].size()));
    m_lists[size_t(b)].append(country);
    return true;
}

int DxCountryLists::count(const QString &band) const
{
    const int b = bandIndex(band);
    return b < 0 ? 0 : int(m_lists[size_t(b)].size());
}

// "PH" in any case is Phone, "CW" in any case is Cw, and anything else, empty included, is Other.
ScoreState::ModeCount ScoreState::modeCountOf(const QString &mode)
{
    if (isPhoneMode(mode))
        return Phone;
    if (mode.compare(QLatin1String("CW"), Qt::CaseInsensitive) == 0)
        return Cw;
    return Other;
}

void ScoreState::countContact(const ContactRecord &r, LogWindowVariant variant)
{
    countContact(modeCountOf(r.LogMode()), isMobileContact(r, variant));
}

void ScoreState::countContact(ModeCount mode, bool mobile)
{
    QsoPoints += qsoPoints(mode == Phone, mobile);
    ++(mode == Phone ? PhQsoCount : mode == Cw ? CwQsoCount : DgQsoCount);
}

int ScoreState::markWorked(const ContactRecord &r, const CountyIndex &counties, LogWindowVariant variant)
{
    int newState = 0;
    // Only in-state windows look up states. The row is returned only when that state is newly
    // worked, otherwise 0.
    if (variant == LogWindowVariant::InState) {
        const int row = findSpcRow(r.LogSpc());
        if (markState(row))
            newState = row;
    }
    markCounty(counties.find(r.LogCounty()));
    return newState;
}

bool ScoreState::markState(int row)
{
    // A row of 0 or less means no state was found; a flag already set adds no multiplier.
    if (row <= 0 || worked.states[size_t(row)])
        return false;
    worked.states[size_t(row)] = 1;
    ++MultiplierCount;
    return true;
}

void ScoreState::markCounty(int row)
{
    // Rows below 1 or past the flags vector are ignored, as is a county already worked.
    if (row > 0 && size_t(row) < worked.counties.size() && !worked.counties[size_t(row)]) {
        worked.counties[size_t(row)] = 1;
        ++MultiplierCount;
    }
}

bool ScoreState::addWorkedCountry(const QString &spc, const QString &band)
{
    if (!isDxCountry(spc))
        return false;
    // The per-band result is ignored; the return value only tells whether the country was new to
    // the overall list.
    dxByBand.add(band, spc);
    return dxAll.addUnique(spc);
}

ScoreState computeScore(const std::vector<ContactRecord> &records, const CountyIndex &counties,
                        LogWindowVariant variant)
{
    // What a state or country text stands for, and the DX lists it was
    // already offered to.
    struct SpcFacts {
        int row = 0;
        bool dx = false;
        // Bit i is set once the country has been offered to band i's list.
        quint8 bandsListed = 0;
        bool listed = false;
    };
    const bool inState = variant == LogWindowVariant::InState;
    // Each distinct text is worked out once, from its bytes.
    BytesMemo<ScoreState::ModeCount> modes;
    BytesMemo<int> countyRows;
    BytesMemo<SpcFacts> spcs;
    BytesMemo<int> bands;
    ScoreState s;
    // The county flags are sized to the index's row count.
    s.worked.reset(counties.rows());
    for (const ContactRecord &r : records) {
        const auto mode = modes.get(r.utf8(LogField::Mode), [](QByteArrayView m) {
            return ScoreState::modeCountOf(QString::fromUtf8(m));
        });
        s.countContact(mode, isMobileContact(r, variant));
        s.markCounty(countyRows.get(r.utf8(LogField::County), [&](QByteArrayView c) {
            return counties.find(QString::fromUtf8(c));
        }));
        if (!inState)
            continue;
        SpcFacts &spc = spcs.get(r.utf8(LogField::Spc), [](QByteArrayView bytes) {
            const QString t = QString::fromUtf8(bytes);
            return SpcFacts{findSpcRow(t), isDxCountry(t)};
        });
        s.markState(spc.row);
        if (!spc.dx)
            continue;
        // A country offered to a list once is offered in vain again.
        const int band = bands.get(r.utf8(LogField::Band), [](QByteArrayView b) {
            return DxCountryLists::bandIndex(QString::fromUtf8(b));
        });
        // For example, a country worked twice on band index 2 sets bit 4 the first time, so the
        // second contact skips the per-band add.
        if (band >= 0 && !(spc.bandsListed & (1u << band))) {
            s.dxByBand.add(r.LogBand(), r.LogSpc());
            spc.bandsListed |= quint8(1u << band);
        }
        if (!spc.listed) {
            s.dxAll.addUnique(r.LogSpc());
            spc.listed = true;
        }
    }
    return s;
}

QString formatGrouped(double value)
{
    // Rounds to the nearest integer, groups the magnitude's digits in threes from the right, then
    // restores the sign. For example, 1234567.6 becomes "1234568", gets commas at positions 4 and
    // then 1, and ends as "1,234,568".
    const qint64 v = qint64(std::llround(value));
    QString digits = QString::number(v < 0 ? -v : v);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return v < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace pal
