#pragma once
// Keeps the warnings the program writes to standard error while it lives, so
// that a test can see what the operator would find there.

#include <QStringList>
#include <QtGlobal>

namespace pal::test {

class WarningLog {
public:
    WarningLog();
    ~WarningLog();
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    // The warnings so far, oldest first; taking them empties the log.
    QStringList take();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);
    QtMessageHandler m_previous;
};

} // namespace pal::test
