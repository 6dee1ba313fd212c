/*
 * Builds the summary-sheet dialog at fixed positions in twips and then scales it to the screen.
 * The constructor computes the bonus boxes from the log records and the rover preference, then
 * fills in the name and address remembered in the registry. sheet() reads the radio buttons, check
 * box and boxes back into a SummarySheet. Command4_Click passes that sheet, with the multipliers
 * copied at construction, to WriteCabrilloFile and writes the bonus texts the call may change back
 * into their boxes. An event filter turns characters typed into the operators box into capitals
 * and normalises the station bonus box when it loses focus.
 */
#include "records/ui/de_cabrillo_in.h"

#include "shell/session.h"
#include "shell/tables.h"
#include "shell/ui/form_scaling.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace pal {

namespace {
// The design size of the dialog in twips, before ScaleFormToScreen.
constexpr double DesignWidth = 9225;
constexpr double DesignHeight = 4275;
// The height of a one-line caption or option. A label given more height than this wraps.
constexpr double RowHeight = 255;
// The height of every text box.
constexpr double BoxHeight = 285;

// Word wrap is on only when the label is taller than one row, as the 435-twip soapbox caption is.
QLabel *label(QWidget *parent, const char *name, const QString &caption, double left, double top, double width,
              double height = RowHeight)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(height > RowHeight);
    placeTwips(l, left, top, width, height);
    return l;
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, double left, double top, double width,
                 double height)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    placeTwips(f, left, top, width, height);
    return f;
}
} // namespace

// Each option is placed in its frame's coordinates. Qt's auto-exclusive radio buttons exclude only
// siblings with the same parent, so each group box forms its own choice.
QRadioButton *DECabrilloIn::option(const char *name, const QString &caption, QWidget *parent, double left, double top,
                                   double width)
{
    auto *o = new QRadioButton(caption, parent);
    o->setObjectName(QLatin1String(name));
    placeTwips(o, left, top, width, RowHeight);
    return o;
}

// Text boxes are always children of the dialog itself, placed in dialog coordinates.
QLineEdit *DECabrilloIn::textBox(const char *name, double left, double top, double width)
{
    auto *t = new QLineEdit(this);
    t->setObjectName(QLatin1String(name));
    placeTwips(t, left, top, width, BoxHeight);
    return t;
}

