#pragma once
// The voice navigation window "Voice Navigation Settings": the level of the
// spoken field names (Off, Call Only, All Data Fields). Choosing an option
// speaks it; Done keeps the level in the station settings.

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace pal {

class Session;
class VoiceKeyer;

class BlindFrm : public QDialog {
    Q_OBJECT
public:
    BlindFrm(Session &session, VoiceKeyer &voice, QWidget *parent = nullptr);

    // Selects the saved level's option (and so speaks it).
    void Form_Load();
    void Command1_Click();

    std::array<QRadioButton *, 3> Option{}; // Off, Call Only, All Data Fields
    QPushButton *Command1 = nullptr;        // Done
    QLabel *Label7 = nullptr;

private:
    Session &m_session;
    VoiceKeyer &m_voice;
};

} // namespace pal
