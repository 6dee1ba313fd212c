/*
 * Builds the in-state logging window on LogWindowBase. It relabels and adds controls and builds a
 * 64-cell grid of state and province abbreviations, laid out in blocks by call area with Canada in
 * its own block. It places everything at fixed coordinates. Clicks on the grid and on the DX and
 * remaining-county lists go to the core, whose answers fill the entry fields. showVariantView
 * copies the core's view into the county headings, lists and grid colors, each part only when its
 * flag is set.
 */
#include "logwindow/ui/infrm.h"

#include "contest/spc_table.h"
#include "platform/ui/program_fonts.h"
#include "shell/session.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace pal {

namespace {
// Where each call area's block of the grid starts: left and first row.
struct AreaBlock {
    // Left edge of the block's first column, in the units place uses.
    double left;
    // Top of the block's first row of cells.
    double top;
};
// Areas 1 to 9 have blocks down the first three columns, three per column; any other area, 0
// included, gets the block in the fourth column under the "0" heading.
AreaBlock areaBlock(int area)
{
    switch (area) {
    case 1: return {6600, 2800};
    case 2: return {6600, 4000};
    case 3: return {6600, 4720};
    case 4: return {7320, 2800};
    case 5: return {7320, 4240};
    case 6: return {7320, 5360};
    case 7: return {8040, 2800};
    case 8: return {8040, 4480};
    case 9: return {8040, 5360};
    default: return {8760, 2800};
    }
}
} // namespace

QRectF Infrm::gridPosition(int row)
{
    // One entry per row from 51, as left, top, width, height: two columns at 8760 and 9120 below
    // the Canada heading, the second one wider from its second cell on.
    static const double canada[13][4] = {
        {8760, 4200, 375, 255}, {8760, 4440, 375, 255}, {8760, 4680, 375, 255}, {8760, 4920, 375, 255},
        {8760, 5160, 375, 255}, {8760, 5400, 375, 255}, {9120, 4200, 375, 255}, {9120, 4440, 495, 255},
        {9120, 4680, 495, 255}, {9120, 4920, 495, 255}, {9120, 5160, 495, 255}, {9120, 5400, 495, 255},
        {9120, 5640, 495, 255}};
    // Row 51 takes canada[0], row 52 canada[1], and so on.
    if (row >= 51 && row <= SpcCount) {
        const double *c = canada[row - 51];
        return {c[0], c[1], c[2], c[3]};
    }
    // Rows outside 1 to SpcCount, the hidden 64th cell among them, all share this one rectangle.
    if (row < 1 || row > 50)
        return {7800, 6240, 495, 255};
    // Two columns per call area, states in table order; narrow enough that
    // the two stay apart inside the block's lines.
    const int area = spcRow(row).callArea;
    // k counts the earlier rows of the same call area, which gives this row's place within its
    // block.
    int k = 0;
    for (int r = 1; r < row; ++r) {
        if (spcRow(r).callArea == area)
            ++k;
    }
    const AreaBlock b = areaBlock(area);
    // Even k goes in the left column and odd k goes 360 to the right; each pair moves 240 down.
    // For the third state of area 1 (k = 2), left is 6600 - 30 = 6570 and top is 2800 + 240 =
    // 3040.
    return {b.left - 30 + (k % 2) * 360, b.top + (k / 2) * 240, 345, 240};
}

