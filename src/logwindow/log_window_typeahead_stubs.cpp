// Placeholders for the prefix lookup and the distance and bearing, which the
// entry line calls. Each does the least the entry line needs until the real
// one takes its place.

#include "logwindow/log_window_core.h"

namespace pal {

void LogWindowCore::LookupPrefix() {}
void LogWindowCore::ShowDistanceBearing(double, double) {}

} // namespace pal
