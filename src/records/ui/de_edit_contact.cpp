/*
 * Provides the dialog in front of a ContactEditor that edits one logged contact. The constructor
 * lays out one row (caption, box and optional red marker) for each box the editor has, using
 * in-state or out-of-state names and widths, in Rows order, which is also the tab order. Printable
 * keys, Backspace and Enter in a box go to m_editor.keyPress with the box's text and selection,
 * and the returned text and selection are put back. Leaving a box queues a lostFocus check that
 * runs from a zero-delay timer once the focus has moved. showEditor copies the editor's state back
 * to the widgets and closes the dialog after a save. ShowContactEditor picks the in-state or
 * out-of-state subclass and reports whether Delete Dupe was chosen.
 */
#include "records/ui/de_edit_contact.h"

#include "shell/session.h"
#include "shell/ui/form_scaling.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>
#include <memory>

namespace pal {

namespace {
// Each shown row is 360 twips below the last. The fourth shown row is at 840 + 3 × 360 = 1920.
// Rows for boxes the editor lacks take no space.
constexpr double FirstRowTop = 840;
constexpr double RowStep = 360;
constexpr double MarkerLeft = 0;
// The design gives the markers 735 and the date and time boxes 855; a
// little more lets their texts show whole in the fonts found here.
constexpr double MarkerWidth = 830;
// A caption spans from 840 to 45 twips short of the box column: 1800 − 840 − 45 = 915 twips.
constexpr double CaptionLeft = 840;
constexpr double BoxLeft = 1800;
constexpr double BoxHeight = 285;

// One design row per EditBox. The in-state and out-of-state variants can give the box a different
// object name, marker and width. A null marker name means the row has no marker.
struct RowDesign {
    EditBox box;
    const char *caption;
    const char *boxName;     // in-state / out-of-state name of the box
    const char *outBoxName;
    const char *markerName;  // in-state / out-of-state marker, or nullptr
    const char *outMarkerName;
    double inWidth;
    double outWidth;
};

// The order of this table is the top-to-bottom layout and the tab order of the boxes.
const RowDesign Rows[] = {
    {EditBox::Call, "Callsign", "txtEditCall", "txtEditCall", "Label1", "Label1", 1095, 1095},
    {EditBox::RstRcvd, "Rst(R)", "txtEditCk", "txtEditCk", nullptr, nullptr, 615, 615},
    {EditBox::County, "County", "txtEditSec", "txtEditPre", "Label7", "Label2", 1455, 1335},
    {EditBox::RstSent, "Rst(S)", "txtEditNum", "txtEditNum", nullptr, nullptr, 735, 735},
    {EditBox::Spc, "SPC", "txtEditPre", nullptr, "Label2", nullptr, 1455, 0},
    {EditBox::Date, "Date", "txtEditDate", "txtEditDate", nullptr, nullptr, 1095, 1095},
    {EditBox::Time, "Time", "txtEditTime", "txtEditTime", nullptr, nullptr, 1095, 1095},
    {EditBox::Mode, "Mode", "txtEditBnd", "txtEditBnd", "Label3", "Label3", 615, 615},
    {EditBox::Band, "Band", "Text1", "Text1", "Label6", "Label6", 615, 615},
    {EditBox::CountySent, "County Sent", "Text3", nullptr, "Label9", nullptr, 1095, 0},
};
// A button whose caption wraps onto further lines when it is too narrow.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // The style draws the button face with an empty caption. The caption is then drawn
    // word-wrapped, 2 pixels inside the edges, in the palette's active or disabled text colour.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        p.drawControl(QStyle::CE_PushButton, option);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
};
} // namespace

