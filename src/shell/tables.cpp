/*
 * Loads the three reference tables from their text files through ValueReader, and provides the
 * county lookup and two key filters. Each loader reads the whole file first and then walks it
 * value by value. It stops at the first malformed row with a TableResult that names the file and
 * the line where that row began. The country file is searched for in three folders; the state and
 * county files come from the working folder.
 */
#include "shell/tables.h"

#include "platform/files.h"
#include "shell/folders.h"
#include "shell/valuecodec.h"

#include <QFileInfo>

namespace pal {

namespace {
TableResult fail(const QString &path, int line, const QString &why)
{
    return {false, QStringLiteral("%1, line %2: %3").arg(path).arg(line).arg(why)};
}

bool readFile(const QString &path, QByteArray &data, TableResult &result)
{
    QString err;
    if (readWholeFile(path, data, &err))
        return true;
    result = {false, QStringLiteral("%1: %2").arg(path, err)};
    return false;
}
} // namespace

QString CountryTable::locate(const Folders &folders)
{
    const QString name = QStringLiteral("arrlpre2.txt");
    // The first folder in this order that holds the file, in any letter case, wins; an empty
    // folder name is skipped.
    for (const QString &dir : {folders.SharedDir, folders.UserDataDir, folders.WorkDir}) {
        if (!dir.isEmpty() && fileExistsNoCase(dir, name))
            return resolveFile(dir, name);
    }
    return QString();
}

TableResult CountryTable::LoadCountryTable(const Folders &folders)
{
    // A second load replaces the rows of the first.
    rows.clear();
    const QString path = locate(folders);
    if (path.isEmpty())
        return {};
    QByteArray data;
    TableResult result;
    if (!readFile(path, data, result))
        return result;
    ValueReader in(std::move(data));
    while (!in.atEnd()) {
        const int line = in.line();
        // The limit is checked before a row is read, so a file of exactly 10000 rows loads, and
        // any data beyond that fails.
        if (CountryCount() >= MaxRows)
            return fail(path, line, QStringLiteral("more than %1 rows").arg(MaxRows));
        CountryRow r;
        auto prefix = in.next();
        auto name = in.next();
        auto continent = in.next();
        // Each row is eight values: prefix, name, continent, longitude, latitude and three that
        // are read past and not kept. A failure returns with the rows before it already in the
        // table.
        if (!prefix || !name || !continent)
            return fail(path, line, QStringLiteral("the row is cut short"));
        const auto lon = in.nextNumber();
        const auto lat = in.nextNumber();
        if (!lon || !lat)
            return fail(path, line, QStringLiteral("a longitude or latitude is not a number"));
        if (!in.skip() || !in.skip() || !in.skip())
            return fail(path, line, QStringLiteral("the row is cut short"));
        r.CountryPrefix = *prefix;
        r.CountryName = *name;
        r.CountryContinent = *continent;
        r.CountryLongitude = float(*lon);
        r.CountryLatitude = float(*lat);
        rows.push_back(std::move(r));
    }
    return {};
}

TableResult StateTable::LoadStateTable(const QString &workDir)
{
    const QString path = resolveFile(workDir, QStringLiteral("states.txt"));
    QByteArray data;
    TableResult result;
    if (!readFile(path, data, result))
        return result;
    ValueReader in(std::move(data));
    // Rows collect here and replace the table only after all 50 are read, so a failed load keeps
    // the earlier table; data after the 50th row is not read.
    std::vector<StateRow> loaded;
    for (int i = 0; i < Rows; ++i) {
        const int line = in.line();
        auto code = in.next();
        if (!code)
            return fail(path, line, QStringLiteral("fewer than %1 states").arg(Rows));
        // Latitude comes before longitude here, the other way round from the country file.
        const auto lat = in.nextNumber();
        const auto lon = in.nextNumber();
        if (!lat || !lon)
            return fail(path, line, QStringLiteral("a latitude or longitude is not a number"));
        loaded.push_back({*code, float(*lat), float(*lon)});
    }
    rows = std::move(loaded);
    return {};
}

TableResult CountyTable::LoadCountyTable(const QString &workDir, const QString &partyState)
{
    // Emptied first, so a failed load leaves only the rows kept before the failing one.
    rows.clear();
    const QString path = resolveFile(workDir, QStringLiteral("county2.txt"));
    QByteArray data;
    TableResult result;
    if (!readFile(path, data, result))
        return result;
    ValueReader in(std::move(data));
    while (!in.atEnd()) {
        const int line = in.line();
        auto first = in.next();
        auto abbrev = in.next();
        if (!first || !abbrev)
            return fail(path, line, QStringLiteral("the row is cut short"));
        // The first value is the two-letter state followed by the county name: with partyState KM,
        // "KMNorth" keeps the name "North". Rows of other states are skipped but must still be
        // complete.
        if (first->left(2) == partyState && first->size() >= 2) {
            // The limit counts only the party state's rows.
            if (CountyCount() >= MaxRows)
                return fail(path, line, QStringLiteral("more than %1 counties").arg(MaxRows));
            rows.push_back({first->mid(2), *abbrev});
        }
    }
    return {};
}

QString CountyTable::LookupCountyName(const QString &abbrev) const
{
    // The query is upper-cased but the stored abbreviation is not, so only an abbreviation stored
    // in capitals can match; the first match wins.
    const QString key = abbrev.toUpper();
    for (const CountyRow &r : rows) {
        if (r.CountyAbbrev == key)
            return r.CountyName;
    }
    return QString();
}

void KeyToUpper(int &keyAscii)
{
    // ASCII 97 to 122 are the letters a to z, and taking away 32 gives the capital; every other
    // code passes unchanged.
    if (keyAscii != 9 && keyAscii >= 97 && keyAscii <= 122)
        keyAscii -= 32;
}

void KeyToDigits(int &keyAscii)
{
    // Backspace (8) and the digits 0 to 9 (48 to 57) pass; any other key becomes 0 and is dropped.
    if (keyAscii == 8)
        return;
    if (keyAscii >= 48 && keyAscii <= 57)
        return;
    keyAscii = 0;
}

} // namespace pal
