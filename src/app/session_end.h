#pragma once
// A desktop session's end that asks the program to quit: at a logout the
// session manager tells the program to die, and Qt turns that into a quit
// of the application, which would close the logging window as the
// operator's own close does, and which CW being sent refuses. The program
// would then outlive the session and be cut off with its display. While
// the logging window is open, such a request to quit ends the program as a
// stop signal ends it instead (stop_close.h: nothing waits for the
// operator, CW being sent does not hold the close up). The program itself
// never asks to quit while that window is open (its own ends leave the
// event loop), so every such request comes from outside.

#include <QObject>

#include <functional>

namespace pal {

class SessionEnd : public QObject {
    Q_OBJECT
public:
    // `windowOpen` tells whether the logging window is open; `stop` begins
    // the stop's close. Watches the application's events.
    SessionEnd(std::function<bool()> windowOpen, std::function<void()> stop, QObject *parent = nullptr);
    ~SessionEnd() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool()> m_windowOpen;
    std::function<void()> m_stop;
};

} // namespace pal
