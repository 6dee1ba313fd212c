/*
 * Builds the out-of-state logging window on the shared base. The constructor adds this variant's
 * own captions and county headings, restyles the two county lists, hides the controls this variant
 * does not use, and then places every control at its design position in client twips. Clicking a
 * county in List1, the counties still to go, hands its text to the core, and the answer fills the
 * entry fields. When the core reports that the counties changed, showVariantView refills both
 * lists and their headings from the core's view.
 */
#include "logwindow/ui/outfrm.h"

#include "platform/ui/program_fonts.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace pal {

Outfrm::Outfrm(Session &session, LogWindowServices *services)
    : LogWindowBase(session, LogWindowVariant::OutOfState, services)
{
    // Label10 and Label13 exist only in this variant, while the shared Label5 and Label7 only get
    // new caption texts.
    Label10 = makeLabel("Label10", Style::Caption, QStringLiteral("Total CW Contacts ......"));
    Label13 = makeLabel("Label13", Style::Caption, QStringLiteral("Total Multipliers ..........."));
    Label5->setText(QStringLiteral("Total PH Contacts ........"));
    Label7->setText(QStringLiteral("Tot Score ...................."));
    // Elements 5 and 7 are made here, not in the base. Element 5 heads List2 (worked) and element
    // 7 heads List1 (to go), the pairing that placeControls and showVariantView both keep.
    lblStation[5] = makeLabel("lblStation_5", Style::Heading, QStringLiteral("Counties Worked"));
    lblStation[7] = makeLabel("lblStation_7", Style::Heading, QStringLiteral("Counties To Go"));
    for (QLabel *h : {lblStation[5], lblStation[7]})
        setFontSize(h, fonts::Sans, 8.25, true);
    // Both county lists get the same navy text and 9 pt font.
    for (QListWidget *l : {List1, List2}) {
        l->setStyleSheet(QStringLiteral("color: rgb(0,0,128);"));
        setFontSize(l, fonts::Sans, 9, false);
    }
    Label12->setText(QStringLiteral("Operating Time"));
    Label12->setAlignment(Qt::AlignCenter);
    Label20->setText(QStringLiteral("Continent"));
    // The entry code's state field and the prefix captions are not used here.
    for (QWidget *w : {static_cast<QWidget *>(txtCntry), static_cast<QWidget *>(Label3),
                       static_cast<QWidget *>(Label18), static_cast<QWidget *>(Label23),
                       static_cast<QWidget *>(Label17), static_cast<QWidget *>(Label22),
                       static_cast<QWidget *>(Label20), static_cast<QWidget *>(Label19)})
        w->hide();
    // Must come after the labels made above, because placeControls places Label10, Label13 and
    // lblStation[5] and [7], and it also creates Line8 and Line3.
    placeControls();

    // Only the to-go list answers a click; List2 gets no handler here. The core's answer for the
    // clicked county text is applied as a field fill.
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        applyFieldFill(core.countyListClicked(LogWindowCore::CountyListKind::Remaining, item->text()));
    });
}

