#pragma once
// The CW engine: owns the text still to be sent (CwBuffer), the keying line
// and a keying thread that sends the text character by character with exact
// element timing, while the window thread stays free. The logging window
// reaches it through CwKeyerPort; code practice and the CW keyer settings use
// the engine's own calls below.
//
// What the operator sees: characters go out in order, each whole; Esc (an
// emptied buffer) stops after the character in progress; "!" commits the
// contact on the window thread when the keying reaches it, and keying waits
// for that commit before the next character; a new message replaces the
// buffer and goes out after the current character.
//
// Settings (speed, word space, ports, keying option, echo, repeat time, the
// messages) are read from KeyerSettings::cw and KeyerSettings::CwKeyingOption
// at the start of each drain and after each character; call settingsChanged()
// after editing them so a change counts from the next character.
//
// Timing: every element ends at an absolute deadline on the monotonic clock,
// counted from the start of its character (and a character that follows
// straight on from the end of the one before), so errors do not add up. The
// settings' timing method ("Timer", "Sleep", "Loop") is kept in its files but
// every choice uses this one method.
//
// A port that cannot be opened at the start of a drain abandons it: the beep
// and the "Invalid port." box once, the buffer emptied, no repeat. So does a
// line whose device goes in the middle of a message: the line closes itself
// at the failed change, and before the next character the keying thread has
// the window thread open it again; when that fails, the drain is abandoned
// and nothing more is keyed. A line closed on purpose (closeLine()) is not
// opened again until the next drain.
//
// Threads: every public call is for the window thread (the engine's thread).
// The key goes up on every way out: Esc, a failed line, closeLine(), the
// engine's destruction; the devices library also drops it on SIGINT, SIGTERM
// and SIGHUP. From the moment such a signal arrives the keying thread puts no
// element down and drops the rest of the text, whether or not the window
// thread has yet run its handler (the thread blocks these signals and sees
// them pending).

#include "platform/key_line.h"
#include "keying/keyer_ports.h"
#include "shell/keyer_settings.h"
#include "keying/keying_clock.h"
#include "keying/morse.h"
#include "platform/scheduler.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace pal {

class Dialogs;
class PortMap;
class WinKeyerLink;

class CwEngine : public QObject, public CwKeyerPort {
    Q_OBJECT
public:
    // `clock` is the keying thread's clock (the real monotonic one when null).
    CwEngine(KeyerSettings &keyer, KeyLineFactory &lines, const PortMap &ports, Scheduler &scheduler,
             Dialogs &dialogs, std::unique_ptr<KeyingClock> clock = nullptr, QObject *parent = nullptr);
    ~CwEngine() override;

    // The logging window in use (call field, commit, echo line); may be null.
    void setTarget(KeyerTarget *target) { m_target = target; }
    // "^": the county abbreviation (the county table's short name).
    void setCountyAbbreviator(CountyAbbreviator abbreviate) { m_abbreviate = std::move(abbreviate); }
    // The WinKeyer, for the WinKey option; may be null.
    void setWinKeyer(WinKeyerLink *winKeyer) { m_winKeyer = winKeyer; }
    // Runs before the CW line opens: closes the push-to-talk port, so that
    // only one of the two is open at a time.
    void setBeforeLineOpens(std::function<void()> fn) { m_beforeOpen = std::move(fn); }

    // --- CwKeyerPort (the logging window's keys) ---
    int cwKeyingOption() const override;
    void fKeyCw(int keyCode) override;
    void cwSpeedUp() override;
    void cwSpeedDown() override;
    QString cwSpeedText() const override;
    bool keyboardCwMode() const override { return m_keyboardCwMode; }
    void setKeyboardCwMode(bool on) override { m_keyboardCwMode = on; }
    bool cwRepeatOn() const override { return m_repeatOn; }
    void endCwRepeat() override;
    void appendToCwBuffer(QChar c) override;
    bool removeLastCwChar() override;
    void LoopThroughCWBuffer() override;
    void clearCwBuffer() override;
    bool cwSending() const override { return m_sending; }
    int wkVersion() const override;
    int wk_getstatus() override;
    void wkClearBuf() override;
    void wk_backspace() override;

    // --- for the CW keyer settings and code practice ---
    // The text still to be sent.
    QString cwBuffer() const;
    // Appends text, or replaces the buffer with it (what is being keyed
    // finishes its character first). Neither starts a drain.
    void appendText(const QString &text);
    void replaceText(const QString &text);
    // (Re)opens the serial keying line for the port number of the settings:
    // closes the line, and for a port above 0 opens it with the line up.
    // A failure shows "Invalid port." with its reason and returns it.
    Status CWSetup();
    // Puts the key up and closes the line (the voice keyer's port opens, the
    // WinKeyer opens, the program ends).
    void closeLine();
    bool lineOpen() const;
    // Re-reads speed, word space and keying option for the next character.
    void settingsChanged();

    // The repeat timer of F1 is pending.
    bool repeatPending() const { return m_repeatTimer != 0; }

signals:
    // A character has been keyed (or dropped); `remaining` is the buffer now.
    void characterSent(QChar c, const QString &remaining);
    // The buffer has been drained and sending has stopped.
    void drainEnded();
    // "!" reached: the contact is committed now (before the target's commit).
    void commitRequested();
    // The speed text changed through the speed steps.
    void speedChanged(const QString &speed);
    // The keying port could not be opened (after its message); the settings
    // window may show itself so that the operator can correct it.
    void portInvalid();

private:
    class Worker;
    friend class Worker;

    void onCharacterKeyed(QChar c, const QString &remaining);
    void onWorkerIdle();
    void onCommitRequest();
    void onReopenRequest();
    void abandonDrain();
    void finishDrain();
    Status openLineForOption(int option);
    // The beep and the "Invalid port." box, with the reason as its details.
    void showInvalidPort(const Status &why);
    void onRepeatTimer();
    void onRepeatArm();
    void pushParams();

    KeyerSettings &m_keyer;
    KeyLineFactory &m_lines;
    const PortMap &m_ports;
    Scheduler &m_scheduler;
    Dialogs &m_dialogs;
    KeyerTarget *m_target = nullptr;
    WinKeyerLink *m_winKeyer = nullptr;
    CountyAbbreviator m_abbreviate;
    std::function<void()> m_beforeOpen;

    bool m_sending = false;        // CwSending
    bool m_keyboardCwMode = false; // KeyboardCwMode
    bool m_repeatOn = false;       // CwRepeatOn
    Scheduler::TimerId m_repeatTimer = 0;

    std::unique_ptr<Worker> m_worker;
};

} // namespace pal
