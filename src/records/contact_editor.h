#pragma once
// The contact editors without their widgets: the boxes of one logged contact,
// the key filters and name completion of the boxes, the checks made when the
// operator leaves a box, and Done, which checks the contact as the commit
// does and writes it back into the log in memory. Also the logging window's
// two record commands, Edit and Delete, around them.

#include "contest/score.h"
#include "records/county_tools.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace pal {

class Session;

// The boxes of an editor, in the order of its rows. The out-of-state editor
// has no Spc and no CountySent box.
enum class EditBox { Call, RstRcvd, County, RstSent, Spc, Date, Time, Mode, Band, CountySent };
inline constexpr int EditBoxCount = 10;

class ContactEditor {
public:
    static const QString Caption;     // "Edit Contact Entry"
    static const QString DupeText;    // "  Dupe!"
    static const QString InvalidText; // "   Invalid!"

    // Fills the boxes from record `record` of the log (1 to LogCount); any
    // other number leaves them empty, and Done then refuses.
    ContactEditor(Session &session, LogWindowVariant variant, int record);

    bool inState() const { return m_variant == LogWindowVariant::InState; }
    int record() const { return m_record; }
    // The variant's boxes, top to bottom.
    const QList<EditBox> &boxes() const;
    bool hasBox(EditBox b) const { return boxes().contains(b); }

    const QString &text(EditBox b) const { return m_text[size_t(b)]; }
    // The operator changed a box in the control itself (paste, Delete, the mouse).
    void setText(EditBox b, const QString &text) { m_text[size_t(b)] = text; }

    // Whether the box's marker ("  Dupe!" for the call, "   Invalid!" for
    // county, state/province/country, mode, band and county sent) shows.
    bool markerShown(EditBox b) const { return m_marker[size_t(b)]; }
    bool deleteDupeShown() const { return m_deleteDupeShown; }
    // 1 when the last county checked is no county of the table.
    quint8 CountyInvalid = 0;

    // One character typed into box `b` (Enter 13, Backspace 8, else its
    // code), given the box's text and caret or selection before it. Returns
    // the box afterwards; `done` when the key asked for Done, which has run.
    struct KeyResult {
        CountyEntry box;
        bool done = false;
    };
    KeyResult keyPress(EditBox b, const CountyEntry &box, int KeyAscii);

    // The check when the focus leaves box `b`: false when it failed (the
    // operator was told and the focus goes back to the box).
    bool lostFocus(EditBox b);

    // Done: true when the contact was checked and written back into the log
    // in memory; false when something was refused (the operator was told).
    bool cmdDone_Click();
    bool saved() const { return m_saved; }

    // Delete Dupe: the editor closes and the window deletes the record.
    void cmdDeleteDupe_Click() { m_deleteDupe = true; }
    bool deleteDupeChosen() const { return m_deleteDupe; }

    // The box a check sent the focus to, once.
    std::optional<EditBox> takeFocusRequest();

    // The text a box stores: blanks at both ends, quotes and control
    // characters removed.
    static QString cleaned(const QString &text);

private:
    bool recordOk() const;
    bool countyOk(EditBox b) const;
    void failBox(EditBox b);
    bool reportOnce(EditBox b);
    void requestFocus(EditBox b) { m_focus = b; }
    bool checkDateOrTime(EditBox b, bool beepAndTell);
    bool requiredFieldsPresent();
    int dupeScan();

    Session &m_session;
    const LogWindowVariant m_variant;
    const int m_record;
    std::array<QString, EditBoxCount> m_text{};
    std::array<bool, EditBoxCount> m_marker{};
    bool m_deleteDupeShown = false;
    bool m_saved = false;
    bool m_deleteDupe = false;
    std::optional<EditBox> m_focus;
    // The box and text a leave check has just reported, so that Done clicked
    // right after it does not report the same thing again.
    std::optional<EditBox> m_reportedBox;
    QString m_reportedText;
};

// A typed date as the log holds it, "yyyy/mm/dd" (month and day may be typed
// with one digit); empty when the text is no date.
QString EditedDate(const QString &typed);
// A typed time as the log holds it, "hh:mm" or "hh:mm:ss" (the hour may be
// typed with one digit); empty when the text is no time.
QString EditedTime(const QString &typed);
// The band codes of the band menu, and the modes.
bool IsLogBand(const QString &text);
bool IsLogMode(const QString &text);

} // namespace pal
