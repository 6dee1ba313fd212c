#pragma once
// The help texts the spot source window puts into its receive log when the
// operator chooses a source.

#include <QString>

namespace pal {

// The help for a source list entry ("None", "TNC", "Telnet", "AGW Packet
// Engine", any case); empty for no entry. Every paragraph or line is
// followed by a blank line (two CR LF).
QString spotSourceHelp(const QString &entry);

} // namespace pal
