/*
 * Plays the keyer end of a serial line for tests. fromHost() splits the host's bytes into
 * commands, which command() acts on, and text, which is queued in m_buffer. startNext() keys one
 * entry at a time, echoes it, and sets a scheduler timer for its length; status() sends a status
 * byte when busy or XOFF changes. WinKeyerSerialPort feeds its writes to the keyer and delivers
 * the keyer's replies after a line delay, and WinKeyerDevices makes such ports.
 */
#include "support/fake_winkeyer.h"

#include <QStringList>

namespace pal::test {

FakeWinKeyer::FakeWinKeyer(Scheduler &scheduler, std::function<void(const QByteArray &)> toHost)
    : m_scheduler(scheduler), m_toHost(std::move(toHost))
{
}

FakeWinKeyer::~FakeWinKeyer()
{
    // The pending timer's callback captures `this`, so it is cancelled before the keyer goes away.
    if (m_timer)
        m_scheduler.cancel(m_timer);
}

// Counts parameter bytes after the command byte, and for admin after the sub-command too; unlisted
// commands take one.
int FakeWinKeyer::paramCount(quint8 cmd, quint8 sub) const
{
    switch (cmd) {
    case 0x00:
        return sub == 0x04 ? 1 : 0; // admin: the echo test has a byte
    case 0x04:
    case 0x1B: return 2;
    case 0x05: return 3;
    case 0x07:
    case 0x08:
    case 0x0A:
    case 0x13:
    case 0x15:
    case 0x1E:
    case 0x1F: return 0;
    case 0x0F: return 15;
    default: return 1;
    }
}

void FakeWinKeyer::fromHost(const QByteArray &bytes)
{
    received += bytes;
    for (char ch : bytes) {
        const quint8 b = quint8(ch);
        // Once a command has started, every byte is taken as one of its parameters, whatever its
        // value, until it is complete.
        if (!m_cmd.isEmpty()) {
            m_cmd.append(char(b));
        } else if (b < 0x20) {
            m_cmd.append(char(b));
        } else {
            // Text outside a command is queued only while the host is open and the keyer answers;
            // otherwise it is dropped, though `received` still has it.
            if (hostOpen && answers) {
                m_buffer << QString(QChar(char16_t(b)));
                if (!m_busy)
                    startNext();
                status();
            }
            continue;
        }
        const quint8 cmd = quint8(m_cmd[0]);
        // Admin commands need their sub-command before their length is known.
        if (cmd == 0x00 && m_cmd.size() < 2)
            continue;
        // Example: 0x04 0x05 0x0A needs 1 + 0 + 2 = 3 bytes and sets lead 5 and tail 10; admin
        // 0x00 0x04 0x41 needs 1 + 1 + 1 = 3.
        const int need = 1 + (cmd == 0x00 ? 1 : 0) + paramCount(cmd, cmd == 0x00 ? quint8(m_cmd[1]) : 0);
        if (m_cmd.size() < need)
            continue;
        command(cmd);
        m_cmd.clear();
    }
}

void FakeWinKeyer::command(quint8 cmd)
{
    auto p = [this](int i) { return int(quint8(m_cmd[i])); };
    // Admin commands work whether or not the host is open; everything else is ignored until it is.
    if (cmd == 0x00) {
        switch (p(1)) {
        case 0x02:
            hostOpen = true;
            if (answers)
                m_toHost(QByteArray(1, char(version)));
            break;
        case 0x03: hostOpen = false; break;
        case 0x04:
            if (answers)
                m_toHost(QByteArray(1, char(p(2))));
            break;
        default: break;
        }
        return;
    }
    if (!hostOpen)
        return;
    switch (cmd) {
    case 0x02: wpm = p(1); break;
    case 0x03: weight = p(1); break;
    case 0x04: lead = p(1); tail = p(2); break;
    case 0x08:
        // This drops the last entry still waiting; one already being keyed has left the buffer.
        if (!m_buffer.isEmpty())
            m_buffer.removeLast();
        break;
    case 0x09: pinConfig = p(1); break;
    case 0x0A:
        ++clears;
        m_buffer.clear();
        if (m_timer)
            m_scheduler.cancel(m_timer);
        m_timer = 0;
        m_busy = false;
        // The status goes out only if clearing changed it, for example when the keyer was busy.
        if (answers)
            status();
        break;
    case 0x0E: mode = p(1); break;
    case 0x15:
        // The status is sent even when it is unchanged.
        if (answers)
            status(true);
        break;
    case 0x17: ratio = p(1); break;
    case 0x1B:
        if (answers) {
            // A pair is queued as a single entry such as "<AB>", so it is keyed and echoed as one.
            m_buffer << QStringLiteral("<%1%2>").arg(QChar(char16_t(p(1)))).arg(QChar(char16_t(p(2))));
            if (!m_busy)
                startNext();
            status();
        }
        break;
    default: break;
    }
}

int FakeWinKeyer::units(QChar c)
{
    // Near enough for pacing: a space is a word gap, a sign about ten units.
    return c == u' ' ? 4 : 10;
}

void FakeWinKeyer::startNext()
{
    if (m_buffer.isEmpty()) {
        m_busy = false;
        return;
    }
    m_busy = true;
    // Example: with wpm 0 the speed is taken as 20, so a unit is 60 ms; a letter takes 600 ms, a
    // pair 1200 ms and a space 240 ms.
    const QString next = m_buffer.takeFirst();
    keyed += next;
    // The echo: each letter of a merged pair.
    QByteArray echo;
    int u = 0;
    for (QChar c : next) {
        if (c == u'<' || c == u'>')
            continue;
        echo.append(char(c.unicode()));
        u += units(c);
    }
    m_toHost(echo);
    const int unitMs = 1200 / std::max(1, wpm ? wpm : 20);
    m_timer = m_scheduler.after(u * unitMs, [this] {
        // The timer has fired, so its id is cleared before startNext() may set a new one; the
        // status afterwards reports the keyer going idle when nothing is left.
        m_timer = 0;
        startNext();
        status();
    });
}

void FakeWinKeyer::status(bool asked)
{
    // Example: busy with 85 entries waiting and xoffAt 85 gives 0xC5. m_lastStatus starts at 0xC0,
    // so the idle status is not sent until something changes.
    const bool xoff = m_buffer.size() >= xoffAt;
    const quint8 s = quint8(0xC0 | (m_busy ? 0x04 : 0) | (xoff ? 0x01 : 0));
    // Status bytes go out when the status changes, and when asked for.
    if (!asked && s == m_lastStatus)
        return;
    m_lastStatus = s;
    m_toHost(QByteArray(1, char(s)));
}

WinKeyerSerialPort::WinKeyerSerialPort(Scheduler &scheduler)
    : keyer(scheduler, [this, &scheduler](const QByteArray &b) {
          // Each byte takes 11 bit times at 1200 baud on its way back.
          scheduler.after(int(b.size()) * ByteMs, [this, b, alive = m_alive] {
              // The shared flag drops replies that were still on the line when the port was
              // destroyed, and `opened` drops those that reach a closed port; a one-byte echo
              // arrives 9 ms after it was sent.
              if (*alive && opened)
                  receive(b);
          });
      })
{
}

qint64 WinKeyerSerialPort::write(const QByteArray &data)
{
    const qint64 n = FakeSerialPort::write(data);
    // The keyer sees only writes the port accepted, and never an empty one.
    if (n > 0)
        keyer.fromHost(data);
    return n;
}

std::unique_ptr<SerialPort> WinKeyerDevices::makeSerialPort()
{
    auto p = std::make_unique<WinKeyerSerialPort>(clock);
    // The statuses and setUp are applied before the port is handed out; it is listed in both
    // keyerPorts and serialPorts.
    p->openStatus = openStatus;
    p->lineStatus = lineStatus;
    if (setUp)
        setUp(p->keyer);
    keyerPorts.push_back(p.get());
    serialPorts.push_back(p.get());
    return p;
}

} // namespace pal::test
