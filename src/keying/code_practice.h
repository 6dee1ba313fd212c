#pragma once
// Code practice on the air: random groups to send, and text or typed
// characters queued to the CW engine, which keys them on whatever keying
// option is set at the CW speed of the CW settings.

#include <QObject>
#include <QString>
#include <random>

namespace pal {

class CwEngine;

// The characters practice draws from: "A" to "Z", then "0" to "9", ".", ",",
// "?", "/", "-". Letters only are the first 26.
QString PracticeCharTable();

// The counts as the fields hold them: a text that is not a number becomes 10
// groups or 5 characters; a fraction is cut off; the counts are held to
// MaxGroups and MaxGroupLength so the text stays a size one can send.
int practiceGroupCount(const QString &field);
int practiceGroupLength(const QString &field);
constexpr int MaxGroups = 500;
constexpr int MaxGroupLength = 50;

// `groups` groups of `length` characters drawn uniformly, each group followed
// by one space.
QString generatePracticeGroups(int groups, int length, bool lettersOnly, std::mt19937 &random);

class CodePractice : public QObject {
    Q_OBJECT
public:
    explicit CodePractice(CwEngine &engine, QObject *parent = nullptr);
    ~CodePractice() override;

    // Generate: new groups from the counts, seeded from the clock.
    QString generate(const QString &groupsField, const QString &lengthField, bool lettersOnly);

    // Send: the whole text goes to the engine's queue (after anything still
    // being sent) and keying starts. Refused (false) while a text is sending.
    bool send(const QString &text);
    // Stop: nothing more is sent; the character being keyed finishes.
    void stop();
    bool sending() const { return m_sending; }

    // Live typing: a character is sent (letters upper-cased); Backspace takes
    // back the last character not sent yet.
    void typeKey(QChar c);
    void backspace();

    void faster();
    void slower();
    QString speedText() const;

    // The window may close: stops the sending, and refuses once while the
    // engine is still keying a character.
    bool mayClose();

signals:
    // A character has gone out; the sent text grows by it.
    void characterSent(QChar c);
    // The text has been sent, or sending stopped.
    void sendingChanged(bool sending);
    void speedChanged(const QString &speed);

private:
    void startKeying();

    CwEngine &m_engine;
    bool m_sending = false;
};

} // namespace pal
