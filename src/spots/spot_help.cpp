/*
 * Assembles the help text for each spot source entry from six fixed sections of paragraphs.
 * spotSourceHelp picks the sections by entry name, compared without regard to case. "None" gets
 * all six in order. Each of the other known entries gets its own section followed by the closing
 * section, and two of them also get the final section. Any other entry yields an empty string.
 */
#include "spots/spot_help.h"

#include "shell/same_text.h"

#include <QStringList>

namespace pal {

namespace {

// Every line is followed by two CR LF, the last line included, so the text ends with a blank line.
// An empty list gives an empty string.
QString paragraphs(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        out += l + QStringLiteral("\r\n\r\n");
    return out;
}

// The window in general.
QString sectionA()
{
    // Describes the spot area itself, so it appears only in the full help for "None".
    return paragraphs({
        QStringLiteral("The spot list or the band map chosen here is shown at the bottom of the logging window to "
                       "keep you up to date with what is being posted."),
        QStringLiteral("The list shows the last two or three posts, depending on your screen size. The band map "
                       "shows the prefixes posted for the current band; move the mouse over a prefix to see the "
                       "whole call and the frequency in a tooltip and in the possible-duplicates line."),
        QStringLiteral("The program keeps the last 50 posts of all bands and the band map cycles through them: "
                       "posts younger than 10 minutes are shown in yellow, 10 to 30 minutes old in white, and 30 to "
                       "60 minutes old in gray."),
        QStringLiteral("With rig control, a right click on a spot of the band map or of the spectrum map tunes "
                       "the rig to it. The list mode does not do this."),
    });
}

// Telnet.
QString sectionB()
{
    // A single paragraph, shared by the Telnet help and the full help.
    return paragraphs({
        QStringLiteral("Telnet: with an Internet connection, connect through your usual provider, enter the "
                       "cluster's host and port, click Open, type your own call sign when the cluster asks for it "
                       "and press Enter."),
    });
}

// TNC.
QString sectionC()
{
    // The serial and List DX Only paragraphs, shown for TNC and in the full help.
    return paragraphs({
        QStringLiteral("TNC: take the serial settings from your TNC's documentation. Ctrl+C or Esc sends the "
                       "command-mode character (no Enter needed); other text is typed in the send line and sent "
                       "with Enter."),
        QStringLiteral("The packet source needs no connection to another station: tick List DX Only to see only "
                       "the DX posts heard on the channel; recent posts are compared so that duplicates are "
                       "dropped. Ticking it is advised even when connected, to drop other chatter."),
    });
}

// AGW Packet Engine.
QString sectionD()
{
    // Each step and each piece of the connect example is a paragraph of its own, so blank lines
    // separate them in the log.
    return paragraphs({
        QStringLiteral("The AGW Packet Engine works with your sound card or a TNC (a Baypac among them) to send "
                       "and receive packet."),
        QStringLiteral("- Download the freely available software from the AGW Packet Engine website."),
        QStringLiteral("- The download package is AGWPE.zip; the instructions are on the engine's website."),
        QStringLiteral("- Run the Packet Engine software and configure it as described on the AGW Packet Engine "
                       "website for your sound card or TNC."),
        QStringLiteral("- Click Open from this program."),
        QStringLiteral("To send a connect request using the AGW packet engine, type in the format of"),
        QStringLiteral(":C Varnholt     or to disconnect :D"),
        QStringLiteral("and press enter (you can also use the Esc key to add a colon)."),
    });
}

// Closing.
QString sectionE()
{
    // The closing section ends every non-empty help text before the final section.
    return paragraphs({
        QStringLiteral("After configuring, click Open to start the communication, then Done to return to the "
                       "logging window."),
        QStringLiteral("While the list is shown on the logging window, a click on it brings you back to this "
                       "window; choosing None returns the logging window to its display without spots."),
    });
}

// The final one-paragraph section, shown for TNC and the packet engine and at the end of the full
// help.
QString sectionF()
{
    return paragraphs({QStringLiteral("The TNC support was developed and tested with a Kantronics KPC3+.")});
}

} // namespace

QString spotSourceHelp(const QString &entry)
{
    // "None" names no single source, so it shows the help for all of them.
    if (sameText(entry, "None"))
        return sectionA() + sectionB() + sectionC() + sectionD() + sectionE() + sectionF();
    if (sameText(entry, "TNC"))
        return sectionC() + sectionE() + sectionF();
    // Telnet help stops after the closing section and has no final section.
    if (sameText(entry, "Telnet"))
        return sectionB() + sectionE();
    if (sameText(entry, "AGW Packet Engine"))
        return sectionD() + sectionE() + sectionF();
    // An empty or unknown entry gives no help.
    return QString();
}

} // namespace pal
