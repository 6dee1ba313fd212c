/*
 * Plays a function key's wave file on the message player with push-to-talk held on a serial line,
 * the parallel port or both, and plays named navigation prompts on a second player that keys
 * nothing. A message key stops any message, keys push-to-talk through keyPtt, which opens the
 * lines on demand, then plays. The player's finished or failed signal puts push-to-talk up and,
 * for an F1 repeat, arms the scheduler to press F1 again. Failures reach the operator through
 * tellOnce, which stays silent for a reason already told until a message plays to its end.
 */
#include "keying/voice_keyer.h"

#include "platform/devices.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/port_failure.h"
#include "platform/port_map.h"
#include "shell/valuecodec.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace pal {

namespace {
// Key codes 112 to 120 select WaveFiles entries 0 to 8; F1 alone can start a repeat.
constexpr int KeyF1 = 112;
constexpr int KeyF9 = 120;

const QString WaveTitle = QStringLiteral("Phone Wave Selections");

// A number field as the settings hold it ("2", "&H378"); nothing when it is
// not a number.
std::optional<double> fieldNumber(const QString &text)
{
    const QString t = text.trimmed();
    // A text starting with &H goes to PortMap::parseAddress, whose negative result means no
    // number; any other text goes to parseNumber.
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        const int v = PortMap::parseAddress(t);
        return v < 0 ? std::nullopt : std::optional<double>(v);
    }
    return parseNumber(t);
}

int portNumber(const QString &text)
{
    const auto v = fieldNumber(text);
    // Only 1 to 32767 counts as a port, rounded: "2.6" gives 3, while "0", "-1", "40000" and a
    // non-number all give 0, which means no serial push-to-talk.
    return v && *v > 0 && *v < 32768 ? int(std::lround(*v)) : 0;
}
} // namespace

VoiceKeyer::VoiceKeyer(KeyerSettings &keyer, std::unique_ptr<AudioPlayer> messages,
                       std::unique_ptr<AudioPlayer> prompts, KeyLineFactory &lines, const PortMap &ports,
                       Scheduler &scheduler, Dialogs &dialogs, QString workDir, QObject *parent)
    : QObject(parent),
      m_keyer(keyer),
      m_messages(std::move(messages)),
      m_prompts(std::move(prompts)),
      m_lines(lines),
      m_ports(ports),
      m_scheduler(scheduler),
      m_dialogs(dialogs),
      m_workDir(std::move(workDir))
{
    attachPlayers();
}

VoiceKeyer::VoiceKeyer(KeyerSettings &keyer, Devices &devices, KeyLineFactory &lines, const PortMap &ports,
                       Dialogs &dialogs, QString workDir, QObject *parent)
    : VoiceKeyer(keyer, nullptr, nullptr, lines, ports, devices.scheduler(), dialogs, std::move(workDir), parent)
{
    m_messages = devices.makeAudioPlayer();
    m_prompts = devices.makeAudioPlayer();
    // The delegated constructor ran attachPlayers while both players were null, so it connected
    // nothing; this second call makes the only connections.
    attachPlayers();
}

void VoiceKeyer::attachPlayers()
{
    if (m_messages) {
        connect(m_messages.get(), &AudioPlayer::finished, this, [this] {
            m_toldReason.clear(); // a message played: the next failure is told again
            onMessageEnded();
        });
        connect(m_messages.get(), &AudioPlayer::failed, this, [this](const Status &why) {
            releasePtt();
            tellNotPlayed(m_playing, why);
            // A failed message still lets a running F1 repeat come round; tellOnce keeps the same
            // failure from being told at each round.
            if (m_repeatOn)
                armRepeat();
        });
    }
    if (m_prompts) {
        connect(m_prompts.get(), &AudioPlayer::finished, this, &VoiceKeyer::onPromptEnded);
        connect(m_prompts.get(), &AudioPlayer::failed, this, &VoiceKeyer::onPromptEnded);
    }
}

