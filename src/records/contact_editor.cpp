/*
 * Backs an editor of one logged contact with plain state. The constructor copies the record into
 * per-box texts, keyPress filters and completes typed keys, lostFocus checks a box as it is left,
 * and cmdDone_Click rechecks everything and writes the record back. Checks beep, show a message or
 * set a marker, and leave the box to refocus in m_focus for the widget to collect through
 * takeFocusRequest. m_reportedBox and m_reportedText hold what a leave check just reported, so a
 * Done run straight after does not report it again.
 */
#include "records/contact_editor.h"

#include "contest/bands.h"
#include "contest/rules.h"
#include "contest/spc_table.h"
#include "platform/dialogs.h"
#include "shell/key_ascii.h"
#include "shell/same_text.h"
#include "shell/session.h"
#include "shell/tables.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace pal {

const QString ContactEditor::Caption = QStringLiteral("Edit Contact Entry");
const QString ContactEditor::DupeText = QStringLiteral("  Dupe!");
const QString ContactEditor::InvalidText = QStringLiteral("   Invalid!");

namespace {


// Clamps the caret into the text and the selection to what follows the caret, so the slicing below
// never runs past either end; "abc" with selStart 5 and selLength 4 becomes selStart 3, selLength
// 0.
CountyEntry bounded(CountyEntry f)
{
    f.selStart = qBound(0, f.selStart, int(f.text.size()));
    f.selLength = qBound(0, f.selLength, int(f.text.size()) - f.selStart);
    return f;
}

// A key as a text box takes it: it replaces the selection, the caret after it.
CountyEntry typeInto(const CountyEntry &f, QChar c)
{
    // For "abcd" with selStart 1 and selLength 2, typing X gives "aXd" with the caret at 2.
    return {f.text.left(f.selStart) + c + f.text.mid(f.selStart + f.selLength), f.selStart + 1, 0};
}

// Removes the selection if there is one, otherwise the character before the caret; at caret 0 with
// no selection the field is returned unchanged. For "abc" with the caret at 2 the result is "ac",
// caret 1.
CountyEntry backspace(const CountyEntry &f)
{
    if (f.selLength > 0)
        return {f.text.left(f.selStart) + f.text.mid(f.selStart + f.selLength), f.selStart, 0};
    if (f.selStart == 0)
        return f;
    return {f.text.left(f.selStart - 1) + f.text.mid(f.selStart), f.selStart - 1, 0};
}

// The country names complete like the county names, but only a key typed at
// the start (or into an empty box) is made a capital: what follows stays as
// typed.
CountyEntry countryTypeAhead(const CountryTable &countries, CountyEntry f, int code)
{
    // Typing at the start drops the whole text and selection, so the key begins a new name.
    if (f.text.isEmpty() || f.selStart == 0) {
        f = {};
        KeyToUpper(code);
    }
    const QString prefix = f.text.left(f.selStart) + QChar(char16_t(code));
    // Searched from the last row, so the highest matching row wins; the typed prefix keeps its
    // case and the rest of the name is selected. With a row "Canada", c typed into an empty box
    // gives "Canada", selStart 1, selLength 5.
    for (auto it = countries.rows.rbegin(); it != countries.rows.rend(); ++it) {
        const QString &name = it->CountryName;
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            return {prefix + name.mid(prefix.size()), int(prefix.size()), int(name.size() - prefix.size())};
    }
    return typeInto(f, QChar(char16_t(code)));
}

bool isCountyBox(EditBox b) { return b == EditBox::County || b == EditBox::CountySent; }
} // namespace

QString EditedDate(const QString &typed)
{
    // The pattern lets through values such as month 13, which QDate rejects, giving empty. A valid
    // date is rewritten with two-digit month and day, so a typed 3 becomes 03.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    const auto m = form.match(typed.trimmed());
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QString EditedTime(const QString &typed)
{
    // Capture 3 is empty when no seconds were typed, and the output keeps that form: "9:05"
    // becomes "09:05", while "25:00" fails QTime's check and gives empty.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = form.match(typed.trimmed());
    if (!m.hasMatch())
        return {};
    const bool seconds = m.capturedLength(3) > 0;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), seconds ? m.captured(3).toInt() : 0);
    if (!t.isValid())
        return {};
    return t.toString(seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
}

bool IsLogBand(const QString &text)
{
    for (const ContestBand &b : ContestBands) {
        // Band codes compare exactly, letter case included, unlike the modes below, which use
        // sameText.
        if (text == QLatin1String(b.band))
            return true;
    }
    return false;
}

bool IsLogMode(const QString &text)
{
    for (const char *mode : {"PH", "CW", "DG"}) {
        if (sameText(text, QLatin1String(mode)))
            return true;
    }
    return false;
}

