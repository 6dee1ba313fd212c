#pragma once
// The two kinds of station in the contest: outside Kestmark the station works
// Kestmark counties only; inside it also scores states, provinces and DX
// countries.

namespace pal {

enum class StationKind { OutOfState, InState };
// The logging window comes in the same two kinds.
using LogWindowVariant = StationKind;

} // namespace pal
