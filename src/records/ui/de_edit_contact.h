#pragma once
// "Edit Contact Entry": the contact editor of each logging window, DEEditOut
// outside Kestmark and DEEditInfrm inside. The boxes hold one logged contact;
// keys, completion, checks and the save are the ContactEditor's.

#include "records/contact_editor.h"

#include <QDialog>
#include <QList>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pal {

class Session;

class ContactEditorDialog : public QDialog {
    Q_OBJECT
public:
    // The editor on record `record` of the log.
    ContactEditorDialog(Session &session, LogWindowVariant variant, int record, QWidget *parent = nullptr);

    ContactEditor &editor() { return m_editor; }
    const ContactEditor &editor() const { return m_editor; }

    // The box of a row and the marker beside it (nullptr when the variant
    // has none).
    QLineEdit *box(EditBox b) const { return m_boxes[size_t(b)]; }
    QLabel *marker(EditBox b) const { return m_markers[size_t(b)]; }
    QPushButton *cmdDone = nullptr;
    QPushButton *cmdDeleteDupe = nullptr;

    // Done: saves the contact and hides the dialog, or shows what is wrong.
    void cmdDone_Click();
    // Delete Dupe: hides the dialog; the window then deletes the record.
    void cmdDeleteDupe_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EditBox boxOf(const QObject *o) const;
    bool keyPressed(EditBox b, QKeyEvent *e);
    void leftBox(EditBox b);
    void runPendingCheck();
    void returnFocus(EditBox b);
    void syncTexts();
    void showEditor();

    Session &m_session;
    ContactEditor m_editor;
    std::array<QLineEdit *, EditBoxCount> m_boxes{};
    std::array<QLabel *, EditBoxCount> m_markers{};
    // Boxes the operator has left whose checks have not run yet.
    QList<EditBox> m_pendingChecks;
    // The focus is being put back by a check: the box losing it is not left.
    bool m_returning = false;
};

class DEEditOut : public ContactEditorDialog {
    Q_OBJECT
public:
    DEEditOut(Session &session, int record, QWidget *parent = nullptr)
        : ContactEditorDialog(session, LogWindowVariant::OutOfState, record, parent)
    {
        setObjectName(QStringLiteral("DEEditOut"));
    }
};

class DEEditInfrm : public ContactEditorDialog {
    Q_OBJECT
public:
    DEEditInfrm(Session &session, int record, QWidget *parent = nullptr)
        : ContactEditorDialog(session, LogWindowVariant::InState, record, parent)
    {
        setObjectName(QStringLiteral("DEEditInfrm"));
    }
};

// Shows the editor of the station's kind modally on `record` and discards it
// when it closes. True when the operator chose Delete Dupe: the caller then
// deletes that record. The caller rewrites the log and recounts
// (cmdEdit_Click).
bool ShowContactEditor(Session &session, StationKind kind, int record, QWidget *parent);

} // namespace pal