ContactEditor::ContactEditor(Session &session, LogWindowVariant variant, int record)
    : m_session(session), m_variant(variant), m_record(record)
{
    // With no log loaded, or a number outside 1 to the log's count, every box stays empty.
    if (!recordOk())
        return;
    const ContactRecord &r = session.log.record(record);
    m_text[size_t(EditBox::Call)] = r.LogCall();
    m_text[size_t(EditBox::RstRcvd)] = r.LogRstRcvd();
    m_text[size_t(EditBox::County)] = r.LogCounty();
    m_text[size_t(EditBox::RstSent)] = r.LogRstSent();
    m_text[size_t(EditBox::Date)] = r.LogDate();
    m_text[size_t(EditBox::Time)] = r.LogTime();
    m_text[size_t(EditBox::Mode)] = r.LogMode();
    m_text[size_t(EditBox::Band)] = r.LogBand();
    // Spc and CountySent are read only for the in-state editor, which alone has those boxes.
    if (inState()) {
        m_text[size_t(EditBox::Spc)] = r.LogSpc();
        m_text[size_t(EditBox::CountySent)] = r.LogCountySent();
    }
}

const QList<EditBox> &ContactEditor::boxes() const
{
    // Both lists are built once. Done's field loop and its choice of box to focus follow this row
    // order.
    static const QList<EditBox> in = {EditBox::Call, EditBox::RstRcvd, EditBox::County, EditBox::RstSent,
                                      EditBox::Spc,  EditBox::Date,    EditBox::Time,   EditBox::Mode,
                                      EditBox::Band, EditBox::CountySent};
    static const QList<EditBox> out = {EditBox::Call, EditBox::RstRcvd, EditBox::County, EditBox::RstSent,
                                       EditBox::Date, EditBox::Time,    EditBox::Mode,   EditBox::Band};
    return inState() ? in : out;
}

QString ContactEditor::cleaned(const QString &text)
{
    QString s = text;
    // Double and single quotes, codes below 32 and 127 are removed before trimming, so a text of
    // blanks around "Ab" in quotes becomes Ab.
    s.removeIf([](QChar c) { return c == u'"' || c == u'\'' || c.unicode() < 32 || c.unicode() == 127; });
    return s.trimmed();
}

bool ContactEditor::recordOk() const
{
    // Done calls this again before writing, so a record that has left the log's range is refused.
    return m_session.log.loaded() && m_record >= 1 && m_record <= m_session.log.count();
}

std::optional<EditBox> ContactEditor::takeFocusRequest()
{
    // Hands out the pending request and clears it, so a second call returns nothing until a check
    // asks again.
    auto f = m_focus;
    m_focus.reset();
    return f;
}

ContactEditor::KeyResult ContactEditor::keyPress(EditBox b, const CountyEntry &before, int KeyAscii)
{
    // Any key drops the leave check's report, so a Done after typing reports its failures anew.
    m_reportedBox.reset();
    const CountyEntry box = bounded(before);
    // The text before the key is stored first, so the early returns and the Done run by Enter see
    // what the control shows.
    m_text[size_t(b)] = box.text;
    KeyResult result{box, false};
    if (KeyAscii == keyascii::DoubleQuote || KeyAscii == keyascii::Quote)
        return result;
    if (KeyAscii == keyascii::Enter) {
        cmdDone_Click();
        result.box.text = text(b); // Done may have put the state in capitals
        result.box = bounded(result.box);
        result.done = true;
        return result;
    }
    if (KeyAscii == keyascii::Backspace) {
        result.box = backspace(box);
    } else if (KeyAscii < keyascii::Space || KeyAscii == 127) {
        return result; // no other control key types anything
    } else {
        int code = KeyAscii;
        // Date takes only digits and '/', Time only digits and ':'; other keys change nothing.
        // County boxes complete from the county table and keep their text on a leading blank, Spc
        // completes from the country table, and every other box takes the key in capitals.
        switch (b) {
        case EditBox::Date:
            if (code != '/' && (code < '0' || code > '9'))
                return result;
            result.box = typeInto(box, QChar(char16_t(code)));
            break;
        case EditBox::Time:
            if (code != ':' && (code < '0' || code > '9'))
                return result;
            result.box = typeInto(box, QChar(char16_t(code)));
            break;
        case EditBox::County:
        case EditBox::CountySent:
            result.box = CountyTypeAhead(m_session.counties, box, QChar(char16_t(code)), false);
            break;
        case EditBox::Spc:
            result.box = countryTypeAhead(m_session.countries, box, code);
            break;
        default:
            KeyToUpper(code);
            result.box = typeInto(box, QChar(char16_t(code)));
            break;
        }
    }
    m_text[size_t(b)] = result.box.text;
    return result;
}

