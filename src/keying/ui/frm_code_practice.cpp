/*
 * Builds the code practice dialog and hands all its work to a CodePractice object created with it.
 * Buttons call generate, send, stop, faster and slower on that object. Its signals flow back to
 * keep the speed label current, disable Send while sending, and append each sent character to the
 * Text Sent box. An event filter uppercases letters typed into Text to Send and turns keys in the
 * live typing box into characters sent one by one. Both the close box and Escape are refused while
 * mayClose() returns false.
 */
#include "keying/ui/frm_code_practice.h"

#include "keying/code_practice.h"
#include "platform/ui/program_fonts.h"
#include "shell/ui/form_scaling.h"
#include "shell/valuecodec.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace pal {

frmCodePractice::frmCodePractice(CwEngine &engine, QWidget *parent)
    : QDialog(parent), m_practice(new CodePractice(engine, this))
{
    setObjectName(QStringLiteral("frmCodePractice"));
    setWindowTitle(QStringLiteral(" On the Air Code Practice"));
    sizeTwips(this, 8400, 6600);
    // Labels word-wrap and are placed in twips; the returned pointer is kept only where the text
    // changes later, as with Label8.
    auto label = [this](const QString &t, double x, double y, double w, double h) {
        auto *l = new QLabel(t, this);
        l->setWordWrap(true);
        placeTwips(l, x, y, w, h);
        return l;
    };
    // Every button here has the same 375-twip height; only position and width vary.
    auto button = [this](const QString &t, double x, double y, double w) {
        auto *b = new QPushButton(t, this);
        placeTwips(b, x, y, w, 375);
        return b;
    };
    // The to-send, sent and typing boxes share this fixed-pitch font, so every character takes the
    // same width.
    const QFont fixed(fonts::Mono);
    label(QStringLiteral("You can transmit morse code practice using randomly generated characters, copying and "
                         "pasting text or typing text into the \"Text to Send\" text box.  Click Send to send the "
                         "characters. "),
          120, 120, 8100, 615);
    label(QStringLiteral(" Text to Send"), 120, 780, 3000, 255);
    Text1 = new QPlainTextEdit(this);
    Text1->setFont(fixed);
    placeTwips(Text1, 120, 1040, 5400, 1800);
    label(QStringLiteral(" Text Sent"), 120, 2920, 3000, 255);
    Text2 = new QPlainTextEdit(this);
    Text2->setFont(fixed);
    Text2->setReadOnly(true);
    placeTwips(Text2, 120, 3180, 5400, 1800);
    cmdPaste = button(QStringLiteral("&Paste from Clipboard"), 5640, 1040, 2640);
    cmdClearText = button(QStringLiteral("&Clear"), 5640, 1480, 2640);
    cmdClearSent = button(QStringLiteral("Cl&ear"), 5640, 3180, 2640);

    label(QStringLiteral("Generate"), 120, 5100, 900, 255);
    Text3 = new QLineEdit(QStringLiteral("10"), this);
    placeTwips(Text3, 1040, 5060, 600, 300);
    label(QStringLiteral("groups of"), 1720, 5100, 900, 255);
    Text4 = new QLineEdit(QStringLiteral("5"), this);
    placeTwips(Text4, 2640, 5060, 600, 300);
    label(QStringLiteral("characters each."), 3320, 5100, 1700, 255);
    auto *include = new QGroupBox(QStringLiteral("Include:"), this);
    placeTwips(include, 5640, 3660, 2640, 900);
    Option1 = new QRadioButton(QStringLiteral("Letters Only"), include);
    placeTwips(Option1, 120, 280, 2400, 270);
    Option2 = new QRadioButton(QStringLiteral("All"), include);
    placeTwips(Option2, 120, 560, 2400, 270);
    // "All" starts checked, so generate() gets false for letters-only until Option1 is chosen.
    Option2->setChecked(true);
    cmdGenerate = button(QStringLiteral("&Generate Random Characters"), 5040, 5040, 3240);

    label(QStringLiteral("Type characters here to send text from keyboard:"), 120, 5520, 5000, 255);
    Text5 = new QLineEdit(this);
    Text5->setFont(fixed);
    placeTwips(Text5, 120, 5800, 3600, 300);
    cmdSend = button(QStringLiteral("&Send"), 3840, 5760, 1000);
    cmdStop = button(QStringLiteral("S&top"), 4920, 5760, 1000);
    cmdFaster = button(QStringLiteral("&Faster"), 6000, 5760, 1000);
    cmdSlower = button(QStringLiteral("S&lower"), 7080, 5760, 1000);
    // The label starts with the current speed and then follows speedChanged.
    Label8 = label(m_practice->speedText(), 6000, 6200, 600, 255);
    label(QStringLiteral("WPM"), 6640, 6200, 800, 255);

    connect(cmdPaste, &QPushButton::clicked, this,
            [this] { Text1->setPlainText(QApplication::clipboard()->text()); });
    connect(cmdClearText, &QPushButton::clicked, Text1, &QPlainTextEdit::clear);
    connect(cmdClearSent, &QPushButton::clicked, Text2, &QPlainTextEdit::clear);
    connect(cmdGenerate, &QPushButton::clicked, this, [this] {
        // Counts that are not numbers are put right in their fields.
        if (!parseNumber(Text3->text().trimmed()))
            Text3->setText(QStringLiteral("10"));
        if (!parseNumber(Text4->text().trimmed()))
            Text4->setText(QStringLiteral("5"));
        // After the checks both counts are numbers; for example "abc" in the groups box becomes
        // "10", giving 10 groups of 5.
        Text1->setPlainText(m_practice->generate(Text3->text(), Text4->text(), Option1->isChecked()));
    });
    connect(cmdSend, &QPushButton::clicked, this, [this] {
        Text1->setFocus();
        m_practice->send(Text1->toPlainText());
    });
    connect(cmdStop, &QPushButton::clicked, m_practice, &CodePractice::stop);
    connect(cmdFaster, &QPushButton::clicked, m_practice, &CodePractice::faster);
    connect(cmdSlower, &QPushButton::clicked, m_practice, &CodePractice::slower);
    connect(m_practice, &CodePractice::speedChanged, Label8, &QLabel::setText);
    // Send stays disabled for as long as sendingChanged reports true.
    connect(m_practice, &CodePractice::sendingChanged, this, [this](bool on) { cmdSend->setEnabled(!on); });
    connect(m_practice, &CodePractice::characterSent, this, [this](QChar c) {
        // insertPlainText writes at the cursor, and a click can move the cursor even in a
        // read-only box, so it is moved to the end before each character.
        Text2->moveCursor(QTextCursor::End);
        Text2->insertPlainText(QString(c));
        Text2->ensureCursorVisible();
    });
    // The filters let eventFilter see key presses before the boxes themselves do.
    Text1->installEventFilter(this);
    Text5->installEventFilter(this);
    // Fitted to the screen's work area and centred in it, as the CW keyer window.
    ScaleDialogToScreen(this, 2, true);
}

frmCodePractice::~frmCodePractice() = default;

bool frmCodePractice::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const QString t = k->text();
    if (watched == Text5) {
        // Live typing: each key is sent, the box stays empty.
        if (k->key() == Qt::Key_Backspace)
            m_practice->backspace();
        else if (t.size() == 1 && t[0].isPrint())
            m_practice->typeKey(t[0]);
        else
            return QDialog::eventFilter(watched, event);
        return true;
    }
    // Only lowercase ASCII letters are rewritten, inserted uppercase at the cursor; for example
    // 'q' inserts 'Q', while digits and punctuation pass through unchanged.
    if (watched == Text1 && t.size() == 1 && t[0] >= QLatin1Char('a') && t[0] <= QLatin1Char('z')) {
        Text1->insertPlainText(t.toUpper());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmCodePractice::closeEvent(QCloseEvent *event)
{
    // Sending stops; while the engine finishes its character the window stays.
    if (m_practice->mayClose())
        event->accept();
    else
        event->ignore();
}

// QDialog calls reject() for Escape, so this override keeps Escape from closing the window while
// mayClose() is false, just as closeEvent does for the close box.
void frmCodePractice::reject()
{
    if (m_practice->mayClose())
        QDialog::reject();
}

} // namespace pal
