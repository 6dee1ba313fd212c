#pragma once
// The test's side of the modem-line emulation (preload/modem_lines.cpp,
// loaded into the test program with LD_PRELOAD by the test setup): switches
// it on and reads a pseudo-terminal's emulated DTR and RTS lines back.

#include "support/peer_required.h"

#include <QFileInfo>
#include <QStringList>
#include <QtTest>

#include <dlfcn.h>
#include <sys/ioctl.h>

namespace pal::test {

class ModemLines {
public:
    ModemLines()
    {
        m_emulate = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "pal_modem_lines_emulate"));
        m_forget = reinterpret_cast<void (*)(const char *)>(dlsym(RTLD_DEFAULT, "pal_modem_lines_forget"));
        m_state = reinterpret_cast<int (*)(const char *)>(dlsym(RTLD_DEFAULT, "pal_modem_lines_state"));
        m_log = reinterpret_cast<int (*)(const char *, char *, int)>(dlsym(RTLD_DEFAULT, "pal_modem_lines_log"));
        m_events =
            reinterpret_cast<int (*)(const char *, char *, int)>(dlsym(RTLD_DEFAULT, "pal_modem_lines_events"));
        m_holdOutput =
            reinterpret_cast<void (*)(const char *, int, int)>(dlsym(RTLD_DEFAULT, "pal_modem_lines_hold_output"));
        m_queued = reinterpret_cast<int (*)(const char *)>(dlsym(RTLD_DEFAULT, "pal_modem_lines_queued"));
        m_failReads =
            reinterpret_cast<void (*)(const char *, int)>(dlsym(RTLD_DEFAULT, "pal_modem_lines_fail_reads"));
        m_copyTo = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "pal_modem_lines_copy_to"));
        if (loaded())
            m_emulate(1);
    }
    ~ModemLines()
    {
        if (loaded())
            m_emulate(0);
    }
    ModemLines(const ModemLines &) = delete;
    ModemLines &operator=(const ModemLines &) = delete;

    bool loaded() const
    {
        return m_emulate && m_forget && m_state && m_log && m_events && m_holdOutput && m_queued && m_failReads
               && m_copyTo;
    }

    // As the device is before a port opens it: no record, no log.
    void forget(const QString &device) { m_forget(key(device).constData()); }
    // -1 while nothing has set the device's lines.
    int state(const QString &device) const { return m_state(key(device).constData()); }
    bool rts(const QString &device) const { return state(device) >= 0 && (state(device) & TIOCM_RTS); }
    bool dtr(const QString &device) const { return state(device) >= 0 && (state(device) & TIOCM_DTR); }
    // Every line set on the device, in order: "DTR 0", "RTS 1", ...
    QStringList log(const QString &device) const { return lines(m_log, device); }
    // What was done to the device's output and settings, in order: "drain"
    // (tcdrain), "flush output", "settings" (tcsetattr or TCSETS2), and
    // where the last close of a held device waited for its queue: "closing
    // wait on the window thread" or "closing wait on a worker".
    QStringList events(const QString &device) const { return lines(m_events, device); }

    // How a port holds its output up when its handshake is off.
    enum class Hold {
        None = 0,       // lets the output go; what is queued is dropped
        Uart = 1,       // a 16550: a flush empties the queue, the line status tells when it is out
        UsbAdapter = 2, // the kernel's USB serial layer: a flush leaves the queue, a drain waits on
    };
    // Holds the device's output up: what is written stays in a queue of
    // 1024 bytes (EAGAIN once full) that TIOCOUTQ counts, a drain waits for
    // it, and the last close of the device waits `closingWaitMs` for it.
    void holdOutput(const QString &device, Hold hold, int closingWaitMs = 0)
    {
        m_holdOutput(key(device).constData(), int(hold), closingWaitMs);
    }
    // The bytes the held device's queue holds.
    int queued(const QString &device) const { return m_queued(key(device).constData()); }
    // Reads of the device fail with EIO, as a vanished device's do, while
    // new opens of it work; or they work again.
    void failReads(const QString &device, bool on) { m_failReads(key(device).constData(), on ? 1 : 0); }
    // Copies every line change from now on to the descriptor `fd` (-1: no
    // more), one "device DTR 1" line each, so that the changes a child
    // process made can be read once it has ended (linesCopied).
    void copyTo(int fd) { m_copyTo(fd); }
    // Every change of `device`'s lines in such a copy, in order: "DTR 0",
    // "RTS 1", ...
    static QStringList changesCopied(const QByteArray &copy, const QString &device)
    {
        const QByteArray k = key(device) + ' ';
        QStringList changes;
        for (const QByteArray &line : copy.split('\n'))
            if (line.startsWith(k))
                changes << QString::fromLatin1(line.mid(k.size()));
        return changes;
    }
    // The last state of `device`'s lines in such a copy: "DTR 0" and
    // "RTS 1" lines, both, in that order; those that the copy never names
    // are left out.
    static QStringList linesCopied(const QByteArray &copy, const QString &device)
    {
        QString dtr, rts;
        for (const QString &change : changesCopied(copy, device))
            (change.startsWith(QLatin1String("DTR")) ? dtr : rts) = change;
        QStringList last;
        for (const QString &l : {dtr, rts})
            if (!l.isEmpty())
                last << l;
        return last;
    }

private:
    using Copier = int (*)(const char *, char *, int);
    static QStringList lines(Copier copy, const QString &device)
    {
        const QByteArray k = key(device);
        QByteArray text(copy(k.constData(), nullptr, 0) + 1, '\0');
        copy(k.constData(), text.data(), int(text.size()));
        text.chop(1);
        return QString::fromLatin1(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static QByteArray key(const QString &device)
    {
        const QString real = QFileInfo(device).canonicalFilePath();
        return QFile::encodeName(real.isEmpty() ? device : real);
    }

    void (*m_emulate)(int) = nullptr;
    void (*m_forget)(const char *) = nullptr;
    int (*m_state)(const char *) = nullptr;
    Copier m_log = nullptr;
    Copier m_events = nullptr;
    void (*m_holdOutput)(const char *, int, int) = nullptr;
    int (*m_queued)(const char *) = nullptr;
    void (*m_failReads)(const char *, int) = nullptr;
    void (*m_copyTo)(int) = nullptr;
};

// The emulation is loaded by the test setup (ctest); run by hand without it,
// the test skips, and under CI it fails.
#define PAL_REQUIRE_MODEM_LINES(lines)                                                                               \
    PAL_REQUIRE_PEER((lines).loaded() ? QString() : QStringLiteral("the modem-line emulation is not loaded (LD_PRELOAD)"))

} // namespace pal::test