// Builds on the shared window, then remakes, adds and resizes what the in-state layout uses.
// buildGrid must come before placeControls, which places the grid cells and headings that
// buildGrid makes.
Infrm::Infrm(Session &session, LogWindowServices *services)
    : LogWindowBase(session, LogWindowVariant::InState, services)
{
    // Made anew with the in-state heading and its fuller tooltip.
    lblStation[1] = makeLabel("lblStation_1", Style::Heading, QStringLiteral("St / Prv / Country"));
    lblStation[1]->setToolTip(QStringLiteral("State / Province / Country"));
    // Off until showVariantView sets it from the view on an entry-captions update.
    lblStation[4]->setEnabled(false);
    setFontSize(lblDialog, fonts::Sans, 11.25, false);
    lblPossDup->setText(QStringLiteral("   Possible Duplicates"));
    lblPossDup->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label5->setText(QStringLiteral("Total PH Contacts ......."));
    // New captions for the CW count and the multipliers; placeControls puts their values in
    // lblsectogo and lblTotSec beside them.
    Label13 = makeLabel("Label13", Style::Caption, QStringLiteral("Total CW Contacts ....."));
    Label6 = makeLabel("Label6", Style::Caption, QStringLiteral("Total Multipliers .........."));
    Label7->setText(QStringLiteral("Total Score ................"));
    lblStation[5] = makeLabel("lblStation_5", Style::Heading, QStringLiteral("DX"));
    lblStation[8] = makeLabel("lblStation_8", Style::Heading, QStringLiteral("Cnty Wkd - 0"));
    lblStation[7] = makeLabel("lblStation_7", Style::Heading, QStringLiteral("Cnty Rem - 0"));
    for (QLabel *h : {lblStation[5], lblStation[8], lblStation[7]})
        setFontSize(h, fonts::Sans, 6.75, false);
    List3 = makeList("List3");
    // All three county lists get blue text and one font size.
    for (QListWidget *l : {List1, List2, List3}) {
        l->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));
        setFontSize(l, fonts::Sans, 8.25, false);
    }
    Label12->setText(QStringLiteral(" Oper Time"));
    Label20->setText(QStringLiteral("Con"));
    for (QLabel *l : {Label17, Label18, Label20})
        setFontSize(l, fonts::Sans, 6.75, false);
    setFontSize(cmdLogOn, fonts::Sans, 6.75, true);
    Label25->setText(QStringLiteral("County"));
    Command1 = makeButton("Command1", QStringLiteral("All Modes"));
    Command1->setToolTip(QStringLiteral("Counties worked in all modes or in the current mode"));
    buildGrid();
    placeControls();

    // Only a rover may change the county sent; showVariantView later sets this from the view.
    if (core.session.prefs.IsRover != 1)
        mnuChangeCounty->setEnabled(false);
    connect(Command1, &QPushButton::clicked, this, [this] { core.Command1_Click(); });
    // A click on a DX country or a remaining county asks the core which fields to fill, and the
    // answer goes to the entry line.
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        applyFieldFill(core.countyListClicked(LogWindowCore::CountyListKind::DxCountries, item->text()));
    });
    connect(List3, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        applyFieldFill(core.countyListClicked(LogWindowCore::CountyListKind::Remaining, item->text()));
    });
}

void Infrm::buildGrid()
{
    // Cells 1 to 64 are all made, so placeControls can place each one. Only cells up to SpcCount
    // answer clicks and hovers, and the 64th is hidden.
    for (int i = 1; i <= 64; ++i) {
        ClickLabel *l = makeClickLabel("Label10");
        l->setObjectName(QStringLiteral("Label10_%1").arg(i));
        l->setText(QStringLiteral("WWW"));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setFontSize(l, fonts::Serif, 6.75, false);
        // Label10 is indexed from 1, the same as the table rows, so cell r shows row r.
        Label10[size_t(i)] = l;
        if (i <= SpcCount) {
            connect(l, &ClickLabel::clicked, this, [this, i] { applyFieldFill(core.gridClicked(i)); });
            connect(l, &ClickLabel::hovered, this, [this, i] { gridMouseOver(i); });
        }
    }
    Label10[64]->hide();
    // The state/province table into the grid.
    for (int r = 1; r <= SpcCount; ++r) {
        // The abbreviation is shown and the full name is the tooltip.
        Label10[size_t(r)]->setText(SpcAbbrev(r));
        Label10[size_t(r)]->setToolTip(SpcName(r));
    }
    // Every area heading is bold, in the same face and size.
    auto heading = [this](const char *name, const QString &text) {
        QLabel *l = makeLabel(name, Style::Heading, text);
        setFontSize(l, fonts::Sans, 8.25, true);
        return l;
    };
    lblSecOne = heading("lblSecOne", QStringLiteral("1"));
    lblSecTwo = heading("lblSecTwo", QStringLiteral("2"));
    lblSecThre = heading("lblSecThre", QStringLiteral("3"));
    lblSecFour = heading("lblSecFour", QStringLiteral("4"));
    lblSecFive = heading("lblSecFive", QStringLiteral("5"));
    // Label14 carries "6" and lblSecSix carries "7"; placeControls places each one by the area its
    // text names.
    Label14 = heading("Label14", QStringLiteral("6"));
    lblSecSix = heading("lblSecSix", QStringLiteral("7"));
    lblSecEight = heading("lblSecEight", QStringLiteral("8"));
    lblSecNine = heading("lblSecNine", QStringLiteral("9"));
    lblSecZero = heading("lblSecZero", QStringLiteral("0"));
    lblSecCA = heading("lblSecCA", QStringLiteral("Canada"));
    // Set after the shared heading style, so the Canada heading ends in the grid cells' serif
    // size, still bold.
    setFontSize(lblSecCA, fonts::Serif, 6.75, true);
}

