#pragma once
// Cluster text as the spot sources deliver it: the spot test and the fixed
// columns of a spot line, the cutting of a byte stream into lines, the
// removal of Telnet negotiation, and the receive log's bounds and duplicate
// search. All pure: text in, values out.

#include <QByteArray>
#include <QString>

#include <optional>

namespace pal {

// The fields of a cluster spot line ("DX de SPOTTER:   14025.0  DXCALL ...").
// Columns count from 1: the frequency is characters 16-24 and the call 27-39,
// without white space around them; the record is everything after the first
// three characters without blanks around it.
struct ClusterSpot {
    QString kHz;    // frequency text in kHz, not checked
    QString call;   // spotted call
    QString record; // the line without "DX ", trimmed (line ends inside stay)
};

// The text without blanks at either end (line ends stay).
QString trimBlanks(const QString &text);

// True when the text starts with "DX" in any case.
bool isSpotText(const QString &text);

// The spot in a line, or nothing when the line does not start with "DX" or
// is too short to hold a record (fewer than 3 characters).
std::optional<ClusterSpot> parseClusterSpotLine(const QString &line);

// The value of a plain decimal number with an optional sign and decimal
// point, blanks around it allowed; always a point, whatever the locale.
// Nothing for anything else.
std::optional<double> numericValue(const QString &text);

// Cuts a byte stream into lines at CR or LF. A line split across two reads
// is joined; empty lines (the LF of a CR LF pair) are skipped. Each line is
// returned with a CR LF end so the receive log shows it on its own line.
//
// Text waiting for its end may be marked as shown (a prompt such as
// "login: " that the log already holds). Text that follows a shown prompt
// and begins with "DX" starts a line of its own: the prompt is handed out
// as a line first, so it never swallows a spot line sent after it. Other
// text continues the prompt's line.
class LineAssembler {
public:
    // Appends received text and returns the complete lines now available.
    // After markShown(), the first line returned begins with the shown
    // characters (shown() as it was before this call).
    QStringList feed(const QString &text);
    // Text of the line still waiting for its end.
    const QString &pending() const { return m_pending; }
    // Marks all text waiting now as shown.
    void markShown() { m_shown = m_pending.size(); }
    // Characters at the start of the waiting text that are already shown.
    qsizetype shown() const { return m_shown; }
    void clear()
    {
        m_pending.clear();
        m_shown = 0;
    }
    // A line without an end longer than this is cut (garbage never grows
    // the buffer without bound).
    static constexpr int MaxLine = 4096;

private:
    QString m_pending;
    qsizetype m_shown = 0;
};

// Removes Telnet negotiation (IAC sequences) from a received block; state
// carries a sequence split across two blocks.
class TelnetFilter {
public:
    QByteArray filter(const QByteArray &bytes);

private:
    enum class State { Data, Iac, Option, Sub, SubIac } m_state = State::Data;
};

// Received bytes as text: one byte per character (Latin-1). Control
// characters other than CR, LF and TAB (the bell some clusters ring with a
// spot, NUL) are left out.
QString bytesToText(const QByteArray &bytes);

namespace receive_log {
inline constexpr int MaxChars = 10000;  // trimmed when above this
inline constexpr int KeepChars = 9000;  // to its last this many characters
inline constexpr int DupWindow = 800;   // duplicate search: the log's tail

// Bounds the log: above MaxChars it keeps its last KeepChars characters.
// Returns true when it cut.
bool trim(QString &log);
// True when text occurs (any case) in the log at or after position
// max(1, L - 800), counting from 1.
bool isDuplicate(const QString &log, const QString &text);
} // namespace receive_log

} // namespace pal
