/*
 * Carries out each Dialogs request with one of Qt's standard modal dialogs, parented to m_parent.
 * The request's enums are translated into Qt's, and Qt's results are translated back. A cancelled
 * request comes back as empty text, as nullopt, or as Answer::Cancel.
 */
#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace pal {

Dialogs::Answer QtDialogs::message(const QString &text, const QString &title, Buttons buttons, Icon icon,
                                   const QString &details)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(text);
    // The reason shows under the text at once, not behind a button.
    if (!details.isEmpty())
        box.setInformativeText(details);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // exec blocks until the box closes; any result other than Yes, No or Ok, Cancel included,
    // comes back as Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    default: return Answer::Cancel;
    }
}

QString QtDialogs::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    QString text = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    // A cancelled prompt returns an empty string, the same as an accepted empty text, so callers
    // cannot tell the two apart.
    return ok ? text : QString();
}

QString QtDialogs::openFileName(const QString &title, const QString &dir, const QString &filter)
{
    // The empty string QFileDialog gives on cancel is passed through unchanged, and the same holds
    // for saveFileName.
    return QFileDialog::getOpenFileName(m_parent, title, dir, filter);
}

QString QtDialogs::saveFileName(const QString &title, const QString &dir, const QString &filter)
{
    return QFileDialog::getSaveFileName(m_parent, title, dir, filter);
}

std::optional<quint32> QtDialogs::color(quint32 initial)
{
    // The platform colour number keeps red in the lowest byte.
    const QColor start(int(initial & 0xFF), int((initial >> 8) & 0xFF), int((initial >> 16) & 0xFF));
    // The top byte of `initial` is ignored, so 0x00FF8000 opens with red 0x00, green 0x80 and blue
    // 0xFF.
    const QColor c = QColorDialog::getColor(start, m_parent);
    // Cancelling the dialog gives an invalid colour, which becomes nullopt.
    if (!c.isValid())
        return std::nullopt;
    // The result is packed the same way as the input: red in bits 0 to 7, green in bits 8 to 15,
    // blue in bits 16 to 23.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

void QtDialogs::beep() { QApplication::beep(); }

} // namespace pal
