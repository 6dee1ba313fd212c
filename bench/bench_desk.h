#pragma once
// The logging window's services in the benchmarks: the contest desk the
// window works at, as the program gives it, and nothing else.

#include "contest/contest_desk.h"
#include "logwindow/log_window_services.h"

namespace pal::bench {

class DeskServices : public LogWindowServices {
public:
    DeskServices(Session &session, StationKind kind) : desk(session, kind) {}
    ContestDesk &contestDesk() override { return desk; }

    ContestDesk desk;
};

} // namespace pal::bench
