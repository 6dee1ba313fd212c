// An independent check of our set-frequency and set-mode bytes: Hamlib's
// client backends for radios of the same families (rigctl) are run against a
// pseudo-terminal whose other side answers their probes like the radio and
// records what they send for 14.025 MHz and CW. Where Hamlib speaks the same
// protocol as our radio type, its commands hold our bytes.

#include "peers.h"
#include "rig/rig_commands.h"
#include "support/raw_pty.h"

#include <QSocketNotifier>
#include <QtTest>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <termios.h>
#include <unistd.h>

using namespace pal;
using namespace pal::rig;
using namespace pal::test;

namespace {

enum class Family { Kenwood, Newcat, CiV, Yaesu, Orion, FrontPanel };

// The radio side of a pseudo-terminal: answers a backend's probes so that it
// goes on to its commands, and keeps every byte it was sent.
class ProbeAnswerer {
public:
    ProbeAnswerer(Family family, int replyLength) : m_family(family), m_replyLength(replyLength)
    {
        m_fd = openRawPty(path);
        if (m_fd < 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readSome(); });
    }
    ~ProbeAnswerer()
    {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    QString path;
    QByteArray received;

private:
    void send(const QByteArray &b) { (void)::write(m_fd, b.constData(), size_t(b.size())); }

    void readSome()
    {
        char buf[512];
        ssize_t n;
        while ((n = ::read(m_fd, buf, sizeof buf)) > 0) {
            received.append(buf, n);
            m_pending.append(buf, n);
        }
        switch (m_family) {
        case Family::Kenwood:
            for (qsizetype end; (end = m_pending.indexOf(';')) >= 0;) {
                const QByteArray cmd = m_pending.left(end);
                m_pending.remove(0, end + 1);
                static const QHash<QByteArray, QByteArray> replies = {
                    {"ID", "ID017;"},      {"K2", "K20;"},       {"K3", "K30;"},    {"OM", "OM AP----------;"},
                    {"RVM", "RVM05.67;"},  {"RVD", "RVD02.01;"},  {"AI", "AI0;"},    {"FA", "FA00007030000;"},
                    {"FB", "FB00007030000;"}, {"MD", "MD1;"},     {"FR", "FR0;"},    {"FT", "FT0;"},
                    {"DT", "DT0;"},        {"BW", "BW0050;"},    {"PS", "PS1;"},
                    {"IF", "IF00007030000     -000000 0001000001 ;"}};
                if (replies.contains(cmd))
                    send(replies.value(cmd));
            }
            break;
        case Family::Newcat:
            for (qsizetype end; (end = m_pending.indexOf(';')) >= 0;) {
                const QByteArray cmd = m_pending.left(end);
                m_pending.remove(0, end + 1);
                static const QHash<QByteArray, QByteArray> replies = {
                    {"ID", "ID0101;"}, {"FA", "FA07030000;"}, {"FB", "FB07030000;"}, {"VS", "VS0;"},
                    {"FT", "FT0;"},    {"MD0", "MD01;"},     {"AI", "AI0;"},        {"PS", "PS1;"},
                    {"IF", "IF001007030000+000000100000;"}};
                if (replies.contains(cmd))
                    send(replies.value(cmd));
            }
            break;
        case Family::CiV:
            for (qsizetype end; (end = m_pending.indexOf(char(0xFD))) >= 0;) {
                const QByteArray frame = m_pending.left(end + 1);
                m_pending.remove(0, end + 1);
                send(frame); // the bus returns every frame to its sender
                if (frame.size() < 6)
                    continue;
                const char to = frame[2], from = frame[3];
                const auto cmd = quint8(frame[4]);
                QByteArray reply = QByteArray("\xFE\xFE", 2) + from + to;
                if (cmd == 0x03)
                    reply += QByteArray::fromHex(m_replyLength == 4 ? "03 00 50 02 14" : "03 00 50 02 14 00");
                else if (cmd == 0x04)
                    reply += QByteArray::fromHex("04 03 01");
                else if (cmd == 0x25 || cmd == 0x26)
                    reply += char(0xFA); // not supported
                else
                    reply += char(0xFB); // done
                send(reply + char(0xFD));
            }
            break;
        case Family::Yaesu:
            while (m_pending.size() >= 5) {
                const auto opcode = quint8(m_pending[4]);
                m_pending.remove(0, 5);
                if (opcode == 0x10)
                    send(QByteArray(m_replyLength, '\0'));
                else if (opcode == 0xFA)
                    send(QByteArray(5, '\0'));
                else if (opcode == 0xBB)
                    send(QByteArray(2, '\0'));
            }
            break;
        case Family::FrontPanel:
            // Probes are "?" + letter + CR; the commands are binary and kept.
            while (m_pending.startsWith('?') && m_pending.size() >= 3) {
                if (m_pending[1] == 'A')
                    send(QByteArray::fromHex("41 00 6B 6C 00 0D"));
                m_pending.remove(0, 3);
            }
            m_pending.clear();
            break;
        case Family::Orion:
            for (qsizetype end; (end = m_pending.indexOf('\r')) >= 0;) {
                const QByteArray cmd = m_pending.left(end);
                m_pending.remove(0, end + 1);
                if (cmd == "?AF")
                    send("@AF7030000\r");
                else if (cmd == "?BF")
                    send("@BF7030000\r");
                else if (cmd == "?KV")
                    send("@KVAAA\r");
                else if (cmd == "?RMM")
                    send("@RMM0\r");
                else if (cmd == "?RMF")
                    send("@RMF2400\r");
            }
            break;
        }
    }

    Family m_family;
    int m_replyLength;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_pending;
};

struct Case {
    const char *name;
    const char *model;   // Hamlib model number
    Family family;
    int replyLength;     // CI-V frequency bytes, Yaesu status length
    const char *rigType; // our radio type
    const char *freqPoll;
    const char *modePoll;
    bool setsMode;       // the backend is asked for CW too
};

const Case Cases[] = {
    {"FT-817 / Yaesu", "1020", Family::Yaesu, 0, "Yaesu", "00 00 00 00 03", "", true},
    {"FT-890 / Yaesu 890", "1015", Family::Yaesu, 18, "Yaesu 890", "00 00 00 02 10", "", true},
    {"FT-1000D / Yaesu 1000 D", "1003", Family::Yaesu, 16, "Yaesu 1000 D", "00 00 00 02 10", "", true},
    {"FT-920 / Yaesu 920", "1014", Family::Yaesu, 28, "Yaesu 920", "00 00 00 02 10", "", true},
    {"K3 / Elecraft", "2029", Family::Kenwood, 0, "Elecraft", "FA;", "MD;", true},
    {"Omni VI Plus / Ten Tec Omni VI", "3051", Family::CiV, 5, "Ten Tec Omni VI", "FE FE 04 E0 03 FD",
     "FE FE 04 E0 04 FD", true},
    {"IC-756PROII / Icom", "3047", Family::CiV, 5, "Icom", "FE FE 64 E0 03 FD", "FE FE 64 E0 04 FD", false},
    {"IC-735 / Icom 735", "3019", Family::CiV, 4, "Icom 735", "FE FE 04 E0 03 FD", "FE FE 04 E0 04 FD", false},
    // The front-panel rule (Hz as four bytes, most significant first):
    // 14.025 MHz is 2A 41 00 D6 01 28 0D.
    {"Omni VII / Ten Tec Fnt Pnl", "16011", Family::FrontPanel, 0, "Ten Tec Fnt Pnl", "3F 41 0D", "3F 4D 0D", false},
    {"FTDX-9000 / Yaesu FTdx9000", "1030", Family::Newcat, 0, "Yaesu FTdx9000", "FA;", "MD0;", true},
    {"TT-565 / Ten Tec Orion", "16008", Family::Orion, 0, "Ten Tec Orion", "?AF", "?RMM", false},
};

} // namespace

class TestRigHamlibCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PAL_REQUIRE_PEERS("rigctl");
        // Every backend at once, each on its own pseudo-terminal.
        QElapsedTimer clock;
        clock.start();
        std::vector<std::unique_ptr<QProcess>> procs;
        for (const Case &c : Cases) {
            m_radios.push_back(std::make_unique<ProbeAnswerer>(c.family, c.replyLength));
            QVERIFY(!m_radios.back()->path.isEmpty());
            // A second for each reply, one try: the answerers run on this
            // event loop beside eleven backends, which a loaded machine may
            // hold back for a few hundred milliseconds.
            QStringList args{"-m", c.model, "-r", m_radios.back()->path, "-s", "4800", "-C", "timeout=1000,retry=0",
                             "F", "14025000"};
            if (c.setsMode)
                args << "M" << "CW" << "0";
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QStringLiteral("rigctl"), args);
            QVERIFY2(p->waitForStarted(10000), qPrintable(p->errorString()));
            procs.push_back(std::move(p));
        }
        auto allDone = [&] {
            for (const auto &p : procs)
                if (p->state() != QProcess::NotRunning)
                    return false;
            return true;
        };
        // The answerers live on this event loop: it runs while the backends
        // work.
        if (!QTest::qWaitFor(allDone, 60000))
            qWarning("not every backend ended within 60 s");
        for (std::size_t i = 0; i < procs.size(); ++i) {
            auto &p = procs[i];
            if (p->state() != QProcess::NotRunning) {
                m_ends.push_back(QStringLiteral("rigctl did not end within 60 s"));
                p->kill();
                p->waitForFinished(5000);
            } else if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
                m_ends.push_back(QStringLiteral("rigctl ended with exit status %1").arg(p->exitCode()));
            } else {
                m_ends.push_back(QStringLiteral("rigctl ended normally"));
            }
            m_ends.back() += QStringLiteral(", saying: ") + QString::fromLocal8Bit(p->readAll()).trimmed();
        }
        qInfo("Hamlib backends done in %lld ms", clock.elapsed());
    }

    void sameBytes_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(Cases)); ++i)
            QTest::newRow(Cases[i].name) << i;
    }
    void sameBytes()
    {
        QFETCH(int, index);
        const Case &c = Cases[index];
        const QByteArray &hamlib = m_radios[size_t(index)]->received;
        // What the backend did, for a failure below.
        qInfo("%s", qPrintable(m_ends[size_t(index)]));
        const CommandContext ctx{c.rigType, c.freqPoll, c.modePoll, 10};
        const QByteArray ours = *FrequencyCommand(ctx, 14.025f);
        const QByteArray oursMode = *ModeCommand(ctx, QStringLiteral("CW"));
        qInfo("Hamlib sent %s", hamlib.toHex(' ').constData());

        if (QByteArrayView(c.rigType) == "Icom 735") {
            // Hamlib gives the IC-735 four BCD bytes (8 digits of Hz); this
            // radio type takes the ten-digit field of every CI-V type.
            QVERIFY(hamlib.contains(QByteArray::fromHex("FE FE 04 E0 05 00 50 02 14 FD")));
            QCOMPARE(ours, QByteArray::fromHex("FE FE 04 E0 05 00 50 02 14 00 FD"));
            return;
        }
        if (QByteArrayView(c.rigType) == "Ten Tec Orion") {
            // Hamlib sets the Orion's frequency in Hz; this radio type sends
            // it in MHz text.
            QVERIFY(hamlib.contains("*AF14025000\r"));
            QCOMPARE(ours, QByteArray("*AF14.025\r"));
            return;
        }
        if (QByteArrayView(c.rigType) == "Yaesu FTdx9000") {
            // Hamlib pads the FTDX-9000's frequency to nine digits; this
            // radio type sends eight. The mode command is the same.
            QVERIFY(hamlib.contains("FA014025000;"));
            QCOMPARE(ours, QByteArray("FA14025000;"));
            QVERIFY(hamlib.contains(oursMode));
            return;
        }
        QVERIFY2(hamlib.contains(ours), ours.toHex(' ').constData());
        if (c.setsMode)
            QVERIFY2(hamlib.contains(oursMode), oursMode.toHex(' ').constData());
    }

private:
    std::vector<std::unique_ptr<ProbeAnswerer>> m_radios;
    std::vector<QString> m_ends; // how each backend's run ended
};

QTEST_GUILESS_MAIN(TestRigHamlibCommands)
#include "tst_rig_hamlib_commands.moc"
