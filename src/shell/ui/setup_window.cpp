/*
 * Builds and runs the station setup window. The constructor lays out labelled fields, the state
 * option grid, the two yes/no frames and Done, all in twips. load() reads the settings, tables and
 * keyer files into the session and fills the widgets from them. Every key pressed in a field
 * passes through eventFilter and keyPressed, which filter it, capitalise it or complete a country
 * from it. done() cleans and checks the fields, writes them into the session's prefs and shared
 * preferences, saves both and closes. The m_done flag, read by done(), closeEvent and
 * checkTimeField, tells a Done close from any other and stops a second save.
 */
#include "shell/ui/setup_window.h"

#include "platform/dialogs.h"
#include "shell/session.h"
#include "shell/ui/form_scaling.h"
#include "shell/valuecodec.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QValidator>

namespace pal {

// Only forwards to KeyToUpper, so the default branch of keyPressed and completeCountry share one
// filter with the same in-place int form as NumBerr.
void Cap3(int &keyAscii) { KeyToUpper(keyAscii); }

// In ASCII, 8 is Backspace and 45 to 57 span '-', '.', '/' and '0' to '9'; anything else, '+' and
// letters included, becomes 0, which keyPressed takes as a dropped key. For example, 'e' (101)
// becomes 0, so an exponent can't be typed even though parseNumber would accept one.
void NumBerr(int &keyAscii)
{
    if (keyAscii == 8 || (keyAscii >= 45 && keyAscii <= 57))
        return;
    keyAscii = 0;
}

// Fifty captions, and the index of each is its button id in optState. buildStateOptions puts 15 in
// a column, so index 14 (KM) ends column 0 and index 15 (KS) starts column 1; indexes 45 to 49
// fill a short fourth column.
const QStringList StationSetupWindow::StateCaptions = {
    QStringLiteral("AK"), QStringLiteral("AL"), QStringLiteral("AR"), QStringLiteral("AZ"), QStringLiteral("CA"),
    QStringLiteral("CO"), QStringLiteral("CT"), QStringLiteral("DE"), QStringLiteral("FL"), QStringLiteral("GA"),
    QStringLiteral("HI"), QStringLiteral("ID"), QStringLiteral("IL"), QStringLiteral("IN"), QStringLiteral("KM"),
    QStringLiteral("KS"), QStringLiteral("KY"), QStringLiteral("LA"), QStringLiteral("MA"), QStringLiteral("MD"),
    QStringLiteral("ME"), QStringLiteral("MI"), QStringLiteral("MN"), QStringLiteral("MO"), QStringLiteral("MS"),
    QStringLiteral("MT"), QStringLiteral("NC"), QStringLiteral("ND"), QStringLiteral("NE"), QStringLiteral("NH"),
    QStringLiteral("NJ"), QStringLiteral("NM"), QStringLiteral("NV"), QStringLiteral("NY"), QStringLiteral("OH"),
    QStringLiteral("OK"), QStringLiteral("OR"), QStringLiteral("PA"), QStringLiteral("RI"), QStringLiteral("SC"),
    QStringLiteral("SD"), QStringLiteral("TN"), QStringLiteral("TX"), QStringLiteral("UT"), QStringLiteral("VA"),
    QStringLiteral("VT"), QStringLiteral("WA"), QStringLiteral("WI"), QStringLiteral("WV"), QStringLiteral("WY"),
};

// Matched against the captions by exact text; an unlisted caption gives a disabled button that is
// still in optState, so selectPartyState can still check or uncheck it.
const QStringList StationSetupWindow::EnabledStates = {QStringLiteral("KM"), QStringLiteral("KS")};

namespace {

// Design layout, in twips.
constexpr double WindowWidth = 8880;
constexpr double WindowHeight = 5100;
constexpr double LabelLeft = 120;
constexpr double LabelWidth = 2520;
constexpr double FieldLeft = 2700;
constexpr double FieldWidth = 1740;
constexpr double RowTop = 240;
// Row r starts at RowTop + r * RowStep. For example, row 8 (ARRL section) starts at 240 + 8 * 420
// = 3600 twips and ends at 3915, just above the frames placed at 4140; rows 9 to 11 are hidden.
constexpr double RowStep = 420;
constexpr double RowHeight = 315;
constexpr double StateColumnWidth = 1000;
constexpr double StateRowHeight = 240;
constexpr int StatesPerColumn = 15;

// The length limit of a field for pasted text. Unlike a maximum length, it
// never cuts a text that the program puts into the field.
class MaxLengthValidator : public QValidator {
public:
    MaxLengthValidator(int max, QObject *parent) : QValidator(parent), m_max(max) {}
    // Returning Invalid rather than Intermediate makes the QLineEdit refuse the whole edit, so a
    // paste that would pass the limit is dropped, not cut; the size counts UTF-16 units.
    State validate(QString &input, int &) const override { return input.size() > m_max ? Invalid : Acceptable; }

private:
    int m_max;
};

// Numbers in the fields: their shortest text, with a leading zero.
QString fieldNumber(float v) { return QString::number(double(v), 'g', 7); }

// Empty or blank text counts as no number, because parseNumber returns nullopt for it; done()
// writes "0" into such a field.
bool holdsNumber(const QLineEdit *field) { return parseNumber(field->text()).has_value(); }

// The offset field holds a number the program takes as an offset.
bool holdsOffset(const QLineEdit *field)
{
    const auto v = parseNumber(field->text());
    return v && isValidUtcOffset(*v);
}

// Where typing goes in: the start of the selection, or the cursor.
int caretOf(const QLineEdit *field)
{
    return field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
}

// The frame, not a QButtonGroup, makes each Yes/No pair exclusive: Qt's radio buttons exclude
// siblings that share a parent widget.
QRadioButton *addOption(QGroupBox *frame, const QString &caption, double left, const char *name)
{
    auto *option = new QRadioButton(caption, frame);
    option->setObjectName(QLatin1String(name));
    placeTwips(option, left, 330, 800, 285);
    return option;
}

// Works on a copy of the widget's font and sets it back, so only the weight changes and the other
// inherited font settings stay.
void setBold(QWidget *w, bool bold)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

} // namespace

// The build order matters: the fields exist before the frames, and every widget exists before
// setTabOrderChain links them. Nothing is filled until load() is called.
StationSetupWindow::StationSetupWindow(Session &session, QWidget *parent)
    : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("frmStationID"));
    setWindowTitle(QStringLiteral(" Setup Information"));
    sizeTwips(this, WindowWidth, WindowHeight);

    // The row argument sets the on-screen order, which differs from the TextN numbering; the tab
    // chain follows the rows.
    Text1 = addField(QStringLiteral("Please Enter your Call Sign:"), 0, "Text1");
    Text5 = addField(QStringLiteral("Your State / Province:"), 1, "Text5");
    Text8 = addField(QStringLiteral("Your County:"), 2, "Text8");
    Text6 = addField(QStringLiteral("Hours added for UTC:"), 3, "Text6");
    Text2 = addField(QStringLiteral("Your Country:"), 4, "Text2");
    Text3 = addField(QStringLiteral("Your Longitude:"), 5, "Text3");
    Text4 = addField(QStringLiteral("Your Latitude:"), 6, "Text4");
    Text7 = addField(QStringLiteral("Your Continent:"), 7, "Text7");
    Text9 = addField(QStringLiteral("Your ARRL Section:"), 8, "Text9");
    Text10 = addField(QStringLiteral("Your Name:"), 9, "Text10", true);
    Text11 = addField(QStringLiteral("Your Category:"), 10, "Text11", true);
    Text12 = addField(QStringLiteral("Your City:"), 11, "Text12", true);
    // The validator stops long pastes; keyPressed stops typing past the same TimeFieldMaxLength of
    // 7.
    Text6->setValidator(new MaxLengthValidator(TimeFieldMaxLength, Text6));

    buildStateOptions();

    Frame2 = new QGroupBox(QStringLiteral("Are you in Kestmark?"), this);
    placeTwips(Frame2, 120, 4140, 2100, 720);
    Option1 = addOption(Frame2, QStringLiteral("Yes"), 240, "Option1");
    Option2 = addOption(Frame2, QStringLiteral("No"), 1140, "Option2");

    Frame3 = new QGroupBox(QStringLiteral("Are you operating as a Rover?"), this);
    placeTwips(Frame3, 2340, 4140, 3000, 720);
    Option4 = addOption(Frame3, QStringLiteral("Yes"), 240, "Option4");
    Option3 = addOption(Frame3, QStringLiteral("No"), 1140, "Option3");

    Command1 = new QPushButton(QStringLiteral("Done"), this);
    placeTwips(Command1, 7080, 4320, 1560, 480);

    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Command1->setObjectName(QStringLiteral("Command1"));

    // toggled fires both for the button that turns off and for the one that turns on; the `on`
    // test keeps only the second, and this also happens when load() checks a button from code.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            inKestmarkClicked();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            notInKestmarkClicked();
    });
    connect(Command1, &QPushButton::clicked, this, &StationSetupWindow::done);
    setTabOrderChain();
}

