#pragma once
// Counts of the log by state or province (the rows of the state table):
// the states worked in one mode, and the contacts with one state.

#include "shell/contact.h"

#include <QString>
#include <vector>

namespace pal {

// Indexed by state row (0 and 1 to SpcCount): true where a contact in
// `mode` (any letter case) was made with the state.
std::vector<bool> statesWorkedInMode(const std::vector<ContactRecord> &records, const QString &mode);
// The contacts whose state or province field is `code` (any letter case).
int contactsWithSpc(const std::vector<ContactRecord> &records, const QString &code);

} // namespace pal