void VoiceKeyer::onPromptEnded()
{
    // The follow-up is cleared before BlindKeyPhone runs, so a second end cannot play it again.
    if (!m_promptAfter.isEmpty()) {
        const QString name = m_promptAfter;
        m_promptAfter.clear();
        BlindKeyPhone(name);
    }
    // Called after the follow-up starts, tellPromptEnded waits while it plays and runs the
    // callback only when no prompt is left.
    tellPromptEnded();
}

void VoiceKeyer::tellPromptEnded()
{
    if (promptPlaying() || !m_promptEnded)
        return;
    // The callback is taken out before it runs, so it runs once and may register a new one through
    // whenPromptEnds.
    const std::function<void()> fn = std::exchange(m_promptEnded, nullptr);
    fn();
}

bool VoiceKeyer::promptPlaying() const { return m_prompts && m_prompts->playing(); }

void VoiceKeyer::whenPromptEnds(std::function<void()> fn) { m_promptEnded = std::move(fn); }

VoiceKeyer::~VoiceKeyer()
{
    // The timer is cancelled so the scheduler cannot call fKeyPhone on a destroyed keyer;
    // closePttPort then puts push-to-talk up and closes both lines.
    if (m_repeatTimer)
        m_scheduler.cancel(m_repeatTimer);
    if (m_messages)
        m_messages->stop();
    closePttPort();
}

QString VoiceKeyer::messagePath(int keyCode) const
{
    if (keyCode < KeyF1 || keyCode > KeyF9)
        return {};
    // F3 (114) reads WaveFiles[2]; surrounding spaces are dropped, so a blank entry gives an empty
    // path.
    return m_keyer.phone.WaveFiles[size_t(keyCode - KeyF1)].trimmed();
}

void VoiceKeyer::fKeyPhone(int keyCode)
{
    if (keyCode < KeyF1 || keyCode > KeyF9 || !m_messages)
        return;
    // A message still playing stops here.
    m_messages->stop();
    const PhoneSettingsRecord &s = m_keyer.phone;
    // Only F1 turns repeating on, and only for a pause above 0; other keys leave the flag as it
    // is.
    if (keyCode == KeyF1) {
        const auto pause = fieldNumber(s.RepeatSeconds);
        if (pause && *pause > 0)
            m_repeatOn = true;
    }
    const QString path = messagePath(keyCode);
    if (path.isEmpty()) {
        releasePtt();
        return;
    }
    // An unplayable file is told before the transmitter is keyed; a repeat
    // of it ends.
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        releasePtt();
        m_repeatOn = false;
        tellOnce(QStringLiteral("The wave file %1 cannot be played: it is missing or cannot be read.")
                     .arg(QDir::toNativeSeparators(path)),
                 QString());
        return;
    }
    // Without the push-to-talk it was set for, nothing goes on the air.
    if (!keyPtt())
        return;
    const Status played = m_messages->play(path);
    if (!played.ok()) {
        releasePtt();
        m_repeatOn = false;
        tellNotPlayed(path, played);
        return;
    }
    // m_playing is set only after a successful start, so the failed signal names the file that
    // really played.
    m_playing = path;
}

void VoiceKeyer::tellNotPlayed(const QString &path, const Status &why)
{
    tellOnce(QStringLiteral("The wave file %1 did not play.").arg(QDir::toNativeSeparators(path)), why.message());
}

void VoiceKeyer::tellOnce(const QString &text, const QString &reason)
{
    // The reason, when there is one, is the key, so two files failing for the same reason are told
    // once: an F1 repeat whose device is gone shows its box at the first round only, until a
    // message ends normally and clears m_toldReason.
    const QString key = reason.isEmpty() ? text : reason;
    if (key == m_toldReason)
        return;
    m_toldReason = key;
    qWarning("Voice keyer: %s", qPrintable(key));
    m_dialogs.message(text, WaveTitle, Dialogs::Buttons::Ok, Dialogs::Icon::Warning, reason);
}