DECabrilloIn::DECabrilloIn(Session &session, const MultiplierCounts &mults, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_session(session), m_mults(mults)
{
    // The object names of the dialog and its controls follow the design's control names.
    setObjectName(QStringLiteral("DECabrilloIn"));
    setWindowTitle(QStringLiteral("Summary Sheet Information"));
    sizeTwips(this, DesignWidth, DesignHeight);

    // Top row: category and power, their options side by side.
    QGroupBox *category = frame(this, "Frame1", QStringLiteral("Category"), 120, 60, 5055, 615);
    // Within the frame, the options sit 255 twips down, below the frame title.
    m_singleOp = option("Option6", QStringLiteral("Single Op"), category, 120, 255, 1095);
    m_multiOp = option("Option5", QStringLiteral("Multi Op"), category, 1260, 255, 1095);
    m_multiMulti = option("Option16", QStringLiteral("Multi Multi"), category, 2400, 255, 1275);
    m_mobile = option("Option2", QStringLiteral("Mobile"), category, 3780, 255, 1095);
    QGroupBox *power = frame(this, "Frame2", QStringLiteral("Power"), 5295, 60, 3810, 615);
    m_high = option("Option4", QStringLiteral("High"), power, 120, 255, 795);
    m_low = option("Option3", QStringLiteral("Low (100W)"), power, 960, 255, 1335);
    m_qrp = option("Option1", QStringLiteral("QRP (5W)"), power, 2340, 255, 1215);

    // Mode at the left, the bonus rows to its right.
    QGroupBox *mode = frame(this, "Frame3", QStringLiteral("Mode"), 120, 735, 1335, 1005);
    m_cw = option("Option12", QStringLiteral("CW"), mode, 120, 240, 1095);
    m_ssb = option("Option11", QStringLiteral("SSB"), mode, 120, 480, 1095);
    m_mixed = option("Option10", QStringLiteral("Mixed"), mode, 120, 720, 1095);
    label(this, "Label5", QStringLiteral("Bouns Points:"), 1575, 780, 2000);
    label(this, "Label3", QStringLiteral("Add 100 points per contact with Q4XRB"), 1575, 1080, 6480);
    m_stationBonus = textBox("Text4", 8160, 1050, 945);
    label(this, "Label4", QStringLiteral("Mobiles add 100 points per county activated (min 15 contacts)"), 1575,
          1440, 6480);
    m_countyBonus = textBox("Text3", 8160, 1410, 945);

    // Lower left: name, address, e-mail and club.
    const struct {
        const char *labelName;
        const char *caption;
        const char *boxName;
        QLineEdit **box;
    } rows[] = {
        {"Label6", "Your Name:", "Text5", &m_name},       {"Label9", "Address Line 1:", "Text6", &m_address1},
        {"Label8", "Address Line 2:", "Text7", &m_address2}, {"Label7", "Email Address:", "Text8", &m_email},
        {"Label2", "Club Name:", "Text2", &m_club},
    };
    // The rows start at 1890 twips and are 420 apart: 1890, 2310, 2730, 3150, 3570. Each caption
    // sits 30 lower so its text lines up with the box.
    double top = 1890;
    for (const auto &row : rows) {
        // The captions are plain ASCII literals, so QLatin1String converts them.
        label(this, row.labelName, QLatin1String(row.caption), 120, top + 30, 1455);
        *row.box = textBox(row.boxName, 1620, top, 2940);
        top += 420;
    }

    // Lower right: operators, soapbox, the abbreviation choice and the buttons.
    label(this, "Label1", QStringLiteral("If Multi Op, list all calls:"), 4680, 1920, 2175);
    // Text1 shares the top of the first left-hand row, 1890.
    m_operators = textBox("Text1", 6900, 1890, 2205);
    label(this, "Label12", QStringLiteral("Soapbox (Add any comments you would like to make about the contest):"), 4680,
          2310, 4425, 435);
    m_soapbox = textBox("Text11", 4680, 2760, 4425);
    m_abbreviations = new QCheckBox(QStringLiteral("Use county abbreviations in Cabrillo output."), this);
    m_abbreviations->setObjectName(QStringLiteral("Check1"));
    placeTwips(m_abbreviations, 4680, 3120, 4425, RowHeight);
    m_write = new QPushButton(QStringLiteral("Write Cabrillo File"), this);
    m_write->setObjectName(QStringLiteral("Command4"));
    placeTwips(m_write, 4680, 3480, 2115, 375);
    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setObjectName(QStringLiteral("Command3"));
    placeTwips(m_done, 6990, 3480, 2115, 375);
    // Enter in a box must not press a button by accident.
    m_write->setAutoDefault(false);
    m_done->setAutoDefault(false);

    // These are the starting choices shown. Unchecked groups have no branch in sheet().
    m_singleOp->setChecked(true);
    m_low->setChecked(true);
    m_mixed->setChecked(true);
    m_abbreviations->setChecked(true);

    // The filter watches only these two boxes. The other boxes keep QLineEdit's plain behaviour.
    m_operators->installEventFilter(this);
    m_stationBonus->installEventFilter(this);
    // The SubmissionResult returned on a click is discarded; callers that need it call
    // Command4_Click directly.
    connect(m_write, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(m_done, &QPushButton::clicked, this, &DECabrilloIn::Command3_Click);

    // The scaled size becomes the fixed size, so the dialog cannot be resized after scaling.
    ScaleFormToScreen(this, session.dialogs);
    setFixedSize(size());

    SummarySheet initial;
    // Rover status is the preference value 1; any other value counts as not a rover.
    FillBonusBoxes(session.log.records(), session.prefs.IsRover == 1, initial);
    // Runs after the bonus fill, so it supplies the name, address, e-mail and club in the same
    // SummarySheet.
    LoadRememberedAddress(session.registry, initial);
    m_countyBonus->setText(initial.countyBonus);
    m_stationBonus->setText(initial.stationBonus);
    m_name->setText(initial.name);
    m_address1->setText(initial.addressLine1);
    m_address2->setText(initial.addressLine2);
    m_email->setText(initial.email);
    m_club->setText(initial.club);
}

SummarySheet DECabrilloIn::sheet() const
{
    SummarySheet s;
    // Single Op, Low and Mixed have no branch; they leave whatever category, power and mode a
    // fresh SummarySheet holds.
    if (m_multiOp->isChecked())
        s.category = SummarySheet::Category::MultiOp;
    else if (m_mobile->isChecked())
        s.category = SummarySheet::Category::Mobile;
    else if (m_multiMulti->isChecked())
        s.category = SummarySheet::Category::MultiMulti;
    if (m_high->isChecked())
        s.power = SummarySheet::Power::High;
    else if (m_qrp->isChecked())
        s.power = SummarySheet::Power::Qrp;
    if (m_ssb->isChecked())
        s.mode = SummarySheet::Mode::Ssb;
    else if (m_cw->isChecked())
        s.mode = SummarySheet::Mode::Cw;
    s.operators = m_operators->text();
    s.name = m_name->text();
    s.addressLine1 = m_address1->text();
    s.addressLine2 = m_address2->text();
    s.email = m_email->text();
    s.club = m_club->text();
    s.soapbox = m_soapbox->text();
    s.stationBonus = m_stationBonus->text();
    s.countyBonus = m_countyBonus->text();
    s.useAbbreviations = m_abbreviations->isChecked();
    return s;
}

SubmissionResult DECabrilloIn::Command4_Click()
{
    // Not const, because WriteCabrilloFile may rewrite the bonus fields that are copied back
    // below.
    SummarySheet s = sheet();
    const SubmissionResult result = WriteCabrilloFile(m_session, s, m_mults);
    // The command puts "0" into a bonus box that is not a number.
    m_countyBonus->setText(s.countyBonus);
    m_stationBonus->setText(s.stationBonus);
    // Only a written file moves the focus to Done. Any other status leaves the focus where it was.
    if (result.status == SubmissionResult::Status::Written)
        m_done->setFocus();
    return result;
}

// Accepting ends exec() in ShowSummarySheet, which ignores the result.
void DECabrilloIn::Command3_Click() { accept(); }

bool DECabrilloIn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_operators && event->type() == QEvent::KeyPress) {
        // Operator calls are typed in capitals.
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Only keys that produce a single character are considered. When KeyToUpper changes the
        // code, the changed character is inserted and the key is consumed; otherwise the original
        // key goes on to the box.
        if (typed.size() == 1) {
            int key = typed.at(0).unicode();
            KeyToUpper(key);
            if (key != typed.at(0).unicode()) {
                // insert() replaces any selection at the cursor, just as typing would.
                m_operators->insert(QString(QChar(key)));
                return true;
            }
        }
    } else if (watched == m_stationBonus && event->type() == QEvent::FocusOut) {
        // The text is normalised only on leaving the box, not while typing. setText runs only when
        // normalising changed something, since setText resets the cursor and undo history.
        QString text = m_stationBonus->text();
        NormalizeBonusBox(text);
        if (text != m_stationBonus->text())
            m_stationBonus->setText(text);
    }
    // Every event still reaches QDialog's filter, including the consumed-nothing focus-out.
    return QDialog::eventFilter(watched, event);
}

void ShowSummarySheet(Session &session, const MultiplierCounts &mults, QWidget *parent)
{
    // The dialog lives on the stack: exec() runs it modally and it is destroyed when the function
    // returns.
    DECabrilloIn dialog(session, mults, parent);
    dialog.exec();
}

} // namespace pal
