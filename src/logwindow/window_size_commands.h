#pragma once
// The logging window's size settings, kept for the next start: "&Form Size"
// and "&Taskbar".

namespace pal {

class Session;

// "&Form Size": asks for the share of the screen the window covers (30 to
// 100 %, rounded half to even) and stores it; a restart applies it.
void askFormSize(Session &session);
// "&Taskbar": at 100 % toggles the taskbar option and returns true, so the
// window is laid out over the new area; otherwise says why not.
bool toggleTaskbarOption(Session &session);

} // namespace pal
