#pragma once
// Name completion in the county field and the state/province/country field:
// the text left of the caret plus the typed key is completed with the
// highest-numbered name of the table that begins with it, and the completed
// tail is selected.

#include "logwindow/entry_line.h"
#include "shell/tables.h"

#include <vector>

namespace pal {

// True when a county name fits (the field is completed).
bool completeCountyName(EntryText &field, int key, const std::vector<CountyRow> &rows);
// The row (0-based) of the country name used, or -1 when none fits (the
// field is left as it was).
int completeCountryName(EntryText &field, int key, const std::vector<CountryRow> &rows);

} // namespace pal