void ContactEditor::failBox(EditBox b)
{
    // Recording the box and its text lets a Done run right after, with the text unchanged, skip
    // the beep for this box.
    m_session.dialogs.beep();
    m_marker[size_t(b)] = true;
    requestFocus(b);
    m_reportedBox = b;
    m_reportedText = text(b);
}

bool ContactEditor::countyOk(EditBox b) const
{
    const QString county = cleaned(text(b));
    // An empty in-state County passes here; Done adds a stricter rule when Spc equals the
    // station's PartyState.
    if (b == EditBox::County && inState() && county.isEmpty())
        return true;
    return IsCountyName(m_session.counties, county);
}

bool ContactEditor::checkDateOrTime(EditBox b, bool beepAndTell)
{
    const bool date = b == EditBox::Date;
    // The text is checked in the form Done stores, cleaned and then normalised; an empty result
    // means no date or time.
    const QString value = date ? EditedDate(cleaned(text(b))) : EditedTime(cleaned(text(b)));
    if (!value.isEmpty())
        return true;
    if (beepAndTell) {
        m_session.dialogs.beep();
        if (date)
            m_session.dialogs.message(QStringLiteral("You have entered an invalid date format!"),
                                      QStringLiteral("Invalid Date Format!"), Dialogs::Buttons::Ok,
                                      Dialogs::Icon::Warning);
        else
            m_session.dialogs.message(QStringLiteral("You have entered an invalid time format!"),
                                      QStringLiteral("Invalid Time Format!"), Dialogs::Buttons::Ok,
                                      Dialogs::Icon::Warning);
    }
    // The focus is requested even when nothing is told, so a repeated failure still returns the
    // operator to the box.
    requestFocus(b);
    return false;
}

bool ContactEditor::lostFocus(EditBox b)
{
    switch (b) {
    case EditBox::Band:
    case EditBox::Mode: {
        m_marker[size_t(b)] = false;
        const QString value = cleaned(text(b));
        if (b == EditBox::Band ? IsLogBand(value) : IsLogMode(value))
            return true;
        failBox(b);
        return false;
    }
    case EditBox::Date:
    case EditBox::Time:
        if (checkDateOrTime(b, true))
            return true;
        // Date and time failures show a message rather than a marker; recording them keeps Done
        // from telling them twice.
        m_reportedBox = b;
        m_reportedText = text(b);
        return false;
    case EditBox::County:
    case EditBox::CountySent:
        m_marker[size_t(b)] = false;
        // CountyInvalid mirrors this check: 0 when the county passed, 1 when it failed.
        CountyInvalid = countyOk(b) ? 0 : 1;
        if (CountyInvalid == 0)
            return true;
        failBox(b);
        return false;
    default:
        return true;
    }
}

// Whether the failure of box `b` is news: Done clicked right after the leave
// check of the same box has just told the operator.
bool ContactEditor::reportOnce(EditBox b)
{
    return !(m_reportedBox == b && m_reportedText == text(b));
}

bool ContactEditor::requiredFieldsPresent()
{
    struct Need {
        EditBox box;
        bool missing;
        const char *message;
    };
    // The needs are checked in this order, and only the first missing one is told and focused. The
    // call needs at least three characters after cleaning.
    const Need needs[] = {
        {EditBox::Call, cleaned(text(EditBox::Call)).size() < 3, "Need Call Sign!"},
        {EditBox::RstRcvd, cleaned(text(EditBox::RstRcvd)).isEmpty(), "Report Received!"},
        {EditBox::RstSent, cleaned(text(EditBox::RstSent)).isEmpty(), "Need Report Sent!"},
        {EditBox::Spc, inState() && cleaned(text(EditBox::Spc)).isEmpty(), "Need Country!"},
    };
    for (const Need &n : needs) {
        if (!n.missing)
            continue;
        m_session.dialogs.beep();
        m_session.dialogs.message(QString::fromLatin1(n.message), Caption, Dialogs::Buttons::Ok,
                                  Dialogs::Icon::Warning);
        requestFocus(n.box);
        return false;
    }
    return true;
}

int ContactEditor::dupeScan()
{
    const LogStore &log = m_session.log;
    DupeKey key;
    key.call = cleaned(text(EditBox::Call));
    key.band = cleaned(text(EditBox::Band));
    key.county = cleaned(text(EditBox::County));
    key.mode = cleaned(text(EditBox::Mode));
    key.countySent = cleaned(text(EditBox::CountySent));
    const StationKind kind = inState() ? StationKind::InState : StationKind::OutOfState;
    int found = 0;
    // The edited record is skipped so it is not its own dupe. Each duplicate beeps again and shows
    // the Dupe marker and Delete Dupe; Done clears the marker only when none is found.
    for (int i = 1; i <= log.count(); ++i) {
        if (i == m_record)
            continue;
        if (isDupe(log.record(i), key, kind)) {
            ++found;
            m_marker[size_t(EditBox::Call)] = true;
            m_deleteDupeShown = true;
            m_session.dialogs.beep();
        }
    }
    return found;
}

