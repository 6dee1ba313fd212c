// The in-state window's country lookup while a call is typed, and the
// heading and distance captions beside the entry line.

#include "logwindow/log_window_core.h"

#include "shell/session.h"

namespace pal {

void LogWindowCore::LookupPrefix()
{
    // The out-of-state window works Kestmark stations only and looks nothing up.
    if (!inState())
        return;
    const std::vector<CountryRow> &rows = session.countries.rows;
    const PrefixIndex &index = session.prefixIndex();

    EntryOperation op(m_entry);
    const PrefixLookup found = lookupPrefix(index, rows, text(EntryField::txtCall));
    switch (found.outcome) {
    case PrefixLookup::Empty:
        break;
    case PrefixLookup::Country:
        // The field's change handler runs first; the country row's figures
        // then replace what it showed for "AK" or "HI".
        setText(EntryField::txtCntry, found.field);
        if (found.row > 0) {
            const CountryRow &row = rows[size_t(found.row - 1)];
            view.Label19 = row.CountryContinent;
            ShowDistanceBearing(row.CountryLatitude, row.CountryLongitude);
        } else {
            // A Guantanamo call of a US station, and no USA row to place it.
            view.Label19.clear();
            view.Label22.clear();
            view.Label23.clear();
        }
        selectAll(EntryField::txtCntry);
        break;
    case PrefixLookup::UsaOrCanada:
        // The operator types the state or province. A "Not Found" left from
        // an earlier key ("VO" before "VO1") is no entry of the operator's
        // and would block the province fill and the commit.
        if (text(EntryField::txtCntry).compare(NotFoundText, Qt::CaseInsensitive) == 0)
            setText(EntryField::txtCntry, QString());
        view.Label22.clear();
        view.Label23.clear();
        view.Label19 = QStringLiteral("NA");
        selectAll(EntryField::txtCntry);
        break;
    case PrefixLookup::NotFound:
        setText(EntryField::txtCntry, NotFoundText);
        view.Label19.clear();
        view.Label22.clear();
        view.Label23.clear();
        selectAll(EntryField::txtCntry);
        break;
    }
    if (text(EntryField::txtCntry).compare(NotFoundText, Qt::CaseInsensitive) == 0) {
        view.Label19.clear();
        view.Label22.clear();
        view.Label23.clear();
    }
    changed(EntryCaptions);
}

void LogWindowCore::ShowDistanceBearing(double latitude, double longitude)
{
    const StationRecord &own = session.station();
    const auto figures = distanceBearing(own.OwnLatitude, own.OwnLongitude, latitude, longitude);
    view.Label22 = figures ? bearingCaption(figures->bearing) : QString();
    view.Label23 = figures ? milesCaption(figures->miles) : QString();
    changed(EntryCaptions);
}

void LogWindowCore::showStateChecked()
{
    if (view.Label19.isEmpty()) {
        view.Label19 = QStringLiteral("NA");
        changed(EntryCaptions);
    }
}

} // namespace pal