// Each call gives left, top, width and height in design twips. The statistics column starts at
// 6480, right of the contact list, which spans 0 to 6375.
void Outfrm::placeControls()
{
    place(lblRecentContacts, 0, 0, 6375, 375);
    place(cmdList, 5160, 80, 825, 240);
    place(ListView1, 0, 480, 6375, 1935);
    place(cmdEdit, 2160, 1440, 1215, 855);
    place(cmdDelete, 4200, 1440, 1215, 855);
    // Each heading sits at top 2520, with its entry field 450 twips below at 2970 with the same
    // left and width. The columns start at Call 0, RSTR 1200, Sec 2280 and RSTS 3640.
    place(lblStation[2], 0, 2520, 1135, 375);
    place(txtCall, 0, 2970, 1135, 285);
    place(lblStation[3], 1200, 2520, 1015, 375);
    place(txtRSTR, 1200, 2970, 1015, 285);
    place(lblStation[4], 2280, 2520, 1305, 375);
    place(txtSec, 2280, 2970, 1305, 285);
    place(lblStation[0], 3640, 2520, 1050, 375);
    place(txtRSTS, 3640, 2970, 1050, 285);
    // txtCntry and the prefix captions further down are placed even though the constructor hid
    // them.
    place(txtCntry, 4200, 960, 1820, 285);
    place(lblDialog, 0, 3360, 4695, 975);
    lblDialog->setToolTip(QStringLiteral(
        "It is not necessary to press Space or Tab to tab unless the Callsign includes a \"/\"."));
    place(lblPossDup, 0, 4440, 4695, 375);
    // A little taller than designed, centred on its heading as designed, so
    // that its text shows whole when the band map shrinks the window's rows.
    place(cmdDup, 4080, 4500, 495, 255);
    place(lblDupe, 0, 4920, 4695, 855);
    place(lblPostConTime, 120, 3960, 735, 285);
    place(txtPostConTime, 885, 3960, 540, 285);
    place(lblPostConDate, 1560, 3960, 645, 285);
    place(txtPostConDate, 2280, 3960, 885, 285);
    place(lblScorStats, 6480, 0, 2895, 375);
    // The statistics rows pair a caption at left 6480 with a value at 8400, stepping about 350
    // twips per row from 480.
    place(Label5, 6480, 480, 1935, 255);
    place(lblTotCon, 8400, 480, 975, 265);
    place(Label10, 6480, 830, 1935, 255);
    place(lblsectogo, 8400, 830, 975, 265);
    place(Label13, 6480, 1185, 2295, 255);
    place(lblTotSec, 8400, 1180, 975, 265);
    place(Label7, 6480, 1530, 2175, 255);
    place(lblTotScore, 8400, 1530, 975, 265);
    place(Label8, 6480, 1880, 1935, 255);
    place(lblAQSO20, 8400, 1880, 975, 265);
    place(Label9, 6480, 2260, 1935, 255);
    place(lblAQSO60, 8400, 2230, 975, 265);
    place(lblStation[5], 4920, 2520, 2205, 375);
    place(List2, 4920, 2880, 2205, 2985);
    place(lblStation[7], 7200, 2520, 2205, 375);
    place(List1, 7200, 2880, 2205, 2985);
    // Line8 is vertical at x 4800 from 2520 to 6510 and separates the county lists from the entry
    // side. Line3 is horizontal at y 6000 from 4800 to 9480, just under the lists, which end at
    // 2880 + 2985 = 5865.
    Line8 = makeLine("Line8", 4800, 2520, 4800, 6510);
    Line3 = makeLine("Line3", 4800, 6000, 9480, 6000);
    place(Label3, 4800, 960, 420, 255);
    place(Label18, 120, 5400, 720, 255);
    place(Label23, 600, 5400, 735, 270);
    place(Label17, 1440, 5400, 855, 255);
    place(Label22, 2160, 5400, 735, 270);
    place(Label20, 3000, 5400, 825, 255);
    place(Label19, 3720, 5400, 735, 270);
    place(Label12, 0, 5880, 1425, 255);
    place(lblttrack, 240, 6120, 975, 315);
    place(cmdLogOn, 1440, 6000, 1575, 435);
    // cmdLogOn's bold 8.25 pt font is set here, right after placing it.
    setFontSize(cmdLogOn, fonts::Sans, 8.25, true);
    place(Label21, 3240, 5880, 615, 255);
    place(Label24, 3240, 6120, 615, 315);
    place(lblBandSwitch, 4080, 5880, 615, 255);
    place(Label30, 4080, 6120, 615, 315);
    place(Label2, 5040, 6090, 1095, 375);
    place(Label1, 6240, 6090, 765, 375);
    place(Label25, 7080, 6090, 1095, 375);
    // Label25 gets its text only here.
    Label25->setText(QStringLiteral("SPC"));
    place(lblCurTime, 8280, 6030, 735, 255);
    place(Label16, 9110, 6030, 375, 255);
    place(lblutctime, 8280, 6250, 735, 255);
    place(Label11, 9110, 6250, 375, 255);
    place(txtDX, 360, 3480, 2175, 495);
    place(lblDX, 480, 1920, 855, 255);
}

// Column headings with design widths in twips. The widths total 550+1200+430+1420+420+900+430+430
// = 5780, which fits inside ListView1's width of 6375.
std::vector<std::pair<QString, int>> Outfrm::contactColumns() const
{
    return {{QStringLiteral("Rec#"), 550}, {QStringLiteral("Call"), 1200}, {QStringLiteral("Rec"), 430},
            {QStringLiteral("County"), 1420}, {QStringLiteral("Snt"), 420}, {QStringLiteral("Date/Time"), 900},
            {QStringLiteral("Mo"), 430}, {QStringLiteral("Bnd"), 430}};
}

// Acts only when parts includes Counties; any other part changes nothing here.
void Outfrm::showVariantView(LogWindowCore::Parts parts)
{
    const LogWindowView &v = core.view;
    if (parts & LogWindowCore::Counties) {
        lblStation[5]->setText(v.workedHeading);
        lblStation[7]->setText(v.remainingHeading);
        // Each list is cleared before it is refilled, so a refresh replaces the entries instead of
        // appending. Worked counties go into List2 and remaining counties into List1.
        List2->clear();
        List2->addItems(v.workedCounties);
        List1->clear();
        List1->addItems(v.remainingCounties);
    }
}

} // namespace pal