// Each field gets this window as its event filter, so all its key presses, and Text6's focus loss,
// reach eventFilter. Hidden fields still receive text in fillFields and are saved by done().
QLineEdit *StationSetupWindow::addField(const QString &label, int row, const char *name, bool hidden)
{
    const double top = RowTop + row * RowStep;
    auto *caption = new QLabel(label, this);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(caption, LabelLeft, top, LabelWidth, RowHeight);
    auto *field = new QLineEdit(this);
    field->setObjectName(QLatin1String(name));
    field->installEventFilter(this);
    placeTwips(field, FieldLeft, top, FieldWidth, RowHeight);
    caption->setBuddy(field);
    // A hidden row keeps its place and only its visibility changes, so the visible rows never
    // move.
    caption->setVisible(!hidden);
    field->setVisible(!hidden);
    return field;
}

// idClicked fires only on a click by the user, never on setChecked from code, so stateClicked
// reacts to the operator alone; the id it gets is the caption index.
void StationSetupWindow::buildStateOptions()
{
    Frame1 = new QGroupBox(QStringLiteral("Please select the state QSO party:"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 4560, 120, 4200, 3960);
    optState = new QButtonGroup(this);
    for (int i = 0; i < StateCaptions.size(); ++i) {
        auto *option = new QRadioButton(StateCaptions[i], Frame1);
        option->setObjectName(QStringLiteral("optState%1").arg(i));
        // The column is i / StatesPerColumn and the row is i % StatesPerColumn. For example, i =
        // 31 (NM) is at column 2, row 1: left 180 + 2000 = 2180 and top 300 + 240 = 540 twips
        // inside Frame1, width 900.
        placeTwips(option, 180 + (i / StatesPerColumn) * StateColumnWidth, 300 + (i % StatesPerColumn) * StateRowHeight,
                   StateColumnWidth - 100, StateRowHeight);
        option->setEnabled(EnabledStates.contains(StateCaptions[i]));
        optState->addButton(option, i);
    }
    connect(optState, &QButtonGroup::idClicked, this, &StationSetupWindow::stateClicked);
}

// The hidden Text10 to Text12 are left out. The chain runs through the visible fields in row
// order, every state option, the Kestmark pair, the rover pair with Yes first, then Done; each
// adjacent pair is linked once.
void StationSetupWindow::setTabOrderChain()
{
    QList<QWidget *> order = {Text1, Text5, Text8, Text6, Text2, Text3, Text4, Text7, Text9};
    for (QAbstractButton *b : optState->buttons())
        order << b;
    order << Option1 << Option2 << Option4 << Option3 << Command1;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// One warning per file that fails; load() calls this and goes on to the next file.
void StationSetupWindow::reportFailure(const QString &detail)
{
    m_session.dialogs.message(QStringLiteral("Error opening file\n\n") + detail,
                              QStringLiteral("Error opeining file"), Dialogs::Buttons::Ok,
                              Dialogs::Icon::Warning);
}

// The order of steps matters: LoadQsoPrefs fills s.prefs before CheckUtcOffset gets it, and every
// file is read before selectPartyState, the option setup and fillFields read the session.
void StationSetupWindow::load()
{
    Session &s = m_session;
    const QString &workDir = s.folders.WorkDir;
    ScaleFormToScreen(this, s.dialogs);

    // Each file on its own: a failure is reported and the load goes on, so
    // the fields are always filled and Done never saves empty values.
    if (const auto r = s.prefsFile.LoadQsoPrefs(s.prefs); !r.ok)
        reportFailure(r.message);
    // Runs even after a failed load, on whatever s.prefs holds at that point.
    CheckUtcOffset(s.prefs, s.prefsFile, s.clock, s.dialogs);
    if (const auto r = s.countries.LoadCountryTable(s.folders); !r)
        reportFailure(r.message);
    if (const auto r = s.states.LoadStateTable(workDir); !r)
        reportFailure(r.message);

    selectPartyState();
    // Checking an unchecked button from code also fires its toggled handler, so the matching
    // Kestmark handler runs here too; after notInKestmarkClicked has checked rover No, the IsRover
    // step below still sets the rover option.
    if (s.prefs.OutOfState != 0) {
        Option2->setChecked(true);
        Frame3->setEnabled(false);
        Option3->setEnabled(false);
        Option4->setEnabled(false);
    } else {
        Option1->setChecked(true);
        Frame3->setEnabled(true);
        Option3->setEnabled(true);
        Option4->setEnabled(true);
    }
    // Only the value 1 counts as a rover; any other value checks No.
    if (s.prefs.IsRover == 1)
        Option4->setChecked(true);
    else
        Option3->setChecked(true);

    if (const auto r = s.keyer.loadPhone(workDir); !r)
        reportFailure(r.message);
    // A new working folder has no CW.txt: the keyer then keeps its design
    // values without a word. A damaged one is told under its own title.
    if (const auto r = s.keyer.loadCw(workDir); !r && !r.missing)
        s.dialogs.message(QStringLiteral("The CW keyer settings could not be read in full.\n\n%1\n\nThe settings "
                                         "from there on keep their design values.")
                              .arg(r.message),
                          CwSettingsErrorTitle, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);

    fillFields();
}

// Exclusivity is switched off because an exclusive QButtonGroup won't uncheck its checked button
// through setChecked(false). The match ignores case, so "km" selects KM; an empty or unknown
// PartyState leaves every option unchecked and none bold.
void StationSetupWindow::selectPartyState()
{
    const QString party = m_session.prefs.Station.PartyState;
    optState->setExclusive(false);
    for (QAbstractButton *b : optState->buttons()) {
        const bool isParty = b->text().compare(party, Qt::CaseInsensitive) == 0;
        b->setChecked(isParty);
        setBold(b, isParty);
    }
    optState->setExclusive(true);
}

void StationSetupWindow::fillFields()
{
    // Reads the station record that load() has just filled.
    const StationRecord &st = m_session.station();
    Text1->setText(st.OwnCall);
    Text5->setText(st.OwnSpc);
    Text6->setText(fieldNumber(st.UtcOffset));
    Text2->setText(st.OwnCountry);
    // A float longitude of 40.7128 widens to a double near 40.712799, and fieldNumber's 7
    // significant digits give back "40.7128".
    Text3->setText(fieldNumber(st.OwnLongitude));
    Text4->setText(fieldNumber(st.OwnLatitude));
    Text7->setText(st.OwnContinent);
    Text8->setText(st.OwnCounty);
    Text9->setText(st.OwnArrlSection);
    Text10->setText(st.OwnName);
    Text11->setText(st.OwnCategory);
    Text12->setText(st.OwnCity);
}

// Only re-enables the rover choice; whichever rover option is checked stays checked (No after a
// not-in-Kestmark click).
void StationSetupWindow::inKestmarkClicked()
{
    Frame3->setEnabled(true);
    Option3->setEnabled(true);
    Option4->setEnabled(true);
}

void StationSetupWindow::notInKestmarkClicked()
{
    // Rover No is checked before the frame is greyed, so after this click done() stores IsRover 0.
    Option3->setChecked(true);
    Frame3->setEnabled(false);
    Option3->setEnabled(false);
    Option4->setEnabled(false);
}

// Only the bold marking follows a click; done() stores PartyState as "KM" whichever option is
// picked.
void StationSetupWindow::stateClicked(int index)
{
    for (QAbstractButton *b : optState->buttons())
        setBold(b, false);
    setBold(optState->button(index), true);
}

// m_done stops a second run, such as Enter pressed in a field after Done. The steps run in order:
// clean the texts, zero non-numbers, refuse a bad offset before anything is stored, store into
// prefs, save QSOpref.txt, save the shared preferences, then close.
void StationSetupWindow::done()
{
    if (m_done)
        return;
    // Pasted text may hold what typing cannot.
    for (QLineEdit *field : {Text1, Text5, Text8, Text6, Text2, Text3, Text4, Text7, Text9, Text10, Text11, Text12}) {
        // A field is rewritten only when the cleaned text differs, so an unchanged field keeps its
        // caret and selection.
        const QString clean = forSettingsLine(field->text());
        if (clean != field->text())
            field->setText(clean);
    }
    // Empty text, or text such as "12a", becomes "0", so longitude and latitude store 0 and the
    // offset goes on to its range check as 0.
    for (QLineEdit *field : {Text6, Text3, Text4}) {
        if (!holdsNumber(field))
            field->setText(QStringLiteral("0"));
    }
    QsoPrefs &p = m_session.prefs;
    StationRecord &st = p.Station;
    // An offset out of range is refused; the window stays open with the
    // offset it had.
    if (!holdsOffset(Text6)) {
        // The typed text is kept for the message before the field is put back to the stored
        // offset.
        const QString typed = Text6->text();
        Text6->setText(fieldNumber(st.UtcOffset));
        m_session.dialogs.message(utcOffsetRefusal(typed, st.UtcOffset), QStringLiteral("UTC Offset"),
                                  Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        Text6->setFocus(Qt::OtherFocusReason);
        return;
    }
    st.PartyState = QStringLiteral("KM");
    // OutOfState is 0 only when Yes is checked; No, or neither, gives 1.
    p.OutOfState = Option1->isChecked() ? 0 : 1;
    p.IsRover = Option4->isChecked() ? 1 : 0;
    st.OwnCall = Text1->text();
    st.OwnSpc = Text5->text();
    // The checks above left a number in each of the three fields, so value_or(0) never takes
    // effect here.
    st.UtcOffset = float(parseNumber(Text6->text()).value_or(0));
    st.OwnCountry = Text2->text();
    st.OwnLongitude = float(parseNumber(Text3->text()).value_or(0));
    st.OwnLatitude = float(parseNumber(Text4->text()).value_or(0));
    st.OwnContinent = Text7->text();
    st.OwnCounty = Text8->text();
    st.OwnArrlSection = Text9->text();
    st.OwnName = Text10->text();
    st.OwnCategory = Text11->text();
    st.OwnCity = Text12->text();
    // QSOpref.txt is saved before the shared preferences, so a failing shared save can't keep it
    // from being written.
    m_session.SaveQsoPrefs();

    SharedPrefs &shared = m_session.sharedPrefs;

    // The shared preferences get the texts as typed, not the parsed numbers: an offset typed as
    // "-5.0" is stored as "-5.0" here but as the float -5 in the prefs.
    shared.SetSharedPref(QStringLiteral("OWN_CALL"), Text1->text(), false);
    shared.SetSharedPref(QStringLiteral("OWN_SPC"), Text5->text(), false);
    shared.SetSharedPref(QStringLiteral("OWN_UTC"), Text6->text(), false);
    shared.SetSharedPref(QStringLiteral("OWN_COUNTY"), Text8->text(), false);
    shared.SetSharedPref(QStringLiteral("OWN_COUNTRY"), Text2->text(), false);
    shared.SetSharedPref(QStringLiteral("OWN_LONGITUDE"), Text3->text(), false);
    shared.SetSharedPref(QStringLiteral("OWN_LATITUDE"), Text4->text(), false);
    shared.SetSharedPref(QStringLiteral("OWN_CONTINENT"), Text7->text(), false);
    shared.SetSharedPref(QStringLiteral("OWN_ARRL_SECTION"), Text9->text(), false);
    QString error;
    // An empty path writes nothing; a failed save is reported, but the window still closes.
    if (!shared.path().isEmpty() && !shared.SaveSharedPrefs(shared.path(), &error))
        reportSettingsNotSaved(m_session.dialogs, shared.path(), error);

    // The setup window goes before the logging window loads, so its log
    // questions come up alone.
    m_done = true;
    // m_done is already true, so the closeEvent raised by close() emits no closedWithoutDone;
    // completed then carries whether the station is out of state.
    close();
    emit completed(p.OutOfState != 0);
}

// Every close is accepted; any close before Done, such as the close box, emits closedWithoutDone,
// which Startup passes on as abandoned.
void StationSetupWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!m_done)
        emit closedWithoutDone();
}

// A key press in any QLineEdit goes to keyPressed, whose result decides whether the field still
// sees the key; Text6 losing focus also runs the offset check, and that event still goes on to
// QWidget.
bool StationSetupWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field && event->type() == QEvent::KeyPress)
        return keyPressed(field, static_cast<QKeyEvent *>(event));
    if (watched == Text6 && event->type() == QEvent::FocusOut)
        checkTimeField(static_cast<QFocusEvent *>(event)->reason());
    return QWidget::eventFilter(watched, event);
}