bool VoiceKeyer::keyPtt()
{
    const PhoneSettingsRecord &s = m_keyer.phone;
    bool any = false;
    // The serial line is used whenever the port field is 1 to 32767, whatever PttLine says;
    // PttLine 2 keys RTS there and adds the parallel port.
    if (portNumber(s.PttPort) > 0) {
        // A line that is missing or has closed itself is opened again; OpenPttPort has already
        // told why it could not.
        if ((!m_serialLine || !m_serialLine->isOpen()) && !OpenPttPort().ok()) {
            releasePtt();
            return false;
        }
        // The line chosen for this message (DTR, else RTS).
        const KeyLineKind want = s.PttLine == 1 ? KeyLineKind::SerialDtr : KeyLineKind::SerialRts;
        // A change of PttLine between DTR and RTS since the line opened reopens it as the new
        // kind.
        if (m_serialLine->kind() != want && !OpenPttPort().ok()) {
            releasePtt();
            return false;
        }
        // A line that refuses (its device went) has closed itself: the
        // next message key opens it again, or says why it cannot.
        if (!m_serialLine->setDown(true).ok()) {
            releasePtt();
            return false;
        }
        any = true;
    }
    if (s.PttLine == 2) {
        // openParallelLine reports nothing itself, so its failure is shown here.
        if (const Status opened = openParallelLine(); !opened.ok()) {
            releasePtt();
            showInvalidPort(opened);
            return false;
        }
        if (!m_parallelLine->setDown(true).ok()) {
            releasePtt();
            return false;
        }
        any = true;
    }
    // With no push-to-talk configured the result is still true, and the message plays with
    // m_pttDown left false.
    if (any)
        m_pttDown = true;
    return true;
}

void VoiceKeyer::releasePtt()
{
    // Only open lines are touched; m_pttDown drops in every case.
    if (m_serialLine && m_serialLine->isOpen())
        m_serialLine->setDown(false);
    if (m_parallelLine && m_parallelLine->isOpen())
        m_parallelLine->setDown(false);
    m_pttDown = false;
}

void VoiceKeyer::onMessageEnded()
{
    releasePtt();
    if (m_repeatOn)
        armRepeat();
}

void VoiceKeyer::armRepeat()
{
    if (m_repeatTimer)
        m_scheduler.cancel(m_repeatTimer);
    m_repeatTimer = 0;
    const std::optional<int> ms = repeatIntervalMs(m_keyer.phone.RepeatSeconds);
    // A pause of 0 never comes round.
    if (!ms || *ms <= 0)
        return;
    m_repeatTimer = m_scheduler.after(*ms, [this] {
        m_repeatTimer = 0;
        fKeyPhone(KeyF1);
    });
}

bool VoiceKeyer::voicePlaying() const { return m_messages && m_messages->playing(); }

void VoiceKeyer::stopVoice()
{
    if (m_messages)
        m_messages->stop();
    releasePtt();
}

void VoiceKeyer::endPhoneRepeat()
{
    // A message playing now keeps playing; only the next round is prevented.
    m_repeatOn = false;
    if (m_repeatTimer)
        m_scheduler.cancel(m_repeatTimer);
    m_repeatTimer = 0;
}

Status VoiceKeyer::openSerialLine()
{
    const PhoneSettingsRecord &s = m_keyer.phone;
    const int port = portNumber(s.PttPort);
    const KeyLineKind kind = s.PttLine == 1 ? KeyLineKind::SerialDtr : KeyLineKind::SerialRts;
    const QString device = m_ports.serialDevice(port);
    // A new line is made at each call; a failed open leaves m_serialLine null, which keyPtt takes
    // as closed.
    m_serialLine = m_lines.makeKeyLine(kind, device);
    if (!m_serialLine)
        return {StatusCode::NoSuchDevice, QStringLiteral("No keying line can be made for %1.").arg(device)};
    m_serialLine->setUse(QStringLiteral("push-to-talk line"));
    const Status st = m_serialLine->open();
    if (!st.ok())
        m_serialLine.reset();
    return st;
}