// m_editor is built before the body runs, so inState() and hasBox() are available for the layout.
ContactEditorDialog::ContactEditorDialog(Session &session, LogWindowVariant variant, int record, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_session(session), m_editor(session, variant, record)
{
    const bool in = m_editor.inState();
    setWindowTitle(ContactEditor::Caption);
    // The rows are laid out for the design font of 8.25 points.
    QFont designFont = font();
    // The twips positions below assume 8.25-point text.
    designFont.setPointSizeF(8.25);
    setFont(designFont);
    // In-state dialogs are 3450 × 4950 twips and out-of-state ones 3255 × 4500, matching their
    // different row counts and Done positions.
    sizeTwips(this, in ? 3450 : 3255, in ? 4950 : 4500);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    placeTwips(icon, 120, 120, 480, 480);
    auto *title = new QLabel(QStringLiteral("Edit Contact:"), this);
    title->setObjectName(QStringLiteral("Label5"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    placeTwips(title, 720, 300, 2400, 285);

    // Captions first, so a box drawn over the end of a long caption stays
    // on top of it.
    double top = FirstRowTop;
    // The last box created, used to chain the tab order and then to put Done after the final box.
    QWidget *previous = nullptr;
    for (const RowDesign &row : Rows) {
        if (!m_editor.hasBox(row.box))
            continue;
        // The County Sent caption gets 1455 twips and its box starts at 2160, because the caption
        // is longer than the standard 915.
        const bool countySent = row.box == EditBox::CountySent;
        auto *caption = new QLabel(QLatin1String(row.caption), this);
        placeTwips(caption, CaptionLeft, top + 30, countySent ? 1455 : BoxLeft - CaptionLeft - 45, 255);

        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(in ? row.boxName : row.outBoxName));
        placeTwips(edit, countySent ? 2160 : BoxLeft, top, in ? row.inWidth : row.outWidth, BoxHeight);
        // Starting at position 0 shows the beginning of a text too long for its box.
        edit->setText(m_editor.text(row.box));
        edit->setCursorPosition(0);
        edit->installEventFilter(this);
        const EditBox b = row.box;
        // textEdited fires only for the user's own edits, not for setText, so texts written back
        // by showEditor are not echoed into the editor.
        connect(edit, &QLineEdit::textEdited, this, [this, b](const QString &t) { m_editor.setText(b, t); });
        m_boxes[size_t(b)] = edit;
        if (previous)
            setTabOrder(previous, edit);
        previous = edit;

        if (const char *markerName = in ? row.markerName : row.outMarkerName) {
            // The Call row's marker shows the dupe text and the others the invalid text. All
            // markers start hidden and only showEditor reveals them.
            auto *marker = new QLabel(b == EditBox::Call ? ContactEditor::DupeText : ContactEditor::InvalidText, this);
            marker->setObjectName(QLatin1String(markerName));
            marker->setStyleSheet(QStringLiteral("color: #c00000;"));
            QFont small = designFont;
            small.setPointSizeF(7.5);
            marker->setFont(small);
            placeTwips(marker, MarkerLeft, top + 30, MarkerWidth, 255);
            marker->hide();
            m_markers[size_t(b)] = marker;
        }
        top += RowStep;
    }

    cmdDone = new QPushButton(QStringLiteral("Done"), this);
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    placeTwips(cmdDone, 960, in ? 4560 : 3960, 1335, 375);
    cmdDone->setAutoDefault(false);
    // Done comes after the last box in the tab order.
    setTabOrder(previous, cmdDone);
    cmdDeleteDupe = new WrappingButton(QStringLiteral("Delete Dupe"), this);
    cmdDeleteDupe->setObjectName(QStringLiteral("cmdDeleteDupe"));
    // Delete Dupe sits in the marker column. At 735 × 495 twips its caption needs WrappingButton
    // to break onto two lines.
    placeTwips(cmdDeleteDupe, 40, 1080, 735, 495);
    cmdDeleteDupe->setAutoDefault(false);
    cmdDeleteDupe->hide();
    connect(cmdDone, &QPushButton::clicked, this, &ContactEditorDialog::cmdDone_Click);
    connect(cmdDeleteDupe, &QPushButton::clicked, this, &ContactEditorDialog::cmdDeleteDupe_Click);

    ScaleFormToScreen(this, session.dialogs);
    setFixedSize(size());
    m_boxes[size_t(EditBox::Call)]->setFocus();
}

// A linear search over the boxes. Call is the answer when nothing matches, but eventFilter passes
// only objects already found in m_boxes.
EditBox ContactEditorDialog::boxOf(const QObject *o) const
{
    for (int i = 0; i < EditBoxCount; ++i) {
        if (m_boxes[size_t(i)] && m_boxes[size_t(i)] == o)
            return EditBox(i);
    }
    return EditBox::Call;
}

bool ContactEditorDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    // Only this dialog's own boxes are handled. Every other object goes to QDialog unchanged.
    if (!edit || !std::count(m_boxes.begin(), m_boxes.end(), edit))
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress)
        return keyPressed(boxOf(edit), static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::FocusOut) {
        // returnFocus sets m_returning while it moves the focus. That keeps the focus-out it
        // causes from queueing another check.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Another window taking the focus (a message box, a menu) is no leaving.
        if (!m_returning && reason != Qt::ActiveWindowFocusReason
            && reason != Qt::PopupFocusReason)
            leftBox(boxOf(edit));
    }
    return QDialog::eventFilter(watched, event);
}

