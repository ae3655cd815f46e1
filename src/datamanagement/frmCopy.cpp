#include "datamanagement/frmCopy.h"

#include "common/Numbers.h"
#include "common/app/Planner.h"
#include "common/db/Recordset.h"
#include "common/ui/Colours.h"
#include "common/ui/Fonts.h"
#include "common/ui/Guard.h"
#include "common/ui/Job.h"
#include "common/ui/Modal.h"
#include "common/ui/Prompt.h"
#include "common/ui/ScreenBuilder.h"
#include "datamanagement/frmSelectFile.h"
#include "guests/Groups.h"
#include "guests/GuestStore.h"
#include "shell/AdBanner.h"
#include "shell/Screens.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

using copysource::Kind;

namespace {
const QColor lightPink{255, 192, 255};
const QString kEnd = QStringLiteral("סוף הקובץ");
} // namespace

frmCopy::frmCopy(app::Planner& planner, QWidget* parent) : ui::WorkScreen(parent), m_planner(planner)
{
    setObjectName("frmCopy");
    setWindowTitle(captionText());
    setLayoutDirection(Qt::RightToLeft);
    resize(ui::pixelsOf(15240), ui::pixelsOf(11115));
    ui::Colours::background(this, ui::Colours::mainBack);
    const ui::ScreenBuilder sb(this);
    const QFont boxFont = ui::Fonts::sansSerif(9.75);
    // Absolute: a plain AlignRight is mirrored to the left in a right-to-left screen.
    const Qt::Alignment valueAlignment = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;

    // The top: return at the right, the kinds, the file and its buttons, help at the left.
    cmdReturn = sb.button("cmdReturn", QStringLiteral("חזרה למסך הראשי"), {12840, 60, 2160, 375});
    cmdHelp = sb.button("cmdHelp", QStringLiteral("עזרה"), {240, 60, 1455, 375});
    for (QPushButton* b : {cmdHelp, cmdReturn}) {
        b->setFont(ui::Fonts::sansSerif(9.75, true));
        ui::Colours::buttonFace(b, lightPink);
    }
    sb.label("Label1", QStringLiteral("סוג קובץ הנתונים:"), {12840, 540, 2160, 315});
    optAccess = sb.make<QRadioButton>("optAccess", {11520, 540, 1200, 315}, QStringLiteral("Access"));
    optExcel = sb.make<QRadioButton>("optExcel", {10200, 540, 1200, 315}, QStringLiteral("Excel"));
    optWord = sb.make<QRadioButton>("optWord", {8880, 540, 1200, 315}, QStringLiteral("Word"));
    QLabel* fileLabel = sb.label("Label2", QStringLiteral("שם הקובץ:"), {7560, 540, 1200, 315});
    txtFile = sb.edit("txtFile", {3360, 540, 4080, 315});
    fileLabel->setBuddy(txtFile);
    txtFile->setReadOnly(true);
    cmdFile = sb.button("cmdFile", QStringLiteral("בחר קובץ"), {1800, 480, 1455, 435});
    cmdOpen = sb.button("cmdOpen", QStringLiteral("פתח קובץ"), {240, 480, 1455, 435});
    lblTable = sb.label("lblTable", QStringLiteral("שם הטבלה בקובץ:"), {12840, 1020, 2160, 315});
    txtTable = sb.edit("txtTable", {9600, 1020, 3120, 315});
    lblTable->setBuddy(txtTable);

    // The three columns of the guest fields.
    sb.label("Label3", QStringLiteral("השדות בתוכנה"), {12840, 1500, 2160, 315});
    lblFields = sb.label("lblFields", QString(), {9600, 1500, 3120, 315});
    sb.label("Label4", QStringLiteral("הערכים המיובאים"), {5640, 1500, 3840, 315});
    int y = 1920;
    auto mapping = [&](const char* name) {
        QLineEdit* e = sb.edit(name, {9600, y, 3120, 330});
        e->setFont(boxFont);
        e->setAlignment(valueAlignment);
        return e;
    };
    // One row: the field's label, its mapping box and the value box the label names.
    auto edit = [&](const char* labelName, const QString& caption, const char* mapName, QLineEdit** map,
                    const char* name, int limit) {
        QLabel* l = sb.label(labelName, caption, {12840, y, 2160, 330});
        *map = mapping(mapName);
        QLineEdit* e = sb.edit(name, {5640, y, 3840, 330}, limit);
        e->setFont(boxFont);
        e->setAlignment(valueAlignment);
        l->setBuddy(e);
        y += 405;
        return e;
    };
    auto combo = [&](const char* labelName, const QString& caption, const char* mapName, QLineEdit** map,
                     const char* name) {
        QLabel* l = sb.label(labelName, caption, {12840, y, 2160, 330});
        *map = mapping(mapName);
        QComboBox* c = sb.combo(name, {5640, y, 3840, 360}, true);
        c->setFont(boxFont);
        c->lineEdit()->setAlignment(valueAlignment);
        l->setBuddy(c);
        y += 405;
        return c;
    };
    txtName = edit("Label5", QStringLiteral("שם *"), "txtFName", &txtFName, "txtName", 255);
    txtFirst = combo("Label6", QStringLiteral("קבוצה ראשית *"), "txtFFirst", &txtFFirst, "txtFirst");
    txtSecond = combo("Label7", QStringLiteral("קבוצה משנית *"), "txtFSecond", &txtFSecond, "txtSecond");
    txtAddress = edit("Label8", QStringLiteral("כתובת"), "txtFAddress", &txtFAddress, "txtAddress", 255);
    txtCity = edit("Label9", QStringLiteral("עיר"), "txtFCity", &txtFCity, "txtCity", 255);
    txtZip = edit("Label10", QStringLiteral("מיקוד"), "txtFZip", &txtFZip, "txtZip", 5);
    txtPhone = edit("Label11", QStringLiteral("טלפון"), "txtFPhone", &txtFPhone, "txtPhone", 50);
    txtPhone2 = edit("Label12", QStringLiteral("טלפון נייד"), "txtFPhone2", &txtFPhone2, "txtPhone2", 50);
    sb.label("Label13", QStringLiteral(":מספר מוזמנים"), {12840, y, 2160, 330});
    y += 405;
    txtNumber = combo("Label14", QStringLiteral("מקסימלי *"), "txtFNumber", &txtFNumber, "txtNumber");
    txtEstimated = combo("Label15", QStringLiteral("משוער"), "txtFEstimated", &txtFEstimated, "txtEstimated");
    txtFinal = combo("Label16", QStringLiteral("סופי"), "txtFFinal", &txtFFinal, "txtFinal");
    txtNotKnown = combo("Label17", QStringLiteral("לא ידוע"), "txtFNotknown", &txtFNotknown, "txtNotKnown");
    sb.label("Label18", QStringLiteral("שדות חובה *"), {12840, y, 2160, 330});
    txtIndex = sb.edit("txtIndex", {9600, y, 1200, 330});
    txtIndex->setEnabled(false);
    txtIndex->hide();
    sb.label("Label19", QStringLiteral(":אינדקס קבוצה"), {10900, y, 1800, 330})->hide();

    // The record buttons at the left, in three frames.
    QGroupBox* f1 = sb.frame("Frame1", QString(), {240, 1920, 5160, 1140});
    QGroupBox* f2 = sb.frame("Frame2", QString(), {240, 3180, 5160, 660});
    QGroupBox* f3 = sb.frame("Frame3", QString(), {240, 3960, 5160, 1140});
    const ui::ScreenBuilder in1 = sb.inside(f1), in2 = sb.inside(f2), in3 = sb.inside(f3);
    cmdFirst = in1.button("cmdFirst", QStringLiteral("עבור לרשומה הראשונה בקובץ"), {120, 120, 4920, 435});
    cmdNext = in1.button("cmdNext", QStringLiteral("עבור לרשומה הבאה בקובץ"), {120, 600, 4920, 435});
    cmdAdd = in2.button("cmdAdd", QStringLiteral("הוסף לתוכנה ועבור לרשומה הבאה"), {120, 120, 4920, 435});
    cmdGoNextToCopy = in3.button("cmdGoNextToCopy", QStringLiteral("עבור לרשומה הבאה שעדיין לא הוכנסה לתוכנה"),
                                 {120, 120, 4920, 435});
    cmdCopy = in3.button("cmdCopy", QStringLiteral("העתק לתוכנה את כל הקובץ החל מהרשומה הנוכחית"), {120, 600, 4920, 435});
    Image1 = sb.make<QLabel>("Image1", {240, 5220, 5160, 1800});

    cmdClear = sb.button("cmdClear", QStringLiteral("נקה טופס"), {9600, y + 480, 3120, 435});
    Prog1 = sb.make<QProgressBar>("Prog1", {240, y + 540, 9000, 315});
    Prog1->setTextVisible(false);
    Prog1->hide();
    Prog1->setValue(1);

    banner = new AdBanner(this);
    banner->setObjectName("Frame6");
    sb.place(banner, {240, 8400, 14760, 2400});

    lblTable->hide();
    txtTable->hide();
    cmdFile->setEnabled(false);
    cmdOpen->setEnabled(false);
    setRecordButtonsEnabled(false);

    // On the toggle, not the click: a screen reader's toggle sets the option without a click.
    connect(optAccess, &QRadioButton::toggled, this, [this](bool on) { if (on) ui::guarded(this, [this] { optAccess_Click(); }); });
    connect(optExcel, &QRadioButton::toggled, this, [this](bool on) { if (on) ui::guarded(this, [this] { optExcel_Click(); }); });
    connect(optWord, &QRadioButton::toggled, this, [this](bool on) { if (on) ui::guarded(this, [this] { optWord_Click(); }); });
    connect(txtFile, &QLineEdit::textChanged, this, [this] { cmdOpen->setEnabled(true); });
    const std::pair<QPushButton*, void (frmCopy::*)()> clicks[] = {
        {cmdFile, &frmCopy::cmdFile_Click},     {cmdOpen, &frmCopy::cmdOpen_Click},
        {cmdFirst, &frmCopy::cmdFirst_Click},   {cmdNext, &frmCopy::cmdNext_Click},
        {cmdAdd, &frmCopy::cmdAdd_Click},       {cmdGoNextToCopy, &frmCopy::cmdGoNextToCopy_Click},
        {cmdCopy, &frmCopy::cmdCopy_Click},     {cmdClear, &frmCopy::cmdClear_Click},
        {cmdHelp, &frmCopy::cmdHelp_Click},     {cmdReturn, &frmCopy::cmdReturn_Click},
    };
    for (const auto& [b, handler] : clicks)
        ui::connectGuarded(b, &QPushButton::clicked, this, handler);
    ui::connectGuarded(txtFirst, &QComboBox::activated, this, &frmCopy::txtFirst_Click);
    ui::connectGuarded(txtSecond, &QComboBox::activated, this, &frmCopy::txtSecond_Click);
    // The guard looks at the text itself, however it came: typed, pasted or loaded.
    connect(txtName, &QLineEdit::textChanged, this, [this](const QString& t) { guardApostrophe(txtName, t); });
    connect(txtFirst, &QComboBox::editTextChanged, this, [this](const QString& t) { guardApostrophe(txtFirst, t); });
    connect(txtSecond, &QComboBox::editTextChanged, this, [this](const QString& t) { guardApostrophe(txtSecond, t); });
}

