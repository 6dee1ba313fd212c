#pragma once
// The real logging windows for tests: made for either kind of station, and
// keys typed into whichever control has the focus.

#include "fixture.h"
#include "logwindow/ui/infrm.h"
#include "logwindow/ui/outfrm.h"

#include <QApplication>
#include <QtTest>
#include <memory>

namespace pal::test {

inline std::unique_ptr<LogWindowBase> makeLoggingWindow(Session &session, bool inState, LogWindowServices *services)
{
    if (inState)
        return std::make_unique<Infrm>(session, services);
    return std::make_unique<Outfrm>(session, services);
}

// Each key goes to the control that has the focus when it is typed; "\r" is
// Enter, "\x1b" Esc, "\b" Backspace.
inline void typeKeys(const QString &keys)
{
    for (QChar k : keys) {
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        if (k == QLatin1Char('\r'))
            QTest::keyClick(w, Qt::Key_Return);
        else if (k == QLatin1Char('\x1b'))
            QTest::keyClick(w, Qt::Key_Escape);
        else if (k == QLatin1Char('\b'))
            QTest::keyClick(w, Qt::Key_Backspace);
        else
            QTest::keyClick(w, k.toLatin1());
    }
}

} // namespace pal::test
