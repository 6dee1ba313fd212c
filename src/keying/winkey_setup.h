#pragma once
// The WinKeyer window's logic (" WinKey Setup"): its setting fields, Open,
// Close, Test, Stop and Done, WK.txt, and the sending of the CW buffer to the
// keyer (WKTransmit). The window is a view over this object; it lives for
// the whole run.

#include "shell/keyer_settings.h"
#include "keying/winkey_settings.h"
#include "keying/winkeyer_link.h"
#include "keying/winkeyer.h"

#include <QObject>
#include <functional>

namespace pal {

class Dialogs;

class WinKeySetup : public QObject, public WinKeyerLink {
    Q_OBJECT
public:
    enum class Field { ComPort, Wpm, Weight, LeadIn, Tail, Ratio };

    // Pin 5 configuration and keyer mode values, in the window's order.
    static constexpr quint8 PinValues[4] = {5, 6, 4, 8};
    static constexpr quint8 ModeValues[4] = {16, 0, 32, 48};

    // `settings`: the keying option in effect (the CW speed goes to the keyer
    // only on the WinKey option).
    WinKeySetup(WinKeyer &keyer, const KeyerSettings &settings, Dialogs &dialogs, QString userDataDir,
                QObject *parent = nullptr);

    // The station's own call, for Test.
    std::function<QString()> ownCall;
    // Empties the CW engine's buffer (Stop).
    std::function<void()> clearCwBuffer;
    // Closes the CW keying port and the voice keyer's push-to-talk port
    // before the keyer opens.
    std::function<void()> closeOtherPorts;

    // --- the window's fields ---
    QString text(Field f) const;
    void setText(Field f, const QString &text); // as typed (no field rule)
    quint8 WKComPort = 0;
    quint8 WKPinConfig = 6;
    quint8 WKKeyerMode = 0;
    QString openStatus = QStringLiteral("Closed");
    QString versionText = QStringLiteral("Version #");

    // Form load: WK.txt, then the CW speed into the WPM field.
    void load(const QString &cwSpeed);
    // Leaving a setting field: corrects its text and sends a valid value.
    void leaveField(Field f);
    // The option buttons; pushes the settings while the keyer is open.
    void selectPin(quint8 value);
    void selectMode(quint8 value);

    // Open: the answer comes later (openFinished).
    void open();
    void close();
    void test();
    void stop();
    // Done: writes WK.txt; false (after telling the operator) when it could
    // not be written.
    bool done();
    // The window is unloaded: the keyer closes.
    void unload();

    // The CW text for the keyer: appended to what it still has to hand over
    // and sent, the keyer opened first when closed; transmitDone() when all
    // of it has been handed over or dropped.
    void transmit(const QString &text) override;
    void WKTransmit();
    bool transmitting() const { return m_transmitting; }
    // Text not yet handed to the keyer.
    const QString &pending() const { return m_pending; }
    // The keyer's status counting the text not yet handed over (NotOpen
    // while closed); emptying both; taking back the last character.
    int status() override;
    void clearBuffer() override;
    void backspace() override;
    void dropPending() override;
    void afterHandOver(std::function<void()> fn) override;
    int version() const override { return m_keyer.version(); }

    // The speed field of the CW keyer changed (a number within 5..99 goes
    // to an open keyer on the WinKey option).
    void cwSpeedChanged(const QString &speed);

    WinKeyer &keyer() { return m_keyer; }
    WkSettingsRecord record() const;

signals:
    void fieldsChanged();
    void openFinished(int status);
    void transmitDone();
    // Open, Close, Test and Stop move the focus to Done.
    void focusDone();

private:
    void onOpened(int status, int version, const Status &reason);
    void pushSettings();
    void pump();
    void endTransmit();
    void dropSend();

    WinKeyer &m_keyer;
    const KeyerSettings &m_settings;
    Dialogs &m_dialogs;
    QString m_userDataDir;
    QString m_fields[6] = {QStringLiteral("0"),  QStringLiteral("18"), QStringLiteral("50"),
                           QStringLiteral("0"),  QStringLiteral("0"),  QStringLiteral("50")};
    QString m_pending;
    std::function<void()> m_afterHandOver;
    bool m_opening = false;
    bool m_transmitting = false;
    bool m_sendAfterOpen = false;
    bool m_pumping = false;
};

} // namespace pal