frmCopy::~frmCopy() = default;

void frmCopy::warn(const QString& text) { ui::Prompt::warning(this, text, captionText()); }

void frmCopy::guardApostrophe(QWidget* box, const QString& text)
{
    // Clearing the box below brings the guard in again with an empty text, which ends here, so
    // there is no endless round. A loaded value such as A'B is warned about and leaves its box
    // empty.
    if (!text.contains(QLatin1Char('\'')))
        return;
    warn(QStringLiteral("מקש לא חוקי"));
    if (auto* e = qobject_cast<QLineEdit*>(box))
        e->clear();
    else if (auto* c = qobject_cast<QComboBox*>(box))
        c->setEditText(QString());
}

GuestRules::Fields frmCopy::fields() const
{
    // The values are matched by position, so they must keep the order in which Fields declares
    // them. Two swapped head counts would still compile.
    return {txtName->text(),          txtFirst->currentText(),     txtSecond->currentText(),
            txtNumber->currentText(), txtEstimated->currentText(), txtFinal->currentText(),
            txtNotKnown->currentText()};
}

void frmCopy::setRecordButtonsEnabled(bool on)
{
    for (QPushButton* b : {cmdAdd, cmdNext, cmdFirst, cmdGoNextToCopy, cmdCopy})
        b->setEnabled(on);
}

