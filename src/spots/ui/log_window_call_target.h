#pragma once
// A picked spot's call goes into the call field of a logging window core,
// as code sets it: the field gets the focus and the call as its whole text,
// so the window's own handling of a changed call runs.

#include "logwindow/log_window_core.h"
#include "spots/spot_display.h"

namespace pal {

class LogWindowCallTarget : public SpottedCallTarget {
public:
    explicit LogWindowCallTarget(LogWindowCore &core) : m_core(core) {}
    void focusCallField() override { m_core.moveFocus(EntryField::txtCall); }
    void takeSpottedCall(const QString &call) override
    {
        m_core.moveFocus(EntryField::txtCall);
        m_core.setText(EntryField::txtCall, call);
    }

private:
    LogWindowCore &m_core;
};

} // namespace pal
