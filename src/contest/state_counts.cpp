/*
 * Scans the whole log once per call: one function marks the state rows worked in a mode, the other
 * counts contacts by the text of their state field.
 */
#include "contest/state_counts.h"

#include "contest/spc_table.h"
#include "shell/utf8_text.h"

namespace pal {

std::vector<bool> statesWorkedInMode(const std::vector<ContactRecord> &records, const QString &mode)
{
    std::vector<bool> worked(size_t(SpcCount + 1), false);
    for (const ContactRecord &rec : records) {
        if (sameTextUtf8(rec.utf8(LogField::Mode), mode)) {
            // A state text that finds no row gives 0 and is skipped, so entry 0 stays false.
            if (const int r = findSpcRow(rec.LogSpc()))
                worked[size_t(r)] = true;
        }
    }
    return worked;
}

int contactsWithSpc(const std::vector<ContactRecord> &records, const QString &code)
{
    int n = 0;
    for (const ContactRecord &r : records) {
        if (sameTextUtf8(r.utf8(LogField::Spc), code))
            ++n;
    }
    return n;
}

} // namespace pal