bool ContactEditor::cmdDone_Click()
{
    // This is a copy because the report is reset below, before the field loop compares against it.
    const std::optional<EditBox> reported = m_reportedBox;
    m_saved = false;
    if (!recordOk()) {
        m_session.dialogs.beep();
        m_session.dialogs.message(QStringLiteral("The contact is no longer in the log - it was not changed."),
                                  Caption, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    }
    // A Spc shorter than three characters is put in capitals before any check, so "ab" is checked
    // and stored as "AB".
    if (inState() && text(EditBox::Spc).size() < 3)
        m_text[size_t(EditBox::Spc)] = text(EditBox::Spc).toUpper();

    // The time, then the date: the first that is wrong is reported and the
    // save stops there.
    for (EditBox b : {EditBox::Time, EditBox::Date}) {
        // A failure the leave check already told, with the text unchanged, is not told again; the
        // focus still returns to the box.
        if (!checkDateOrTime(b, reportOnce(b))) {
            m_reportedBox.reset();
            return false;
        }
    }
    m_reportedBox.reset();
    if (!requiredFieldsPresent())
        return false;

    // A dupe does not stop the checks below, so every marker is still brought up to date.
    bool ok = dupeScan() == 0;
    if (ok)
        m_marker[size_t(EditBox::Call)] = false;

    if (inState()) {
        const QString spc = cleaned(text(EditBox::Spc));
        // Only a two-character Spc is looked up, and it passes when findSpcRow returns a number
        // above 0; a refused one sets the marker and beeps with no message.
        const bool accepted = spc.size() != 2 || findSpcRow(spc) > 0;
        m_marker[size_t(EditBox::Spc)] = !accepted;
        if (!accepted) {
            m_session.dialogs.beep();
            ok = false;
        }
    }

    // Band, mode and the counties as their leave checks see them; a county
    // is needed whenever the commit needs one.
    std::optional<EditBox> firstBad;
    bool news = false;
    for (EditBox b : boxes()) {
        bool valid = true;
        if (b == EditBox::Band)
            valid = IsLogBand(cleaned(text(b)));
        else if (b == EditBox::Mode)
            valid = IsLogMode(cleaned(text(b)));
        else if (isCountyBox(b)) {
            valid = countyOk(b);
            // The empty in-state County that countyOk lets through is refused when Spc names the
            // station's PartyState.
            if (valid && b == EditBox::County && inState() && cleaned(text(b)).isEmpty()
                && sameText(cleaned(text(EditBox::Spc)), m_session.station().PartyState))
                valid = false;
            CountyInvalid = valid ? 0 : 1;
        } else {
            continue;
        }
        m_marker[size_t(b)] = !valid;
        if (valid)
            continue;
        ok = false;
        if (!firstBad)
            firstBad = b;
        // One beep covers the whole pass, and it sounds only when some bad box differs from the
        // box and text just reported.
        if (!(reported == b && m_reportedText == text(b)))
            news = true;
    }
    if (news)
        m_session.dialogs.beep();
    if (firstBad)
        requestFocus(*firstBad);
    if (!ok)
        return false;

    ContactRecord &r = m_session.log.record(m_record);
    // The call, both reports and the mode are stored in capitals; the counties, Spc and band are
    // stored cleaned; the date and time are stored in normalised form. An out-of-state edit leaves
    // Spc and CountySent as they were.
    r.setLogCall(cleaned(text(EditBox::Call)).toUpper());
    r.setLogRstSent(cleaned(text(EditBox::RstSent)).toUpper());
    r.setLogRstRcvd(cleaned(text(EditBox::RstRcvd)).toUpper());
    r.setLogCounty(cleaned(text(EditBox::County)));
    if (inState()) {
        r.setLogSpc(cleaned(text(EditBox::Spc)));
        r.setLogCountySent(cleaned(text(EditBox::CountySent)));
    }
    r.setLogDate(EditedDate(cleaned(text(EditBox::Date))));
    r.setLogTime(EditedTime(cleaned(text(EditBox::Time))));
    r.setLogMode(cleaned(text(EditBox::Mode)).toUpper());
    r.setLogBand(cleaned(text(EditBox::Band)));
    m_saved = true;
    return true;
}

} // namespace pal