void Infrm::placeControls()
{
    // Each place takes left, top, width and height in the same units as gridPosition and
    // areaBlock.
    place(lblRecentContacts, 0, 0, 6375, 375);
    place(cmdList, 5160, 80, 825, 240);
    place(Command1, 4200, 80, 825, 240);
    place(ListView1, 0, 480, 6375, 1935);
    place(cmdEdit, 2160, 1440, 1215, 855);
    place(cmdDelete, 4200, 1440, 1215, 855);
    place(lblStation[2], 0, 2520, 1135, 375);
    place(txtCall, 0, 2970, 1135, 285);
    place(lblStation[3], 1200, 2520, 1015, 375);
    place(txtRSTR, 1200, 2970, 1015, 285);
    place(lblStation[1], 2280, 2520, 1820, 375);
    place(txtCntry, 2280, 2970, 1820, 285);
    place(Label3, 3620, 2565, 420, 255);
    place(lblStation[4], 4160, 2520, 1180, 375);
    place(txtSec, 4160, 2970, 1180, 285);
    place(lblStation[0], 5400, 2520, 990, 375);
    place(txtRSTS, 5400, 2970, 990, 285);
    place(lblDialog, 0, 3360, 2895, 735);
    place(lblPostConTime, 0, 3720, 735, 285);
    place(txtPostConTime, 765, 3720, 540, 285);
    // The date stands on the message line with the time, inside its box.
    place(lblPostConDate, 1335, 3720, 645, 285);
    place(txtPostConDate, 2010, 3720, 855, 285);
    place(lblPossDup, 0, 4200, 2895, 375);
    place(cmdDup, 2280, 4295, 495, 210);
    place(lblDupe, 0, 4680, 2895, 615);
    place(lblScorStats, 6480, 0, 2895, 375);
    place(Label5, 6480, 480, 1935, 255);
    place(lblTotCon, 8400, 440, 975, 265);
    place(Label13, 6480, 800, 1935, 255);
    place(lblsectogo, 8400, 760, 975, 265);
    place(Label6, 6480, 1120, 1935, 255);
    place(lblTotSec, 8400, 1080, 975, 265);
    place(Label7, 6480, 1440, 2175, 255);
    place(lblTotScore, 8400, 1400, 975, 265);
    place(Label8, 6480, 1760, 1935, 255);
    place(lblAQSO20, 8400, 1720, 975, 265);
    place(Label9, 6480, 2080, 1935, 255);
    place(lblAQSO60, 8400, 2040, 975, 270);
    place(lblStation[5], 3000, 3360, 1125, 255);
    place(List1, 3000, 3600, 1125, 2370);
    place(lblStation[8], 4200, 3360, 1125, 255);
    place(List2, 4200, 3600, 1125, 2370);
    place(lblStation[7], 5400, 3360, 1125, 255);
    place(List3, 5400, 3600, 1125, 2370);
    // Every cell, the hidden 64th included, is placed at the rectangle gridPosition gives.
    for (int i = 1; i <= 64; ++i) {
        const QRectF g = gridPosition(i);
        place(Label10[size_t(i)], g.x(), g.y(), g.width(), g.height());
    }
    // Most headings sit 280 above their block's first row; area 1's heading is at 2520 and its
    // cells start at 2800.
    place(lblSecOne, 6600, 2520, 615, 265);
    place(lblSecTwo, 6600, 3720, 615, 265);
    place(lblSecThre, 6600, 4440, 615, 265);
    place(lblSecFour, 7320, 2520, 615, 265);
    place(lblSecFive, 7320, 3960, 615, 265);
    place(Label14, 7320, 5085, 615, 265);
    place(lblSecSix, 8040, 2520, 615, 265);
    place(lblSecEight, 8040, 4200, 615, 265);
    place(lblSecNine, 8040, 5085, 360, 265);
    place(lblSecZero, 8760, 2520, 735, 265);
    place(lblSecCA, 8760, 3840, 735, 300);
    // Each line runs between two points. Line2 tops the grid, and the vertical lines part its four
    // columns. The short lines split each column between its areas, and in the last column between
    // area 0 and Canada.
    Line2 = makeLine("Line2", 6550, 2400, 9480, 2400);
    Line24 = makeLine("Line24", 6555, 6000, 6555, 2400);
    Line19 = makeLine("Line19", 7275, 2400, 7275, 6000);
    Line14 = makeLine("Line14", 7995, 2400, 7995, 6000);
    Line9 = makeLine("Line9", 8715, 6000, 8715, 2400);
    Line7 = makeLine("Line7", 7275, 3600, 6555, 3600);
    Line22 = makeLine("Line22", 6555, 4320, 7275, 4320);
    Line4 = makeLine("Line4", 7275, 3840, 7990, 3840);
    Line12 = makeLine("Line12", 7275, 5025, 8710, 5025);
    Line10 = makeLine("Line10", 7995, 4080, 8710, 4080);
    Line5 = makeLine("Line5", 8715, 3795, 9475, 3795);
    place(Label12, 120, 5870, 1185, 255);
    place(lblttrack, 120, 6125, 975, 315);
    place(cmdLogOn, 0, 5360, 1095, 435);
    place(lblBandSwitch, 1320, 5300, 615, 255);
    place(Label30, 1320, 5540, 615, 315);
    place(Label21, 1320, 5885, 615, 255);
    place(Label24, 1320, 6125, 615, 315);
    // The captions end where their boxes begin, so the boxes do not cover
    // the foot of their text.
    place(Label17, 2160, 5300, 735, 165);
    place(Label22, 2160, 5465, 735, 255);
    place(Label18, 2160, 5735, 720, 165);
    place(Label23, 2160, 5900, 735, 255);
    place(Label20, 2160, 6245, 345, 195);
    place(Label19, 2520, 6200, 390, 255);
    Line6 = makeLine("Line6", 2040, 5400, 2040, 6480);
    Line1 = makeLine("Line1", 3000, 6000, 3000, 6480);
    Line3 = makeLine("Line3", 3000, 6000, 9480, 6000);
    place(Label2, 3720, 6090, 1215, 375);
    place(Label1, 5040, 6090, 765, 375);
    place(Label25, 5880, 6090, 1695, 375);
    place(lblCurTime, 8280, 6030, 735, 255);
    place(Label16, 9110, 6030, 375, 255);
    place(lblutctime, 8280, 6250, 735, 255);
    place(Label11, 9110, 6250, 375, 255);
    place(txtDX, 240, 3480, 2175, 495);
    place(lblDX, 600, 1920, 855, 255);
}