Status VoiceKeyer::openParallelLine()
{
    const QString device = m_ports.parallelDevice(m_keyer.phone.ParallelAddress);
    // An open line on the same device is kept, so repeated message keys do not reopen it.
    if (m_parallelLine && m_parallelLine->isOpen() && m_parallelLine->device() == device)
        return Status::success();
    if (PortMap::parseAddress(m_keyer.phone.ParallelAddress) < 0)
        return {StatusCode::InvalidArgument, QStringLiteral("The parallel port address \"%1\" is not a number.")
                                                 .arg(m_keyer.phone.ParallelAddress)};
    m_parallelLine = m_lines.makeKeyLine(KeyLineKind::Parallel, device);
    if (!m_parallelLine)
        return {StatusCode::NoSuchDevice, QStringLiteral("No keying line can be made for %1.").arg(device)};
    const Status st = m_parallelLine->open();
    if (!st.ok())
        m_parallelLine.reset();
    return st;
}

Status VoiceKeyer::OpenPttPort()
{
    if (portNumber(m_keyer.phone.PttPort) <= 0)
        return Status::success();
    if (m_beforeOpen)
        m_beforeOpen();
    // The old line is closed before a new one opens on what may be the same device.
    if (m_serialLine) {
        m_serialLine->close();
        m_serialLine.reset();
    }
    const Status st = openSerialLine();
    if (!st.ok())
        showInvalidPort(st);
    return st;
}

void VoiceKeyer::showInvalidPort(const Status &why)
{
    // When refusedForTheEnd accepts the failure, no beep, box or portInvalid signal follows.
    if (refusedForTheEnd("Push-to-talk port", why))
        return;
    m_dialogs.beep();
    tellPortFailure(m_dialogs, "Push-to-talk port", why,
                    QStringLiteral("The port you have selected for Phone keying is invalid.  Please select another or "
                                   "enter 0 for none."),
                    QStringLiteral("Invalid port."));
    emit portInvalid();
}

void VoiceKeyer::closePttPort()
{
    releasePtt();
    if (m_serialLine)
        m_serialLine->close();
    m_serialLine.reset();
    if (m_parallelLine)
        m_parallelLine->close();
    m_parallelLine.reset();
}

void VoiceKeyer::BlindKeyPhone(const QString &name)
{
    if (!m_prompts)
        return;
    // Each prompt cuts short the one before; a missing file is silent.
    m_prompts->stop();
    const QString path = resolveFile(m_workDir, name.trimmed() + QStringLiteral(".wav"));
    m_prompts->play(path);
    // A prompt that cut short the one waited for and does not play itself
    // ends the wait, once this call is over.
    if (m_promptEnded && !m_prompts->playing())
        QMetaObject::invokeMethod(this, &VoiceKeyer::tellPromptEnded, Qt::QueuedConnection);
}

void VoiceKeyer::speakNavigationLevel(int level)
{
    // A follow-up still waiting from an earlier level is dropped.
    m_promptAfter.clear();
    switch (level) {
    case 0: BlindKeyPhone(QStringLiteral("NavDis")); break;
    case 1:
        // "Call" follows when "NavEn" has ended (or failed to play).
        BlindKeyPhone(QStringLiteral("NavEn"));
        // When NavEn is not playing, Call plays at once, since no prompt end would come to play
        // it.
        if (m_prompts && m_prompts->playing())
            m_promptAfter = QStringLiteral("Call");
        else
            BlindKeyPhone(QStringLiteral("Call"));
        break;
    case 2: BlindKeyPhone(QStringLiteral("NavEn")); break;
    default: break;
    }
}

} // namespace pal
