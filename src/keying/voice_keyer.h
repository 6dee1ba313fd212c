#pragma once
// The voice keyer: plays the wave file of F1 to F9 on the transmitter with
// push-to-talk on a serial line (RTS or DTR) and/or the parallel port, drops
// push-to-talk when playback ends, and repeats F1 after its pause until a key
// is pressed. It also plays the voice-navigation prompts, on a player of
// their own that never keys the transmitter.
//
// Settings are KeyerSettings::phone (wave2.txt), read at every key, so an
// edit in the voice keyer window counts at once.
//
// Push-to-talk always drops: when playback ends or fails, on stop (Esc), when
// a message key finds nothing to play, when the keyer is destroyed; real
// lines also go up on SIGINT/SIGTERM (the devices library's key-up guard).
// A message that does not play (a missing file, no sound output) is told
// with its reason, once for each reason until a message plays to its end.

#include "platform/key_line.h"
#include "keying/keyer_ports.h"
#include "platform/audio_player.h"
#include "platform/scheduler.h"
#include "shell/keyer_settings.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace pal {

class Devices;
class Dialogs;
class PortMap;

class VoiceKeyer : public QObject, public VoiceKeyerPort {
    Q_OBJECT
public:
    // `messages` plays the function-key messages, `prompts` the navigation
    // prompts (from `workDir`).
    VoiceKeyer(KeyerSettings &keyer, std::unique_ptr<AudioPlayer> messages, std::unique_ptr<AudioPlayer> prompts,
               KeyLineFactory &lines, const PortMap &ports, Scheduler &scheduler, Dialogs &dialogs,
               QString workDir, QObject *parent = nullptr);
    // The program's keyer: both players come from `devices`, messages first.
    VoiceKeyer(KeyerSettings &keyer, Devices &devices, KeyLineFactory &lines, const PortMap &ports,
               Dialogs &dialogs, QString workDir, QObject *parent = nullptr);
    ~VoiceKeyer() override;

    // Runs before the push-to-talk port opens: closes the CW keying line and
    // the WinKeyer, so that only one keying device is open at a time.
    void setBeforePttOpens(std::function<void()> fn) { m_beforeOpen = std::move(fn); }

    // --- VoiceKeyerPort ---
    void fKeyPhone(int keyCode) override;
    bool voicePlaying() const override;
    void stopVoice() override;
    bool phoneRepeatOn() const override { return m_repeatOn; }
    void endPhoneRepeat() override;
    void BlindKeyPhone(const QString &name) override;
    bool promptPlaying() const override;
    void whenPromptEnds(std::function<void()> fn) override;

    // Opens the serial push-to-talk port of the settings (closing the CW
    // line and the WinKeyer first). A port field of 0 or less does nothing.
    // A port that cannot be opened is reported at every try: the beep and
    // the "Invalid port." box with the reason as its details, then
    // portInvalid(). A message key that finds the port closed tries it, so a
    // bad port is told at every message key (and plays nothing, which arms
    // no F1 repeat). So is a parallel port that cannot be opened.
    Status OpenPttPort();
    // Puts push-to-talk up and closes its ports (the CW line or the WinKeyer
    // is about to open).
    void closePttPort();
    // Push-to-talk is keyed now.
    bool pttDown() const { return m_pttDown; }

    // The navigation prompts of the settings window: "NavDis" for Off,
    // "NavEn" then "Call" for Call Only, "NavEn" for All Data Fields.
    void speakNavigationLevel(int level);

    // The message player's file for a key (112 to 120), as the settings hold it.
    QString messagePath(int keyCode) const;

signals:
    // The push-to-talk port could not be opened (after its message).
    void portInvalid();

private:
    void attachPlayers();
    // Puts push-to-talk down on the lines the settings name; false when one
    // of them cannot be keyed (then all are up again; a port that could not
    // be opened has been told).
    bool keyPtt();
    void showInvalidPort(const Status &why);
    // A message that did not play: push-to-talk is up again by now; the
    // operator is told why, once for each reason until a message plays to
    // its end (an F1 repeat of the same failure says nothing more).
    void tellNotPlayed(const QString &path, const Status &why);
    void tellOnce(const QString &text, const QString &reason);
    void releasePtt();
    void onMessageEnded();
    void armRepeat();
    // A prompt ended or failed: the next one of a sequence plays, or those
    // waiting for the prompts to end are told.
    void onPromptEnded();
    void tellPromptEnded();
    Status openSerialLine();
    Status openParallelLine();

    KeyerSettings &m_keyer;
    std::unique_ptr<AudioPlayer> m_messages;
    std::unique_ptr<AudioPlayer> m_prompts;
    KeyLineFactory &m_lines;
    const PortMap &m_ports;
    Scheduler &m_scheduler;
    Dialogs &m_dialogs;
    QString m_workDir;
    std::function<void()> m_beforeOpen;

    std::unique_ptr<KeyLine> m_serialLine;
    std::unique_ptr<KeyLine> m_parallelLine;
    bool m_pttDown = false;
    bool m_repeatOn = false;
    Scheduler::TimerId m_repeatTimer = 0;
    QString m_playing;           // the message file playing, or last played
    QString m_toldReason;        // the reason last told for a message that did not play
    QString m_promptAfter;       // a prompt to play when the current one ends
    std::function<void()> m_promptEnded; // runs once no prompt plays
};

} // namespace pal
