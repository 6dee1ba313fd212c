/*
 * Lets the user pick the two multiplier colours kept in the preference record, and shows each
 * colour on its label's text. A colour is a number with red in the low byte, green in the next
 * byte and blue in the third; colorFromNumber unpacks it and ignores the top byte. The dialog is
 * laid out in twips and scaled centred, with the control fonts following the width ratio; then its
 * labels and buttons have their fonts shrunk to fit. Each choice writes straight into the
 * preferences, and ShowMultiplierColors saves them and runs the recount callback once the dialog
 * has closed.
 */
#include "shell/ui/multiplier_colors.h"

#include "platform/dialogs.h"
#include "shell/session.h"
#include "shell/ui/font_fitting.h"
#include "shell/ui/form_scaling.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace pal {

QColor colorFromNumber(quint32 number)
{
    // For example, 255 gives pure red and 255 << 16 gives pure blue.
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

namespace {
void setTextColor(QLabel *label, qint32 color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colorFromNumber(quint32(color)));
    label->setPalette(pal);
}

void addLine(QWidget *parent, double left, double top, double width)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // A 30-twip line is 2 px tall at 96 DPI before scaling.
    placeTwips(line, left, top, width, 30);
}
} // namespace

MultiplierColorDialog::MultiplierColorDialog(QsoPrefs &prefs, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent),
      m_prefs(prefs),
      m_dialogs(dialogs),
      m_workedLabel(new QLabel(QStringLiteral("Appearance of multiplier worked"), this)),
      m_remainingLabel(new QLabel(QStringLiteral("Appearance of multiplier remaining"), this)),
      m_workedButton(new QPushButton(QStringLiteral("Change \"Worked\" Color"), this)),
      m_remainingButton(new QPushButton(QStringLiteral("Change \"Remaining\" Color"), this)),
      m_done(new QPushButton(QStringLiteral("Done"), this))
{
    setWindowTitle(QStringLiteral(" Modify Multiplier Color Selections"));
    sizeTwips(this, 6000, 2760);
    placeTwips(m_workedLabel, 240, 300, 3120, 300);
    placeTwips(m_workedButton, 3480, 240, 2400, 420);
    addLine(this, 120, 900, 5760);
    placeTwips(m_remainingLabel, 240, 1200, 3120, 300);
    placeTwips(m_remainingButton, 3480, 1140, 2400, 420);
    addLine(this, 120, 1800, 5760);
    placeTwips(m_done, 2400, 2100, 1200, 420);

    // The bold font is derived before scaling, so scaleContents scales the labels from it like any
    // other design font.
    QFont bold = font();
    bold.setBold(true);
    m_workedLabel->setFont(bold);
    m_remainingLabel->setFont(bold);
    m_done->setDefault(true);

    connect(m_workedButton, &QPushButton::clicked, this, &MultiplierColorDialog::chooseWorked);
    connect(m_remainingButton, &QPushButton::clicked, this, &MultiplierColorDialog::chooseRemaining);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);

    // true: the control fonts follow the width ratio.
    ScaleCentredToScreen(this, true);
    // Fitting comes after scaling, so the scaled font becomes each control's design font.
    for (QWidget *c : {static_cast<QWidget *>(m_workedLabel), static_cast<QWidget *>(m_remainingLabel),
                       static_cast<QWidget *>(m_workedButton), static_cast<QWidget *>(m_remainingButton)})
        shrinkFontToFit(c);
    setTextColor(m_workedLabel, m_prefs.WorkedColor);
    setTextColor(m_remainingLabel, m_prefs.RemainingColor);
}

void MultiplierColorDialog::chooseWorked() { choose(m_prefs.WorkedColor, m_workedLabel); }

void MultiplierColorDialog::chooseRemaining() { choose(m_prefs.RemainingColor, m_remainingLabel); }

void MultiplierColorDialog::choose(qint32 &color, QLabel *label)
{
    // Only the low 24 bits are offered. An empty result means the choice was cancelled, and both
    // the preference and the label stay as they were.
    const std::optional<quint32> chosen = m_dialogs.color(quint32(color) & 0xFFFFFF);
    if (!chosen)
        return;
    // The top byte is cleared before the colour is stored.
    color = qint32(*chosen & 0xFFFFFF);
    setTextColor(label, color);
}

void ShowMultiplierColors(Session &session, QWidget *parent, const std::function<void()> &recount)
{
    {
        MultiplierColorDialog dialog(session.prefs, session.dialogs, parent);
        dialog.exec();
    }
    // The preferences are saved whether or not a colour changed.
    session.SaveQsoPrefs();
    // The recount callback is optional and is skipped when empty.
    if (recount)
        recount();
}

} // namespace pal
