/*
 * FakeIcom keeps the radio's state in public fields that a test sets before the traffic and reads
 * afterwards. open() puts the terminal end into raw, non-blocking mode and attaches a read
 * notifier. From then on everything runs from the Qt event loop: readable() collects bytes and
 * cuts out frames, echoes each one and passes it to handle(), which answers through send().
 */
#pragma once
// A small CI-V radio on one end of a pseudo-terminal: it echoes what it hears
// (as the CI-V bus does), answers frequency (03) and mode (04) reads, takes
// frequency (05) and mode (06) settings with FB, and refuses anything else
// with FA. Frequencies are five BCD bytes, least significant first.

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace pal::test {

class FakeIcom : public QObject {
public:
    quint8 address = 0x64;
    qint64 frequencyHz = 14025000;
    quint8 mode = 0x03;   // CW
    quint8 filter = 0x01;
    bool echo = true;
    // Counts only frames addressed to this radio that are at least six bytes long.
    int framesHeard = 0;

    ~FakeIcom() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool open(const QString &path)
    {
        // O_NONBLOCK lets readable() drain the descriptor in a loop until read returns nothing,
        // without stalling the event loop.
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            return false;
        termios t{};
        tcgetattr(m_fd, &t);
        // Raw mode keeps the line discipline from translating or echoing binary bytes such as FD.
        cfmakeraw(&t);
        tcsetattr(m_fd, TCSANOW, &t);
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &FakeIcom::readable);
        return true;
    }

private:
    void readable()
    {
        char buf[256];
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                break;
            m_in.append(buf, n);
        }
        for (;;) {
            // Bytes before the FE FE preamble are dropped. With no preamble the whole buffer goes,
            // and with no FD yet the partial frame is kept from the preamble on.
            const qsizetype begin = m_in.indexOf("\xFE\xFE");
            if (begin < 0) {
                m_in.clear();
                return;
            }
            const qsizetype end = m_in.indexOf('\xFD', begin);
            if (end < 0) {
                m_in.remove(0, begin);
                return;
            }
            // For example, with FE FE at index 2 and FD at 7, the frame is bytes 2 to 7 and only
            // what follows stays buffered.
            const QByteArray frame = m_in.mid(begin, end - begin + 1);
            m_in.remove(0, end + 1);
            // Echoing before handle() puts the echo ahead of the reply, as the shared bus would.
            if (echo)
                send(frame);
            handle(frame);
        }
    }

    void handle(const QByteArray &frame)
    {
        // The frame layout is FE FE, to, from, command, data, FD, so a frame shorter than six
        // bytes holds no command.
        if (frame.size() < 6 || quint8(frame[2]) != address)
            return;
        ++framesHeard;
        const quint8 from = quint8(frame[3]);
        const quint8 command = quint8(frame[4]);
        // The data lies between the command and FD; an 11-byte frame gives 5 data bytes.
        const QByteArray data = frame.mid(5, frame.size() - 6);
        QByteArray head;
        // The reply swaps the address pair, going back to the sender from this radio.
        head.append(char(0xFE)).append(char(0xFE)).append(char(from)).append(char(address));
        auto ok = [&](bool good) { send(head + char(good ? 0xFB : 0xFA) + char(0xFD)); };
        switch (command) {
        case 0x03: {
            QByteArray bcd;
            qint64 f = frequencyHz;
            for (int i = 0; i < 5; ++i) {
                // Two decimal digits go into each byte, lowest first: 14025000 gives 00 50 02 14
                // 00.
                const int lo = int(f % 10);
                f /= 10;
                const int hi = int(f % 10);
                f /= 10;
                bcd.append(char(hi << 4 | lo));
            }
            send(head + char(0x03) + bcd + char(0xFD));
            break;
        }
        case 0x04:
            send(head + char(0x04) + char(mode) + char(filter) + char(0xFD));
            break;
        case 0x05: {
            qint64 f = 0, scale = 1;
            for (char c : data) {
                // Each byte adds its two digits times the scale, which grows by 100 per byte, so
                // 00 50 02 14 00 decodes back to 14025000.
                f += scale * ((quint8(c) & 0x0F) + 10 * (quint8(c) >> 4));
                scale *= 100;
            }
            frequencyHz = f;
            ok(true);
            break;
        }
        case 0x06:
            // A mode byte and an optional filter byte are taken, and even empty data is
            // acknowledged with FB.
            if (!data.isEmpty())
                mode = quint8(data[0]);
            if (data.size() > 1)
                filter = quint8(data[1]);
            ok(true);
            break;
        default:
            ok(false);
        }
    }

    void send(const QByteArray &bytes)
    {
        if (::write(m_fd, bytes.constData(), size_t(bytes.size())) < 0)
            return;
    }

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_in;
};

} // namespace pal::test
