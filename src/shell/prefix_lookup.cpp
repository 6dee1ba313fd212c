#include "shell/prefix_lookup.h"

#include "shell/same_text.h"
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace pal {

namespace {


// The upper-case code of a prefix's first character; -1 for an empty prefix
// or a row outside the table, which sorts before every character.
int firstCharAt(const std::vector<CountryRow> &rows, long long row)
{
    if (row < 1 || row > static_cast<long long>(rows.size()))
        return -1;
    const QString &p = rows[size_t(row - 1)].CountryPrefix;
    return p.isEmpty() ? -1 : p.front().toUpper().unicode();
}

} // namespace

void PrefixIndex::build(const std::vector<CountryRow> &rows)
{
    m_rows.clear();
    m_rows.reserve(rows.size());
    m_longest = 0;
    m_firstUsaRow = 0;
    const long long n = static_cast<long long>(rows.size());

    auto visit = [&](long long row, int first) {
        if (firstCharAt(rows, row) != first)
            return;
        const QString key = rows[size_t(row - 1)].CountryPrefix.toUpper();
        if (m_rows.try_emplace(key, int(row)).second)
            m_longest = std::max(m_longest, key.size());
    };

    // The walk for the calls that begin with `first`. Which rows it passes
    // depends on that character alone, not on the rest of the call.
    auto walk = [&](int first) {
        const int code = std::max(first, int('A'));
        long long start = static_cast<long long>(std::floor((double(code - 64) / 26.0) * double(n)));
        // Back to the start of the character's block, five rows at a time.
        do {
            if (firstCharAt(rows, start) != first)
                break;
            start -= 5;
            if (start < 1)
                start = 1;
        } while (start > 1);
        if (firstCharAt(rows, start) > first) {
            for (long long i = start; i >= 1; --i) {
                visit(i, first);
                if (firstCharAt(rows, i) < first)
                    break;
            }
        } else {
            for (long long i = std::max(start, 0LL); i <= n; ++i) {
                visit(i, first);
                if (firstCharAt(rows, i) > first)
                    break;
            }
        }
    };

    std::vector<bool> walked(0x10000, false);
    for (long long row = 1; row <= n; ++row) {
        const int first = firstCharAt(rows, row);
        if (first >= 0 && !walked[size_t(first)]) {
            walked[size_t(first)] = true;
            walk(first);
        }
    }
    for (long long row = 1; row <= n; ++row) {
        if (sameText(rows[size_t(row - 1)].CountryName, "USA")) {
            m_firstUsaRow = int(row);
            break;
        }
    }
    m_source = rows.data();
    m_count = rows.size();
    m_built = true;
}

int PrefixIndex::bestRow(QStringView call) const
{
    const qsizetype length = std::min(call.size(), m_longest);
    if (length == 0)
        return 0;
    QVarLengthArray<QChar, 32> upper(length);
    for (qsizetype i = 0; i < length; ++i)
        upper[i] = call[i].toUpper();
    for (qsizetype l = length; l > 0; --l) {
        const auto it = m_rows.find(QString::fromRawData(upper.constData(), l));
        if (it != m_rows.end())
            return it->second;
    }
    return 0;
}

QStringView lookupPart(QStringView call)
{
    const qsizetype slash = call.indexOf(u'/');
    if (slash >= 0) {
        const qsizetype after = call.size() - slash - 1;
        if (after > 1 && double(after) < double(call.size()) / 2.0)
            return call.right(after);
    }
    return call;
}

PrefixLookup lookupPrefix(const PrefixIndex &index, const std::vector<CountryRow> &rows, const QString &call)
{
    PrefixLookup out;
    const QStringView part = lookupPart(call);
    if (part.isEmpty())
        return out;
    int best = index.bestRow(part);
    QString name = best > 0 ? rows[size_t(best - 1)].CountryName : QString();
    const bool usaOrCanada = sameText(name, "USA") || sameText(name, "Canada");
    if (usaOrCanada)
        best = 0;
    if (best > 0) {
        out.outcome = PrefixLookup::Country;
        out.row = best;
        // A Guantanamo prefix on a call of 4 or of 6 and more characters is
        // a US station there, shown with the position of the USA.
        if (call.startsWith(QLatin1String("KG4"), Qt::CaseInsensitive) && (call.size() == 4 || call.size() > 5)) {
            name.clear();
            out.row = index.firstUsaRow();
        }
        if (sameText(name, "Alaska"))
            out.field = QStringLiteral("AK");
        else if (sameText(name, "Hawaii"))
            out.field = QStringLiteral("HI");
        else
            out.field = name;
    } else if (usaOrCanada) {
        out.outcome = PrefixLookup::UsaOrCanada;
    } else {
        out.outcome = PrefixLookup::NotFound;
        out.field = NotFoundText;
    }
    return out;
}

std::optional<DistanceBearing> distanceBearing(double ownLatitude, double ownLongitude, double latitude,
                                               double longitude)
{
    constexpr double degreesPerRadian = 57.29577951;
    constexpr double milesPerRadian = 3955.75791314991; // 69.041 miles a degree
    constexpr double pi = 3.14159265358979323846;
    constexpr double samePlace = 1e-7; // radians, well under a metre

    const double phi1 = ownLatitude / degreesPerRadian;
    const double phi2 = latitude / degreesPerRadian;
    const double dLambda = (ownLongitude - longitude) / degreesPerRadian;
    // Rounding may take a cosine a hair beyond 1; the arc cosine is taken
    // of the clamped value so that such targets still get their figures.
    const double cosD = std::clamp(std::sin(phi1) * std::sin(phi2) + std::cos(phi2) * std::cos(phi1) * std::cos(dLambda),
                                   -1.0, 1.0);
    const double arc = std::acos(cosD);
    if (!(arc > samePlace && arc < pi - samePlace))
        return std::nullopt; // the same place, its antipode, or no number
    const double cosHeading = (std::sin(phi2) - cosD * std::sin(phi1)) / (std::cos(phi1) * std::sin(arc));
    if (!std::isfinite(cosHeading))
        return std::nullopt;
    const double heading = std::acos(std::clamp(cosHeading, -1.0, 1.0)) * degreesPerRadian;
    DistanceBearing out;
    // Longitudes count positive to the west: a target to the east has the
    // smaller longitude and a heading up to 180.
    out.bearing = std::sin(dLambda) > 0 ? heading : 360.0 - heading;
    out.miles = arc * milesPerRadian;
    return out;
}

QString bearingCaption(double bearing)
{
    long long degrees = std::llround(bearing);
    if (degrees == 0)
        degrees = 360;
    return QString::number(degrees) + QLatin1Char(' ');
}

QString milesCaption(double miles)
{
    const long long whole = std::llround(miles);
    if (whole == 0)
        return QStringLiteral(" ");
    QString digits = QString::number(whole < 0 ? -whole : whole);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return (whole < 0 ? QStringLiteral("-") : QString()) + digits + QLatin1Char(' ');
}

} // namespace pal
