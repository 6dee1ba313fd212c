#pragma once
// A Yaesu radio of the five-byte command family on the master side of a
// pseudo-terminal of its own: it reads five-byte commands and answers the
// status and frequency requests of its model, after a chosen delay and at
// the pace of a 4800 baud line if asked. Hamlib's backends for the same
// models read its answers (tst_rig_yaesu checks that), so its replies have
// the lengths and layouts of the real radios.
//
// Replies, by model (bytes counted from 1):
// - FT-817 ("Yaesu"): 00 00 00 00 03 gives four BCD bytes of the frequency
//   in 10 Hz units and the mode byte.
// - FT-890: 00 00 00 02 10 gives 19 bytes, the frequency in 10 Hz units at
//   bytes 3 to 5 and the mode at byte 8; 00 00 00 03 10 gives the two VFOs'
//   records of 9 bytes (frequency at bytes 2 to 4, mode at byte 7).
// - FT-990: 00 00 00 02 10 and 00 00 00 03 10 give two records of 16 bytes,
//   the frequency in 10 Hz units at bytes 2 to 4 of a record and the mode at
//   byte 8. The first record is the radio's frequency, the second the other
//   VFO's.
// - FT-1000D: as the FT-990, but 00 00 00 02 10 gives the first record only.
// - the status flags request (opcode FA) gives 5 bytes, the others nothing.

#include "support/raw_pty.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <memory>
#include <unistd.h>

namespace pal::test {

class FakeYaesuRadio {
public:
    enum class Model { FT817, FT890, FT990, FT1000D };

    explicit FakeYaesuRadio(Model model) : m_model(model)
    {
        m_fd = openRawPty(m_portPath);
        if (m_fd < 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readSome(); });
    }
    ~FakeYaesuRadio()
    {
        m_context.reset(); // no answer goes out after this
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }
    QString portPath() const { return m_portPath; }

    // The radio's frequency and mode (CW, else LSB), and the other VFO's.
    qint64 frequencyHz = 14025000;
    bool cw = true;
    qint64 otherHz = 7000000;
    bool otherCw = false;
    // How long after a request its answer begins, and whether it goes out
    // at 4800 baud (eleven bits a byte) rather than at once.
    int replyDelayMs = 0;
    bool pacedLikeTheWire = false;

    // Frequency and status requests answered so far.
    int requests = 0;

private:
    static QByteArray be24(qint64 v)
    {
        return QByteArray(1, char(v >> 16)) + char(v >> 8) + char(v);
    }
    static QByteArray bcd(qint64 v, int bytes)
    {
        QByteArray out(bytes, '\0');
        for (int i = bytes - 1; i >= 0; --i) {
            out[i] = char((v % 10) | ((v / 10 % 10) << 4));
            v /= 100;
        }
        return out;
    }
    static char modeCode(bool isCw) { return isCw ? 2 : 0; }

    // A record of `length` bytes: the frequency at byte `at`, the mode at
    // byte `modeAt` (counted from 1).
    static QByteArray record(int length, int at, int modeAt, qint64 hz, bool isCw)
    {
        QByteArray r(length, '\0');
        r.replace(at - 1, 3, be24(hz / 10));
        r[modeAt - 1] = modeCode(isCw);
        return r;
    }

    QByteArray answer(const QByteArray &cmd) const
    {
        const auto op = quint8(cmd[4]);
        const auto p4 = quint8(cmd[3]);
        if (op == 0xFA) {
            // The FT-890 flag that sends Hamlib to the status request
            // (00 00 00 02 10) rather than the VFO data.
            QByteArray flags(5, '\0');
            if (m_model == Model::FT890)
                flags[0] = 0x10;
            return flags;
        }
        switch (m_model) {
        case Model::FT817:
            if (op == 0x03)
                return bcd(frequencyHz / 10, 4) + modeCode(cw);
            if (op == 0xBB)
                return QByteArray(2, '\0');
            if (op == 0xE7 || op == 0xF7)
                return QByteArray(1, '\0');
            return {};
        case Model::FT890:
            if (op == 0x10 && p4 == 2)
                return record(19, 3, 8, frequencyHz, cw);
            if (op == 0x10 && p4 == 3)
                return record(9, 2, 7, frequencyHz, cw) + record(9, 2, 7, otherHz, otherCw);
            if (op == 0x10 && p4 == 1)
                return QByteArray(1, '\0');
            return {};
        case Model::FT990:
        case Model::FT1000D: {
            if (op != 0x10 || (p4 != 2 && p4 != 3))
                return {};
            const QByteArray first = record(16, 2, 8, frequencyHz, cw);
            if (m_model == Model::FT1000D && p4 == 2)
                return first;
            return first + record(16, 2, 8, otherHz, otherCw);
        }
        }
        return {};
    }

    void readSome()
    {
        char buf[256];
        ssize_t n;
        while ((n = ::read(m_fd, buf, sizeof buf)) > 0)
            m_pending.append(buf, n);
        while (m_pending.size() >= 5) {
            const QByteArray cmd = m_pending.left(5);
            m_pending.remove(0, 5);
            const QByteArray reply = answer(cmd);
            if (reply.isEmpty())
                continue;
            if (quint8(cmd[4]) != 0xFA)
                ++requests;
            QTimer::singleShot(replyDelayMs, m_context.get(), [this, reply] { send(reply); });
        }
    }

    void send(const QByteArray &bytes)
    {
        if (!pacedLikeTheWire) {
            (void)::write(m_fd, bytes.constData(), size_t(bytes.size()));
            return;
        }
        // 4800 baud, eleven bits a byte: about 4 bytes every 10 ms.
        (void)::write(m_fd, bytes.constData(), size_t(qMin<qsizetype>(4, bytes.size())));
        if (bytes.size() > 4)
            QTimer::singleShot(9, m_context.get(), [this, rest = bytes.mid(4)] { send(rest); });
    }

    Model m_model;
    int m_fd = -1;
    QString m_portPath;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    QByteArray m_pending;
};

} // namespace pal::test