bool StationSetupWindow::keyPressed(QLineEdit *field, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        // In the country field Enter isn't consumed, so Enter there never runs done().
        if (field == Text2)
            return false;
        done();
        return true;
    }
    // Only typed characters go through the filters: editing and movement
    // keys, shortcuts and Backspace (which every filter passes) work as usual.
    const QString typed = event->text();
    // A key with no single printable character, or a Ctrl, Alt or Meta chord, returns false so the
    // QLineEdit handles it itself: arrows, Delete, Ctrl+V and the like.
    if (typed.size() != 1 || typed[0].unicode() < 32 || typed[0].unicode() == 127
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // key is the UTF-16 code of the typed character; the filters below may change it or set it to
    // 0.
    int key = typed[0].unicode();
    const int original = key;
    // A double quote would end the value early in QSOpref.txt.
    if (key == '"')
        return true;

    if (field == Text3 || field == Text4 || field == Text6) {
        // NumBerr drops non-numeric keys first. For Text6, a key is then dropped once the text
        // minus its selection has reached 7 characters: with "-10.5" and no selection, two more
        // characters fit.
        NumBerr(key);
        // The limit holds for typing even when the program put a longer text
        // into the field.
        if (field == Text6 && field->text().size() - field->selectedText().size() >= TimeFieldMaxLength)
            key = 0;
    } else if (field == Text8) {
        // A letter is capitalised only in an empty field, with the caret at 0, or when the text
        // ends in a space. Typing "new york" gives "New York"; every other letter stays as typed.
        const QString text = field->text();
        if (text.isEmpty() || caretOf(field) == 0 || text.endsWith(QLatin1Char(' ')))
            KeyToUpper(key);
    } else if (field == Text2) {
        // When completeCountry has filled the field, it consumes the key; otherwise the key goes
        // on, possibly capitalised by Cap3 if the caret was at 0.
        if (completeCountry(key))
            return true;
    } else {
        // Every other field, call sign and state among them, gets its letters in upper case.
        Cap3(key);
    }
    if (key == 0)
        return true;
    // A changed key can't be handed back to the QLineEdit, so its new character is inserted here
    // and the original key is consumed; an unchanged key returns false and the field types it
    // itself.
    if (key != original) {
        field->insert(QString(QChar(key)));
        return true;
    }
    return false;
}

