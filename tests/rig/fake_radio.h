#pragma once
// A radio on the master side of a pseudo-terminal of its own, for tests
// through the real serial path: the program opens `portPath()`; the radio
// reads what it sends, notes each command with the time it arrived, and
// answers a Kenwood-style frequency and mode poll. No relay process sits in
// between, so arrival times are the program's own pacing.

#include "support/raw_pty.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QString>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace pal::test {

class FakeKenwoodRadio {
public:
    struct Command {
        qint64 at; // ms on the radio's clock
        QByteArray text;
    };

    explicit FakeKenwoodRadio(const QElapsedTimer &clock) : m_clock(clock)
    {
        m_fd = openRawPty(m_portPath);
        if (m_fd < 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readSome(); });
    }
    ~FakeKenwoodRadio()
    {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }
    // The device the program opens.
    QString portPath() const { return m_portPath; }

    qint64 frequencyHz = 7030000;
    int modeDigit = 1;
    std::vector<Command> commands;

    // Commands that set something (not the polls "FA;" and "MD;").
    std::vector<Command> setCommands() const
    {
        std::vector<Command> out;
        for (const Command &c : commands)
            if (c.text != "FA;" && c.text != "MD;")
                out.push_back(c);
        return out;
    }
    int pollsSince(qint64 at) const
    {
        int n = 0;
        for (const Command &c : commands)
            if (c.at >= at && (c.text == "FA;" || c.text == "MD;"))
                ++n;
        return n;
    }

private:
    void readSome()
    {
        char buf[512];
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                break;
            m_buffer.append(buf, n);
        }
        qsizetype end;
        while ((end = m_buffer.indexOf(';')) >= 0) {
            const QByteArray cmd = m_buffer.left(end + 1);
            m_buffer.remove(0, end + 1);
            commands.push_back({m_clock.elapsed(), cmd});
            answer(cmd);
        }
    }
    void answer(const QByteArray &cmd)
    {
        QByteArray reply;
        if (cmd == "FA;")
            reply = "FA" + QByteArray::number(frequencyHz).rightJustified(11, '0') + ';';
        else if (cmd == "MD;")
            reply = "MD" + QByteArray::number(modeDigit) + ';';
        else if (cmd.startsWith("FA") && cmd.size() == 14)
            frequencyHz = cmd.mid(2, 11).toLongLong();
        else if (cmd.startsWith("MD") && cmd.size() == 4)
            modeDigit = cmd.at(2) - '0';
        if (!reply.isEmpty())
            (void)::write(m_fd, reply.constData(), size_t(reply.size()));
    }

    const QElapsedTimer &m_clock;
    int m_fd = -1;
    QString m_portPath;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_buffer;
};

} // namespace pal::test
