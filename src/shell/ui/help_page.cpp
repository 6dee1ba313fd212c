/*
 * Builds a read-only help dialog laid out in twips, scales it centred on the screen, and then
 * fills it with the help file read from the working folder. ShowHelpPage runs a fresh page modally
 * on the stack, so the file is read again each time.
 */
#include "shell/ui/help_page.h"

#include "platform/files.h"
#include "shell/session.h"
#include "shell/ui/form_scaling.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace pal {

HelpPage::HelpPage(const QString &workDir, QWidget *parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this)), m_close(new QPushButton(QStringLiteral("Close"), this))
{
    setWindowTitle(QStringLiteral("Help Page"));
    // The twips sizes are set before scaling, because ScaleCentredToScreen multiplies them.
    sizeTwips(this, 8400, 6480);
    placeTwips(m_text, 120, 120, 8160, 5520);
    placeTwips(m_close, 3600, 5880, 1200, 420);

    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    m_text->setPalette(pal);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    // false: the control fonts follow the smaller of the two screen ratios.
    ScaleCentredToScreen(this, false);
    m_text->setPlainText(readHelpText(workDir));
}

QString HelpPage::readHelpText(const QString &workDir)
{
    QByteArray data;
    // Any failure to read gives an empty text, so the page opens blank.
    if (!readWholeFile(resolveFile(workDir, QString::fromLatin1(FileName)), data))
        return QString();
    // A copy edited elsewhere may carry CR LF line ends.
    data.replace("\r\n", "\n");
    // The bytes are read as UTF-8.
    return QString::fromUtf8(data);
}

void ShowHelpPage(Session &session, QWidget *parent)
{
    HelpPage page(session.folders.WorkDir, parent);
    page.exec();
}

} // namespace pal