bool ContactEditorDialog::keyPressed(EditBox b, QKeyEvent *e)
{
    // Keys map to codes for the editor: Enter is 13, Backspace is 8, and a printable character is
    // its own code (for example, a is 97). Everything else is 0.
    int code = 0;
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        code = 13;
    else if (e->key() == Qt::Key_Backspace)
        code = 8;
    else if (plain && e->text().size() == 1 && e->text().at(0).isPrint())
        code = e->text().at(0).unicode();
    if (code == 0)
        return false; // the arrows, Delete, Tab and the editing shortcuts as usual

    QLineEdit *edit = box(b);
    const bool selected = edit->hasSelectedText();
    const CountyEntry before{edit->text(), selected ? int(edit->selectionStart()) : edit->cursorPosition(),
                             selected ? int(edit->selectedText().size()) : 0};
    // Enter first runs any queued checks and copies every box text, so the editor judges the same
    // state the screen shows.
    if (code == 13) {
        runPendingCheck();
        syncTexts();
    }
    const ContactEditor::KeyResult result = m_editor.keyPress(b, before, code);
    // The box is touched only when the editor changed its text or selection, so the cursor is not
    // reset needlessly.
    if (!(result.box == before)) {
        edit->setText(result.box.text);
        if (result.box.selLength > 0)
            edit->setSelection(result.box.selStart, result.box.selLength);
        else
            edit->setCursorPosition(result.box.selStart);
    }
    // A finished key lets showEditor copy the markers, focus and save state back to the widgets.
    if (result.done)
        showEditor();
    return true;
}

void ContactEditorDialog::leftBox(EditBox b)
{
    // The check runs once the focus has moved, as the operator's next action
    // would see it.
    m_pendingChecks.append(b);
    // Only the first queued box starts the timer; later boxes join the same pending run.
    if (m_pendingChecks.size() == 1)
        QTimer::singleShot(0, this, &ContactEditorDialog::runPendingCheck);
}

void ContactEditorDialog::runPendingCheck()
{
    if (m_pendingChecks.isEmpty())
        return;
    // The queue is emptied before any check runs. If the dialog is already hidden, as after Delete
    // Dupe, the queued checks are dropped.
    const QList<EditBox> boxes = std::exchange(m_pendingChecks, {});
    if (!isVisible())
        return;
    syncTexts();
    // A failed check takes the focus back to its box; the boxes left after
    // it are not checked then.
    for (EditBox b : boxes) {
        // A false result from lostFocus stops the loop, so the boxes queued after that one are not
        // checked.
        if (!m_editor.lostFocus(b))
            break;
    }
    showEditor();
}

void ContactEditorDialog::syncTexts()
{
    for (int i = 0; i < EditBoxCount; ++i) {
        // Rows absent from this variant have no box and are skipped.
        if (QLineEdit *edit = box(EditBox(i)))
            m_editor.setText(EditBox(i), edit->text());
    }
}

void ContactEditorDialog::returnFocus(EditBox b)
{
    QLineEdit *edit = box(b);
    // Nothing happens when the box is missing or already has the focus, so no focus event is
    // generated.
    if (!edit || edit->hasFocus())
        return;
    m_returning = true;
    edit->setFocus(Qt::OtherFocusReason);
    m_returning = false;
}

// Shows what the editor decided: the box texts it changed, the markers, the
// Delete Dupe button, the focus, and the dialog hidden after a save.
void ContactEditorDialog::showEditor()
{
    for (int i = 0; i < EditBoxCount; ++i) {
        const EditBox b = EditBox(i);
        // Only texts that differ are written, which keeps the cursor and selection of unchanged
        // boxes.
        if (QLineEdit *edit = box(b); edit && edit->text() != m_editor.text(b))
            edit->setText(m_editor.text(b));
        if (QLabel *m = marker(b))
            m->setVisible(m_editor.markerShown(b));
    }
    cmdDeleteDupe->setVisible(m_editor.deleteDupeShown());
    // The editor hands over at most one focus request per call, and returnFocus acts on it.
    if (const auto f = m_editor.takeFocusRequest())
        returnFocus(*f);
    // accept() ends exec() in ShowContactEditor.
    if (m_editor.saved())
        accept();
}

void ContactEditorDialog::cmdDone_Click()
{
    // A box left for the button is checked first.
    runPendingCheck();
    syncTexts();
    m_editor.cmdDone_Click();
    showEditor();
}

void ContactEditorDialog::cmdDeleteDupe_Click()
{
    // Queued checks are discarded, so nothing is checked for a contact being deleted.
    m_pendingChecks.clear();
    m_editor.cmdDeleteDupe_Click();
    // Hiding a modal dialog ends its exec(). The choice itself is read back through
    // deleteDupeChosen.
    hide();
}

bool ShowContactEditor(Session &session, StationKind kind, int record, QWidget *parent)
{
    // Each kind has its own ContactEditorDialog subclass, owned here for the length of the modal
    // run.
    std::unique_ptr<ContactEditorDialog> editor;
    if (kind == StationKind::InState)
        editor = std::make_unique<DEEditInfrm>(session, record, parent);
    else
        editor = std::make_unique<DEEditOut>(session, record, parent);
    editor->exec();
    // The return value is true only when the editor recorded a Delete Dupe choice.
    return editor->editor().deleteDupeChosen();
}

} // namespace pal
