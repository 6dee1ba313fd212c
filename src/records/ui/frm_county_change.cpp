/*
 * Two dialogs set the county the in-state station sends. frmCountyChange checks the typed county
 * against the session's county table, stores a valid one as the station's OwnCounty and saves the
 * settings. frmCountyChangeRover, opened from it, edits the RoverCountyList it is handed: typed
 * counties are added and clicked ones removed. Its list widget is rebuilt from that list on every
 * showing and after every change, so widget rows and list entries keep the same order.
 */
#include "records/ui/frm_county_change.h"

#include "platform/dialogs.h"
#include "records/county_tools.h"
#include "records/ui/county_edit.h"
#include "shell/session.h"
#include "shell/ui/form_scaling.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace pal {

namespace {
// Shared by both dialogs' Label2, which stays hidden until a check fails.
const QString InvalidText = QStringLiteral("   Invalid!");

// Puts the text at the start of the field, so the field selects all of it
// when it takes the focus.
void showText(CountyEdit *field, const QString &text)
{
    field->setText(text);
    field->setCursorPosition(0);
}
} // namespace

frmCountyChangeRover::frmCountyChangeRover(Session &session, RoverCountyList &counties, QWidget *parent)
    : QDialog(parent), m_session(session), m_counties(counties)
{
    setWindowTitle(QStringLiteral("County Change for Rovers"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(
        QStringLiteral("Please enter your current counties.  Click on listed counties to remove."), this);
    Label3 = new QLabel(QStringLiteral("Type the county and the press enter to add to the list."), this);
    Text1 = new CountyEdit(session.counties, this);
    Label2 = new QLabel(InvalidText, this);
    Label2->hide();
    List1 = new QListWidget(this);
    Command1 = new QPushButton(QStringLiteral("&Done"), this);
    Command1->setAutoDefault(false);

    // Layout is given in design twips. The dialog is then scaled to the screen, and its size is
    // fixed at the scaled result.
    sizeTwips(this, 6840, 4500);
    placeTwips(Label1, 240, 120, 6360, 255);
    placeTwips(Label3, 240, 420, 6360, 255);
    placeTwips(Text1, 240, 780, 2775, 315);
    placeTwips(Label2, 3120, 810, 1200, 255);
    placeTwips(List1, 240, 1200, 2775, 2760);
    placeTwips(Command1, 5385, 3585, 1215, 375);
    setTabOrder(Text1, List1);
    setTabOrder(List1, Command1);
    ScaleDialogToScreen(this);
    setFixedSize(size());

    // Filled from the county sent only now: later openings keep the field.
    showText(Text1, session.station().OwnCounty);

    // Enter adds the typed county only when it passes the check; a failed check leaves the text in
    // the field to be corrected.
    connect(Text1, &CountyEdit::enterPressed, this, [this] {
        if (ValidateCounty())
            AddCounty();
    });
    // The clicked item's row index is its position in m_counties, because fillList rebuilds the
    // widget from that list in order.
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { List1_Click(List1->row(item)); });
    connect(Command1, &QPushButton::clicked, this, &frmCountyChangeRover::Command1_Click);
}

void frmCountyChangeRover::showEvent(QShowEvent *e)
{
    // Rebuilt on every showing, so changes to the list made while the dialog was hidden appear.
    // The entry field keeps its text between showings.
    fillList();
    Text1->setFocus();
    QDialog::showEvent(e);
}

void frmCountyChangeRover::fillList()
{
    List1->clear();
    List1->addItems(m_counties.entries());
}

bool frmCountyChangeRover::ValidateCounty()
{
    // Hidden first, so a warning left from an earlier failure clears once the text names a county.
    Label2->hide();
    m_countyInvalid = !IsCountyName(m_session.counties, Text1->text());
    if (m_countyInvalid) {
        m_session.dialogs.beep();
        Label2->show();
        Text1->setFocus();
    }
    return !m_countyInvalid;
}

void frmCountyChangeRover::AddCounty()
{
    m_counties.add(Text1->text());
    Text1->clear();
    fillList();
}

void frmCountyChangeRover::List1_Click(int i)
{
    // Guards against row -1 (an item not in the widget) and against any index past the list's end.
    if (i < 0 || i >= m_counties.count())
        return;
    m_counties.removeAt(i);
    fillList();
    Command1->setFocus();
}

void frmCountyChangeRover::Command1_Click() { accept(); }

frmCountyChange::frmCountyChange(Session &session, frmCountyChangeRover &rover, QWidget *parent)
    : QDialog(parent), m_session(session), m_rover(rover)
{
    setWindowTitle(QStringLiteral("County Change"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QStringLiteral("Please enter your current county:"), this);
    Text1 = new CountyEdit(session.counties, this);
    Label2 = new QLabel(InvalidText, this);
    Label2->hide();
    Command1 = new QPushButton(QStringLiteral("Done"), this);
    Command1->setAutoDefault(false);
    cmdMultipleCounties = new QPushButton(QStringLiteral("&Rovers on County Lines Click to Add Multiple Counties"), this);
    cmdMultipleCounties->setAutoDefault(false);

    sizeTwips(this, 5640, 1860);
    placeTwips(Label1, 240, 180, 3600, 255);
    placeTwips(Text1, 240, 480, 2775, 315);
    placeTwips(Label2, 3120, 510, 1200, 255);
    placeTwips(Command1, 4320, 450, 1080, 375);
    placeTwips(cmdMultipleCounties, 240, 1080, 5160, 435);
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, cmdMultipleCounties);
    ScaleDialogToScreen(this);
    setFixedSize(size());

    showText(Text1, session.station().OwnCounty);
    Text1->setFocus();

    connect(Text1, &CountyEdit::enterPressed, this, &frmCountyChange::Command1_Click);
    connect(Text1, &CountyEdit::left, this, &frmCountyChange::Text1_LostFocus);
    connect(Command1, &QPushButton::clicked, this, &frmCountyChange::Command1_Click);
    connect(cmdMultipleCounties, &QPushButton::clicked, this, &frmCountyChange::cmdMultipleCounties_Click);
}

bool frmCountyChange::Text1_LostFocus()
{
    Label2->hide();
    m_countyInvalid = !IsCountyName(m_session.counties, Text1->text());
    if (m_countyInvalid) {
        m_session.dialogs.beep();
        Label2->show();
        // Remembered so that a Done on the same failed text only puts the focus back instead of
        // beeping a second time.
        m_reported = Text1->text();
        Text1->setFocus();
    }
    return !m_countyInvalid;
}

void frmCountyChange::Command1_Click()
{
    if (!IsCountyName(m_session.counties, Text1->text())) {
        // Leaving the field for the button has just reported this text.
        if (!Label2->isHidden() && m_reported == Text1->text())
            Text1->setFocus();
        else
            Text1_LostFocus();
        return;
    }
    // Only a county the table knows is stored, and SaveQsoPrefs writes it before the dialog
    // closes.
    m_session.station().OwnCounty = Text1->text();
    m_session.SaveQsoPrefs();
    accept();
}

void frmCountyChange::cmdMultipleCounties_Click()
{
    // exec() runs the rover dialog modally. If it closes by Done with entries A and B, the field
    // shows A. Any other close, or an empty list, leaves the field as it was, and Done then checks
    // whatever the field holds.
    if (m_rover.exec() == QDialog::Accepted && !m_rover.counties().isEmpty())
        showText(Text1, m_rover.counties().at(0));
    Command1_Click();
}

} // namespace pal
