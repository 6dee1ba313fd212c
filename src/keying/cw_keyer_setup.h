#pragma once
// The CW keyer settings window's logic ("CW String Selections"): the fields
// live in the session's keyer settings, so the engine reads each change at
// once; Done keeps them in CW.txt and the timing method and loop count in the
// settings store. The window is a thin view over this object.

#include "shell/keyer_settings.h"

#include <QObject>
#include <functional>

namespace pal {

class CwEngine;
class Dialogs;
class Registry;
class WinKeySetup;

class CwKeyerSetup : public QObject {
    Q_OBJECT
public:
    // The settings store values.
    static inline const QString SelectionKey = QStringLiteral("UserCWSelection");
    static inline const QString LoopOffsetKey = QStringLiteral("UserCWLoopOffset");

    CwKeyerSetup(KeyerSettings &keyer, Registry &registry, Dialogs &dialogs, QString workDir,
                 QObject *parent = nullptr);

    // The engine (port, speed steps, Test) and the WinKeyer window's logic;
    // either may be missing.
    void setEngine(CwEngine *engine);
    void setWinKey(WinKeySetup *winKey);
    // Measures the loop timing (replaced in tests).
    std::function<double()> calibrate;

    // The window's load: loop count and timing method from the settings
    // store (the "Loop" method calibrates when no count is stored).
    void load();

    CwSettingsRecord &record() { return m_keyer.cw; }
    int keyingOption() const { return m_keyer.CwKeyingOption; }
    void setKeyingOption(int option);
    // "Configure Winkey" shows once the WinKey option has been chosen.
    bool configureWinkeyVisible() const { return m_configureWinkey; }

    QString timing() const { return m_timing; }
    void setTiming(const QString &method);
    bool loopControlsEnabled() const { return m_timing == QLatin1String("Loop"); }
    double loopCount() const { return m_loopCount; }
    QString loopText() const { return m_loopText; }
    // Typed into the loop field: a number becomes the count.
    void setLoopText(const QString &text);
    void loopFaster();
    void loopSlower();

    // The fields' rules on change and on leaving.
    void setMessage(int index, const QString &text);
    void leavePort();
    void setSpeed(const QString &text);
    void leaveSpeed();
    void speedUp();
    void speedDown();
    void setWordSpace(const QString &text);
    void leaveWordSpace();
    void wordSpaceMore();
    void wordSpaceLess();
    void setEcho(bool on);
    void setRepeat(const QString &text) { m_keyer.cw.RepeatSeconds = text; }
    void leaveRepeat();
    void setParallelAddress(const QString &text);

    // "&Test": the F9 message; testSendingChanged() brackets the sending.
    void test();
    // "Done": CW.txt and the settings store; false (after telling the
    // operator) when something could not be written.
    bool done();

signals:
    // Fields changed by a rule or a button (the window shows them again).
    void fieldsChanged();
    // The WinKey option was chosen: the WinKeyer window is to exist.
    void winKeyChosen();
    // "Sending!" shows while the Test message goes out.
    void testSendingChanged(bool sending);

private:
    void speedChangedTo(const QString &speed);
    void endTest();
    void settingsChanged();

    KeyerSettings &m_keyer;
    Registry &m_registry;
    Dialogs &m_dialogs;
    QString m_workDir;
    CwEngine *m_engine = nullptr;
    WinKeySetup *m_winKey = nullptr;
    QString m_timing = QStringLiteral("Timer");
    double m_loopCount = 0;
    QString m_loopText = QStringLiteral("0");
    bool m_configureWinkey = false;
    bool m_testSending = false;
};

} // namespace pal