// Gives nothing until a kind is chosen, and the button handlers then do nothing.
std::optional<Kind> frmCopy::chosenKind() const
{
    if (optAccess->isChecked())
        return Kind::Access;
    if (optExcel->isChecked())
        return Kind::Excel;
    if (optWord->isChecked())
        return Kind::Word;
    return std::nullopt;
}

frmCopy::Source& frmCopy::source(Kind kind)
{
    // The kind's number is the index: Access 0, Excel 1, Word 2. A new kind needs a larger
    // m_sources as well.
    Source& s = m_sources[size_t(kind)];
    // The reader is made on first use and then kept, so each kind holds on to its own file and
    // row.
    if (!s.reader)
        s.reader = copysource::makeReader(kind);
    return s;
}

frmCopy::Source* frmCopy::chosen()
{
    const auto kind = chosenKind();
    // The pointer leads into m_sources, so callers must not delete it.
    return kind ? &source(*kind) : nullptr;
}

// ---- loading and the kinds ----

void frmCopy::Form_Load()
{
    // This list starts at 1, while the three below also offer 0. The boxes are editable, so the
    // lists are suggestions and the real limits lie in the entry check.
    txtNumber->addItems({"1", "2", "3", "4", "5", "6"});
    for (QComboBox* c : {txtEstimated, txtFinal, txtNotKnown})
        c->addItems({"0", "1", "2", "3", "4", "5", "6"});
    // Must follow the filling, because Qt selects the first item added to an empty combo box.
    // Without this the form would open with head counts already entered.
    for (QComboBox* c : {txtFirst, txtSecond, txtNumber, txtEstimated, txtFinal, txtNotKnown}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    // A failure to fill the groups is shown, and the screen still opens.
    try {
        UpdateComboBox();
    } catch (const db::Error& e) {
        warn(e.description());
    }
    banner->start();
}

void frmCopy::Form_Unload()
{
    try {
        // Leaving the screen is the point where the copy to the backup is asked for; the reopen
        // after each stored guest passes no such request.
        m_planner.reopen(app::ReopenCopy::ToBackup); // a failed copy is passed over
    } catch (const db::Error& e) {
        warn(e.description());
    }
}

void frmCopy::UpdateComboBox() { Groups::UpdateComboBox(m_planner.sharedConnection(), txtFirst); }

void frmCopy::optAccess_Click()
{
    cmdFile->setEnabled(true);
    // Access is the one kind that needs a table name, so the other two handlers hide this pair.
    lblTable->show();
    txtTable->show();
    lblFields->setText(QStringLiteral("שמות השדות בקובץ"));
}

void frmCopy::optExcel_Click()
{
    cmdFile->setEnabled(true);
    lblTable->hide();
    txtTable->hide();
    lblFields->setText(QStringLiteral("אותיות העמודות בקובץ"));
}

void frmCopy::optWord_Click()
{
    cmdFile->setEnabled(true);
    lblTable->hide();
    txtTable->hide();
    lblFields->setText(QStringLiteral("מספרי העמודות בקובץ"));
}

void frmCopy::cmdFile_Click()
{
    frmSelectFile dialog(*this, this);
    ui::execModal(&dialog);
}

void frmCopy::cmdOpen_Click()
{
    const auto kind = chosenKind();
    if (!kind)
        return;
    Source& s = source(*kind);
    if (s.reader->needsTable() && txtTable->text().isEmpty()) {
        warn(QStringLiteral("הכנס את שם הטבלה"));
    } else {
        // Opened beside the current source, which a failed open of Word or Excel leaves in use.
        std::unique_ptr<copysource::Reader> fresh = copysource::makeReader(*kind);
        bool opened = false;
        try {
            fresh->open(txtFile->text(), txtTable->text());
            opened = true;
        } catch (const copysource::Error& e) {
            warn(e.description());
            if (!s.reader->failedOpenKeepsSource())
                s.reader->close();
        }
        if (opened) {
            s.reader = std::move(fresh);
            load(s, 1);
            s.row = 1;
            setRecordButtonsEnabled(true);
            warn(QStringLiteral("הקובץ מוכן להעברת הנתונים"));
            if (txtFName->text().isEmpty())
                warn(s.reader->mappingMessage());
        }
    }
    // The other two kinds stay off until the clear, whatever came of the open.
    optAccess->setEnabled(*kind == Kind::Access);
    optExcel->setEnabled(*kind == Kind::Excel);
    optWord->setEnabled(*kind == Kind::Word);
}

// ---- one record ----

bool frmCopy::load(Source& s, int row)
{
    struct Pair {
        QLineEdit* mapping;
        QWidget* box;
    };
    // The boxes are filled in this order, and a failure stops midway: the boxes before it show the
    // new record and the rest still show the old one. A false result therefore means a mixed form
    // that must not be stored unseen.
    const Pair pairs[] = {{txtFName, txtName},         {txtFFirst, txtFirst},       {txtFSecond, txtSecond},
                          {txtFAddress, txtAddress},   {txtFCity, txtCity},         {txtFZip, txtZip},
                          {txtFPhone, txtPhone},       {txtFPhone2, txtPhone2},     {txtFNumber, txtNumber},
                          {txtFEstimated, txtEstimated}, {txtFFinal, txtFinal}, {txtFNotknown, txtNotKnown}};
    for (const Pair& p : pairs) {
        QString text;
        // A guest box without a mapping is emptied, so no value from the previous record lingers
        // in it.
        if (!p.mapping->text().isEmpty()) {
            const auto v = s.reader->value(row, p.mapping->text());
            if (!v) {
                warn(s.reader->columnMessage());
                return false;
            }
            text = *v;
        }
        // A line edit cuts a longer text to its limit.
        if (auto* e = qobject_cast<QLineEdit*>(p.box))
            e->setText(text);
        else
            static_cast<QComboBox*>(p.box)->setEditText(text);
    }
    return true;
}

bool frmCopy::moveOn(Source& s)
{
    // Past the end the row number grows on (Word and Excel leave it there), never wrapping.
    const int count = s.reader->count();
    // count() is asked before the row moves, so when it throws on a closed source the row stays as
    // it was. At row 3 of 3 the row becomes 4 and the result is false.
    if (s.row < std::numeric_limits<int>::max())
        ++s.row;
    return s.row <= count;
}

void frmCopy::endSource(Source& s)
{
    // For Access the source itself ends, for the others just the buttons go off; cmdOpen_Click()
    // switches them on again.
    if (s.reader->closesAtEnd())
        s.reader->close();
    setRecordButtonsEnabled(false);
}

bool frmCopy::CheckInputs()
{
    // The numbers are checked with the same Reading that Update() uses to store them. If the two
    // differed, a text could pass here and be stored as another number.
    if (auto refusal = GuestRules::entryCheck(fields(), GuestRules::Reading::WithExponent)) {
        warn(*refusal);
        return false;
    }
    return true;
}

bool frmCopy::Update()
{
    using GuestRules::Reading;
    const GuestRules::Fields f = fields();
    try {
        db::Recordset& rs = m_planner.guests();
        try {
            rs.AddNew();
            const guests::GuestEntry entry{f.name,
                                           f.first,
                                           f.second,
                                           common::leadingNumericValue(txtIndex->text()),
                                           txtAddress->text(),
                                           txtCity->text(),
                                           txtZip->text(),
                                           txtPhone->text(),
                                           txtPhone2->text(),
                                           false,
                                           GuestRules::headCountValue(f.number, Reading::WithExponent),
                                           GuestRules::headCountValue(f.estimated, Reading::WithExponent),
                                           GuestRules::headCountValue(f.final, Reading::WithExponent),
                                           GuestRules::headCountValue(f.notknown, Reading::WithExponent)};
            guests::GuestStore::write(rs, entry, guests::GuestWrite::Import);
        } catch (const db::Error&) {
            rs.CancelUpdate();
            throw;
        }
    } catch (const db::Error& e) {
        warn(e.description());
        return false;
    }
    try {
        m_planner.reopen();
    } catch (const db::Error& e) {
        warn(e.description());
        return false;
    }
    return true;
}

bool frmCopy::addShown()
{
    // The order matters: the entry check comes first, then the group, then the duplicate name, and
    // the write last, so a refusal at any step stores no guest. Both callers stay on the current
    // record when the result is false.
    if (!CheckInputs())
        return false;
    // Must come before Update(), which reads txtIndex. The callback lets the group step refill the
    // list of first groups.
    if (!Groups::EnsureGroup({m_planner, this, captionText(), txtFirst, txtSecond, txtIndex, [this] { UpdateComboBox(); }}))
        return false;
    try {
        if (GuestRules::nameTaken(m_planner.guests(), txtName->text())) {
            warn(GuestRules::duplicateNameText());
            return false;
        }
    } catch (const db::Error& e) {
        warn(e.description());
        return false;
    }
    return Update();
}

// ---- the record steps, written once for the three kinds ----

void frmCopy::first(Source& s)
{
    if (txtFName->text().isEmpty()) {
        warn(s.reader->mappingMessage());
        return;
    }
    try {
        // The kind is tested first, so Word and Excel are not counted here at all. For a closed
        // Access source count() throws, and its text is shown below.
        if (s.reader->firstTestsEmpty() && s.reader->count() == 0) {
            warn(QStringLiteral("הקובץ ריק"));
            endSource(s);
            return;
        }
    } catch (const copysource::Error& e) {
        warn(e.description());
        return;
    }
    // The row becomes 1 even when the load fails, so once the mapping is corrected the next step
    // goes to row 2.
    load(s, 1);
    s.row = 1;
}

void frmCopy::next(Source& s)
{
    if (txtFName->text().isEmpty()) {
        warn(s.reader->mappingMessage());
        return;
    }
    try {
        // The row moves before the load, so a record that cannot be read is still passed, and the
        // next press goes on from there.
        if (!moveOn(s)) {
            warn(kEnd);
            if (s.reader->closesAtEnd())
                endSource(s);
            return;
        }
    } catch (const copysource::Error& e) {
        warn(e.description());
        return;
    }
    load(s, s.row);
}

// Hides the bar and sets it back to 1, because skip() starts counting from the bar's value.
void frmCopy::hideProgress()
{
    Prog1->hide();
    Prog1->setValue(1);
}

void frmCopy::skip(Source& s)
{
    ui::Job job(Prog1);
    int value = Prog1->value();
    try {
        // One round per record skipped. Word and Excel start each round again (the mapping
        // test, the record loaded again, the bar); Access tests the record it moved to.
        bool restart = true;
        int max = 0;
        for (;;) {
            if (restart) {
                if (txtFName->text().isEmpty()) {
                    warn(s.reader->mappingMessage());
                    return;
                }
                load(s, s.row);
                Prog1->show();
                max = s.reader->count();
                job.progress(value, max);
            }
            restart = s.reader->skipReloadsEachRecord();
            db::Recordset& rs = m_planner.guests();
            if (rs.RecordCount() == 0)
                break;
            if (!GuestRules::nameTaken(rs, txtName->text())) {
                rs.MoveFirst();
                break;
            }
            if (!moveOn(s)) {
                warn(kEnd);
                hideProgress();
                endSource(s);
                return;
            }
            load(s, s.row);
            job.progress(++value, max);
        }
    } catch (const common::Error& e) {
        warn(e.description());
    }
    hideProgress();
}

void frmCopy::copyAll(Source& s)
{
    ui::Job job(Prog1);
    try {
        // Asked before the bar appears, so a closed source ends the run with its message and
        // nothing is added.
        const int max = s.reader->count();
        Prog1->show();
        // The bar counts rounds, not rows: a run from row 8 of 10 shows 1, 2 and 3 out of 10 and
        // then reaches the end.
        for (int value = 1;; ++value) {
            job.progress(value, max);
            // Stores what the boxes show before moving, so changes the user made to the current
            // record are kept. The first refusal ends the run with that record still shown for
            // correction, and the guests added before it stay stored.
            if (!addShown())
                break;
            if (!moveOn(s)) {
                warn(kEnd);
                endSource(s);
                break;
            }
            // A record that cannot be loaded whole is not added mixed with the one before.
            if (!load(s, s.row))
                break;
        }
    } catch (const common::Error& e) {
        warn(e.description());
    }
    hideProgress();
}

void frmCopy::cmdFirst_Click()
{
    if (Source* s = chosen())
        first(*s);
}

void frmCopy::cmdNext_Click()
{
    if (Source* s = chosen())
        next(*s);
}

void frmCopy::cmdAdd_Click()
{
    Source* s = chosen();
    // The screen moves on only after the guest is stored, so a refused record stays in the boxes.
    if (!s || !addShown())
        return;
    // Takes the same path as the next button, so it also needs the name mapping: without one the
    // guest is stored, but the screen stays on the record.
    next(*s);
}

void frmCopy::cmdGoNextToCopy_Click()
{
    if (Source* s = chosen())
        skip(*s);
}

void frmCopy::cmdCopy_Click()
{
    if (Source* s = chosen())
        copyAll(*s);
}

// ---- the rest ----

void frmCopy::cmdClear_Click()
{
    // The mapping boxes, the path, the table name and the hidden index are emptied along with the
    // guest boxes.
    for (QLineEdit* e : {txtName, txtAddress, txtCity, txtZip, txtPhone, txtPhone2, txtFName, txtFFirst, txtFSecond,
                         txtFAddress, txtFCity, txtFZip, txtFPhone, txtFPhone2, txtFNumber, txtFEstimated, txtFFinal,
                         txtFNotknown, txtFile, txtTable, txtIndex})
        e->clear();
    // Empties the shown text alone, since clear() on a combo box would also remove its list.
    for (QComboBox* c : {txtFirst, txtSecond, txtNumber, txtEstimated, txtFinal, txtNotKnown})
        c->setEditText(QString());
    // Undoes the lock that cmdOpen_Click() puts on the other two kinds.
    for (QRadioButton* o : {optAccess, optExcel, optWord})
        o->setEnabled(true);
}

void frmCopy::cmdHelp_Click() { shell::runDialog("frmHelpCopy", this); }

void frmCopy::cmdReturn_Click() { shell::ReturnToMainScreen(this); }

void frmCopy::txtFirst_Click()
{
    const QString kept = txtSecond->currentText();
    txtSecond->clear();
    db::Recordset rs2;
    rs2.Open("Select * from Types ", m_planner.sharedConnection());
    rs2.FilterEquals("first", txtFirst->currentText());
    for (; !rs2.EOF_(); rs2.MoveNext())
        txtSecond->addItem(rs2.text("second"));
    rs2.Close();
    txtSecond->setCurrentIndex(-1);
    txtSecond->setEditText(kept);
}

void frmCopy::txtSecond_Click()
{
    // The result can be ignored because no guest is stored here. addShown() runs the same step
    // before each write, which also covers a group that was typed or loaded and not picked from
    // the list.
    Groups::EnsureGroup({m_planner, this, captionText(), txtFirst, txtSecond, txtIndex, [this] { UpdateComboBox(); }});
}