// The prefix is the text up to the caret plus the typed character. Rows are searched from last to
// first, so of several names with that prefix, the one nearest the end of the table wins. A match
// replaces the whole text, dropping anything after the caret, and fills longitude, latitude and
// continent from the row.
bool StationSetupWindow::completeCountry(int &key)
{
    const int caret = caretOf(Text2);
    if (caret == 0)
        Cap3(key);
    const QString prefix = Text2->text().left(caret) + QChar(key);
    const auto &rows = m_session.countries.rows;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (!row->CountryName.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString rest = row->CountryName.mid(prefix.size());
        // Typing "ca" gives prefix "ca"; a row "Canada" makes the text "canada", with the typed
        // case kept and the row's case after it, and selects "nada", so the next key replaces it
        // and caretOf returns 2.
        Text2->setText(prefix + rest);
        // The completion is selected from its end back to the caret, so the
        // box keeps the typed start in view however long the name is.
        Text2->setSelection(int(prefix.size() + rest.size()), -int(rest.size()));
        Text3->setText(fieldNumber(row->CountryLongitude));
        Text4->setText(fieldNumber(row->CountryLatitude));
        Text7->setText(row->CountryContinent);
        return true;
    }
    return false;
}

// m_done is tested because done() closes the window, which takes focus from Text6.
void StationSetupWindow::checkTimeField(Qt::FocusReason reason)
{
    // Switching to another program or opening a menu is not leaving the field.
    if (m_done || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    if (holdsOffset(Text6))
        return;
    // On a bad offset it beeps and, through a zero-delay timer, lets the focus change under way
    // finish before taking focus back to Text6.
    m_session.dialogs.beep();
    // With Text6 as the timer's context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, Text6, [this] { Text6->setFocus(Qt::OtherFocusReason); });
}

} // namespace pal
