// Placeholders for the prefix lookup, the distance and bearing, and the rover
// relogging, which the entry line and the commit call. Each does
// the least the entry line needs until the real one takes its place.

#include "logwindow/log_window_core.h"

namespace pal {

void LogWindowCore::LookupPrefix() {}
void LogWindowCore::ShowDistanceBearing(double, double) {}
void LogWindowCore::RelogRoverCounties() {}

} // namespace pal