// Headers and widths in the order RecentContactRows::row gives the in-state cells; County Sent is
// added only for a rover, to match the row's last cell.
std::vector<std::pair<QString, int>> Infrm::contactColumns() const
{
    std::vector<std::pair<QString, int>> c = {
        {QStringLiteral("Rec#"), 530}, {QStringLiteral("Call"), 850},     {QStringLiteral("Rec"), 430},
        {QStringLiteral("SPC"), 910},  {QStringLiteral("County"), 1050},  {QStringLiteral("Snt"), 420},
        {QStringLiteral("Date/Time"), 890}, {QStringLiteral("Mo"), 430}, {QStringLiteral("Bnd"), 430}};
    if (core.session.prefs.IsRover == 1)
        c.emplace_back(QStringLiteral("County Sent"), 1050);
    return c;
}

// Only the parts flagged in parts are touched. The county and DX lists are emptied and refilled
// whole from the view.
void Infrm::showVariantView(LogWindowCore::Parts parts)
{
    const LogWindowView &v = core.view;
    if (parts & LogWindowCore::Captions) {
        lblStation[4]->setText(v.countyHeading);
        lblStation[4]->setToolTip(v.countyTooltip);
        txtSec->setToolTip(v.countyTooltip);
        mnuChangeCounty->setEnabled(v.changeCountyEnabled);
        Command1->setText(v.command1);
    }
    if (parts & LogWindowCore::EntryCaptions)
        lblStation[4]->setEnabled(v.countyHeadingEnabled);
    if (parts & LogWindowCore::Counties) {
        lblStation[8]->setText(v.workedHeading);
        lblStation[7]->setText(v.remainingHeading);
        List2->clear();
        List2->addItems(v.workedCounties);
        List3->clear();
        List3->addItems(v.remainingCounties);
    }
    if (parts & LogWindowCore::DxList) {
        lblStation[5]->setText(v.dxHeading);
        List1->clear();
        List1->addItems(v.dxCountries);
    }
    // Each state or province cell takes its text color from the view; the background stays clear.
    if (parts & LogWindowCore::Grid) {
        for (int r = 1; r <= SpcCount; ++r) {
            Label10[size_t(r)]->setStyleSheet(
                QStringLiteral("background: transparent; color: %1;").arg(colorText(v.gridColor(r))));
        }
    }
}

// Hovering a grid cell puts the core's text for its row on the dupe line, after the line's font is
// set with 8.
void Infrm::gridMouseOver(int row)
{
    setDupeLineFont(8);
    lblDupe->setText(core.gridMouseOverText(row));
}

} // namespace pal
