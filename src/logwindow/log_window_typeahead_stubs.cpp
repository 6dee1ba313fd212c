// Placeholders for the partial-call and previous-contact checks, the county
// and state/province/country field handlers, the prefix lookup and the rover
// relogging, which the entry line and the commit call. Each does the least
// the entry line needs until the real one takes its place.

#include "logwindow/log_window_core.h"

#include "shell/tables.h"

namespace pal {

void LogWindowCore::PartialDupCheck(int) {}
void LogWindowCore::DupCheck2() {}
void LogWindowCore::txtCntry_Change() {}
void LogWindowCore::txtSec_GotFocus() {}
void LogWindowCore::txtCntry_GotFocus() {}
void LogWindowCore::RelogRoverCounties() {}

// Enter commits; a letter handed over by the report-received field becomes the field's text.
void LogWindowCore::txtSec_KeyPress(int &KeyAscii)
{
    if (KeyAscii == 13) { KeyAscii = 0; Mains(); }
    else if (PendingKeyField == 3) { KeyAscii = PendingKey; KeyToUpper(KeyAscii); setText(EntryField::txtSec, QString(QChar(char16_t(KeyAscii)))); PendingKeyField = 0; KeyAscii = 0; }
}

void LogWindowCore::txtCntry_KeyPress(int &KeyAscii)
{
    if (KeyAscii == 13) { KeyAscii = 0; Mains(); }
    else if (PendingKeyField == 3) { setText(EntryField::txtCntry, QString(QChar(char16_t(KeyAscii)))); PendingKeyField = 0; KeyAscii = 0; }
}

} // namespace pal
