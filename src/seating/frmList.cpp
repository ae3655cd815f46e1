/*
 * Shows guests in a grid and lets the user pick the group in a tree, add columns, sort, and filter
 * the rows. The names in m_columns drive both the grid's columns and the fields of the query,
 * which setGuestSource composes with the current where clause and readRows then runs. A fresh read
 * drops sort and filter, so the tree and the two sent boxes put back what the controls still show:
 * first the sort, then the greater-than-zero filter, then the sent filters. One filter holds at a
 * time, so the last one set wins.
 */
#include "seating/frmList.h"
#include "common/ui/Colours.h"
#include "common/ui/Fonts.h"
#include "common/ui/Guard.h"
#include "common/ui/Label.h"
#include "common/ui/ScreenBuilder.h"

#include "common/db/Error.h"
#include "common/db/Recordset.h"
#include "common/ui/Prompt.h"
#include "shell/AdBanner.h"
#include "shell/Screens.h"
#include "common/app/Planner.h"
#include "guests/GroupPicker.h"
#include "guests/GuestStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>

namespace {

using guests::Guest;

// Every column the grid can show, the design column first.
const guests::CaptionedColumns& listColumns()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // returned reference. Each caption is paired with the Guest member it shows.
    static const guests::CaptionedColumns columns({
        {"מס' מוזמנים מקסימלי", &Guest::number},
        {"מס' משוער", &Guest::estimated},
        {"מס' משוער סופי", &Guest::final},
        {"מס' לא ידוע", &Guest::notknown},
        {"שולחן", &Guest::table},
        {"שולחן באולם", &Guest::table2},
        {"מס' האורחים שהגיעו", &Guest::arrived},
        {"סכום המתנה", &Guest::sum},
        {"סכום ממוצע לאורח", &Guest::avrg},
        {"מתנה אחרת", &Guest::gift},
        {"דירוג המתנה", &Guest::place},
    });
    return columns;
}

// The fields that cmbCol_Click also offers in cmbZero. The test there is contains(), which minds
// case, so an entry must be spelled exactly as GetDataField returns it; fieldIndex is more
// lenient.
const QStringList kZeroFields = {"Number", "Estimated", "Final", "Notknown", "Arrived",
                                 "Sum",    "Avrg",      "Place", "Table",    "Table2"};


// The index of a field among the fields read, without regard to case; -1 when absent.
int fieldIndex(const QStringList& fields, const QString& field)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A value as a number; false when it is empty or not a number.
bool numberOf(const QVariant& v, double* out)
{
    if (v.isNull())
        return false;
    bool ok = false;
    // Text goes through QString's own conversion, which reads a point as the decimal sign whatever
    // the user's locale. An empty string leaves ok false, so it counts as no number, just as null
    // does.
    const double d = v.typeId() == QMetaType::QString ? v.toString().toDouble(&ok) : v.toDouble(&ok);
    // On failure *out keeps the caller's value; callers must look at the result first.
    if (ok)
        *out = d;
    return ok;
}

// Makes a row filter that keeps a row when the named field holds a number that satisfies pass. A
// null, a text that is not a number or a field that was not read rejects the row, whatever pass
// would say. As pass is a plain function pointer, only lambdas without captures can be given.
ui::DataControl::Keep fieldTest(const QString& field, bool (*pass)(double))
{
    // The closure remembers the field list and the index found in it, and is mutable so that it
    // can update them. The starting pair, an empty list and -1, already agree with each other.
    return [field, pass, cachedFields = QStringList(), index = -1](const db::Row& row,
                                                                   const QStringList& fields) mutable {
        // The name is searched again only when the field list changes, so thousands of rows from
        // one read cost one search.
        if (fields != cachedFields) {
            cachedFields = fields;
            index = fieldIndex(fields, field);
        }
        double d = 0;
        // The order matters: the index is checked before the row is read, and d is tested only
        // once numberOf has filled it.
        return index >= 0 && numberOf(row.value(index), &d) && pass(d);
    };
}

QString yesNo(const QVariant& v)
{
    double d = 0;
    // A null or unreadable value gives an empty cell, which keeps "not known" apart from a plain
    // no.
    if (!numberOf(v, &d))
        return {};
    return d != 0 ? QStringLiteral("כן") : QStringLiteral("לא");
}

QPushButton* colouredButton(const ui::ScreenBuilder& sb, const char* name, const QString& text, const ui::Twips& at)
{
    auto* b = sb.button(name, text, at);
    b->setFont(ui::Fonts::sansSerif(9.75, true));
    ui::Colours::buttonFace(b, ui::Colours::rose);
    return b;
}

} // namespace

QString frmList::rootText() { return QStringLiteral("רשימת האורחים"); }

const QStringList& frmList::columnNames()
{
    // The reference handed out stays valid because the list is a static, filled on the first call.
    static const QStringList names = listColumns().captions(1);
    return names;
}

QString frmList::GetDataField(const QString& displayName) { return listColumns().column(displayName); }

frmList::frmList(app::Planner& planner, QWidget* parent) : ui::WorkScreen(parent), m_planner(planner)
{
    setWindowTitle(QStringLiteral("טופס רשימות האורחים"));
    setLayoutDirection(Qt::RightToLeft);
    ui::Colours::background(this, ui::Colours::listsBack);
    resize(ui::pixelsOf(15240), ui::pixelsOf(11115));
    const ui::ScreenBuilder sb(this);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    sb.place(TreeView1, {11400, 600, 3495, 4815});
    TreeView1->setColumnCount(1);
    TreeView1->header()->hide();

    Adodc1 = new ui::DataControl(this);
    Adodc1->setReuseUnchanged(true); // a node click or an untick over an unchanged file reads nothing again
    Adodc1->setObjectName("Adodc1");
    // A stand-by source until Form_Load sets the real one. The applyColumns call below leaves it
    // in place, since m_guestSourced is still false at that point.
    Adodc1->setRecordSource(QStringLiteral("select * from guests where first='none'"));
    DataGrid1 = new ui::DataGrid(this);
    DataGrid1->setObjectName("DataGrid1");
    // The grid's caption bar: it names the rows shown.
    lblCaption = new ui::Label(this);
    lblCaption->setObjectName("lblCaption");
    sb.place(lblCaption, {120, 600, 11055, 300});
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setAutoFillBackground(true);
    lblCaption->setFrameShape(QFrame::Box);
    // The grid starts right under the caption bar: top 600 plus height 300 gives 900. Move or
    // resize one and the other must follow.
    sb.place(DataGrid1, {120, 900, 11055, 7155});
    DataGrid1->setDataControl(Adodc1);
    // m_columns has to be filled before applyColumns, which turns it into the grid's columns.
    m_columns = {QStringLiteral("שם")};
    applyColumns();

    auto label = [&sb](const char* name, const QString& text, const ui::Twips& at) {
        return sb.label(name, text, at, Qt::AlignLeading | Qt::AlignVCenter);
    };
    auto list = [&sb](const char* name, const ui::Twips& at) { return sb.combo(name, at, false); };
    auto check = [&sb](const char* name, const QString& text, const ui::Twips& at) { return sb.check(name, text, at); };
    label("Label1", QStringLiteral("הוסף עמודה:"), ui::Twips{13800, 5520, 1095, 315});
    cmbCol = list("cmbCol", ui::Twips{11400, 5520, 2415, 315});
    label("Label2", QStringLiteral("מיון לפי:"), ui::Twips{13920, 6000, 975, 315});
    cmbSort = list("cmbSort", ui::Twips{11400, 6000, 2415, 315});
    chkSort = check("chkSort", QStringLiteral("מיין בסדר יורד"), ui::Twips{13080, 6480, 1815, 315});
    QLabel* label3 = label("Label3", QStringLiteral("הצג רק רשומות עם ערכים גדולים מאפס בעמודות:"), ui::Twips{11280, 6840, 3615, 240});
    cmbZero = list("cmbZero", ui::Twips{11400, 7080, 2415, 315});
    chkSent = check("chkSent", QStringLiteral("הצג רק אורחים שנשלחה אליהם הזמנה"), ui::Twips{11400, 7560, 3495, 315});
    chkNotSent = check("chkNotSent", QStringLiteral("הצג רק אורחים שלא נשלחה אליהם הזמנה"), ui::Twips{11280, 7920, 3615, 315});
    // Gives this box the same left edge and width as chkNotSent below it.
    sb.place(chkSent, {11280, 7560, 3615, 315});
    // The longest texts in the small type of the design, so they fit their places.
    for (QWidget* w : std::initializer_list<QWidget*>{label3, chkSent, chkNotSent}) {
        QFont f = w->font();
        // Taking the smaller size only ever shrinks: a 9 point font becomes 8, a 7 point font
        // stays 7.
        f.setPointSizeF(std::min(f.pointSizeF(), 8.0));
        w->setFont(f);
    }

    cmdReturn = colouredButton(sb, "cmdReturn", QStringLiteral("חזרה למסך הראשי"), ui::Twips{12240, 0, 2895, 495});
    cmdClear = new QPushButton(QStringLiteral("אפס טבלה"), this);
    cmdClear->setObjectName("cmdClear");
    sb.place(cmdClear, {10080, 0, 1695, 375});
    cmdPrint = new QPushButton(QStringLiteral("הדפס טבלה"), this);
    cmdPrint->setObjectName("cmdPrint");
    sb.place(cmdPrint, {8280, 0, 1695, 375});
    cmdHelp = colouredButton(sb, "cmdHelp", QStringLiteral("עזרה"), ui::Twips{120, 0, 1335, 495});
    Image1 = new ui::Label(windowTitle(), this);
    Image1->setObjectName("Image1");
    sb.place(Image1, {1560, 0, 6480, 540});
    Image1->setAlignment(Qt::AlignCenter);
    QFont titleFont = Image1->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    Image1->setFont(titleFont);

    Frame6 = new AdBanner(this);
    Frame6->move(ui::pixelsOf(360), ui::pixelsOf(8280));

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { TreeView1_NodeClick(item); });
    // activated is sent only when the user picks an item, so the addItem and setCurrentIndex calls
    // made in this class do not run the handlers. With currentIndexChanged, filling a box would
    // already sort or filter.
    connect(cmbCol, &QComboBox::activated, this, &frmList::cmbCol_Click);
    connect(cmbSort, &QComboBox::activated, this, &frmList::cmbSort_Click);
    connect(cmbZero, &QComboBox::activated, this, &frmList::cmbZero_Click);
    // toggled also fires when code changes the box, so a setChecked call would run these handlers
    // too.
    connect(chkSort, &QCheckBox::toggled, this, &frmList::chkSort_Click);
    connect(chkSent, &QCheckBox::toggled, this, &frmList::chkSent_Click);
    connect(chkNotSent, &QCheckBox::toggled, this, &frmList::chkNotSent_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmList::cmdClear_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmList::cmdPrint_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmList::cmdHelp_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmList::cmdReturn_Click);
}

void frmList::showError(const QString& description) { ui::Prompt::warning(this, description, caption()); }

void frmList::Form_Load()
{
    ui::guarded(this, [this] { BuildTree(); });
    SetTreeRightToLeft();
    UpdateCombo();
    // The source must be set before readRows, which only refreshes whatever source is current.
    // Empty arguments mean all guests.
    setGuestSource({}, {});
    setGridCaption(rootText());
    ui::guarded(this, [this] { readRows(); });
    Frame6->start();
}

// Builds three levels: the root, the primary groups and their secondary groups, with one query for
// the secondary groups of each primary one. TreeView1_NodeClick tells the level by a node's parent
// and passes the node texts to the query, so the texts must remain the exact group names.
void frmList::BuildTree()
{
    // clear() deletes the old items; the new ones belong to the tree or to their parent item.
    TreeView1->clear();
    auto* root = new QTreeWidgetItem(TreeView1, QStringList{rootText()});
    root->setData(0, Qt::UserRole, QStringLiteral("R"));
    root->setExpanded(true);
    const db::ConnectionPtr cn = m_planner.sharedConnection();
    for (const QString& first : GroupPicker::primaryGroups(cn)) {
        auto* node = new QTreeWidgetItem(root, QStringList{first});
        node->setData(0, Qt::UserRole, QStringLiteral("a") + first);
        for (const QString& second : GroupPicker::secondaryGroups(cn, first))
            new QTreeWidgetItem(node, QStringList{second});
    }
}

void frmList::SetTreeRightToLeft()
{
    TreeView1->setLayoutDirection(Qt::RightToLeft);
    TreeView1->viewport()->update();
}

void frmList::UpdateCombo()
{
    cmbCol->clear();
    cmbCol->addItems(columnNames());
    // Adding to an empty box selects its first item; -1 undoes that, so nothing counts as chosen
    // until the user picks.
    cmbCol->setCurrentIndex(-1);
    cmbSort->addItem(QStringLiteral("שם"));
    // cmbSort_Click returns on -1, which keeps the query's own order by Name until a column is
    // chosen.
    cmbSort->setCurrentIndex(-1);
}

// Rebuilds the whole column list from m_columns, so it must be called after each change to that
// list, and readRows after it to fetch the rows.
void frmList::applyColumns()
{
    std::vector<ui::DataControl::Column> columns;
    for (const QString& name : m_columns) {
        const QString field = GetDataField(name);
        ui::DataControl::Column c{field, name, {}};
        // Sent is stored as a number and shown as yes or no; the filters still test the stored
        // number.
        if (field == QLatin1String("Sent"))
            c.format = yesNo;
        columns.push_back(c);
    }
    Adodc1->setColumns(columns);
    // A new column may need a field that the present query lacks, so the query is composed again
    // for the same guests. The members are passed to a method that assigns them to themselves,
    // which leaves them unchanged.
    if (m_guestSourced)
        setGuestSource(m_where, m_whereParams);
}

// The guests are read with the fields the grid shows and those its filters test, not
// every field: at thousands of guests the rest is most of the read.
void frmList::setGuestSource(const QString& where, const QVariantList& params)
{
    m_guestSourced = true;
    m_where = where;
    m_whereParams = params;
    // Sent is read even when no column shows it, because both sent filters test it. The
    // greater-than-zero filter needs no such entry: cmbZero offers only columns that were added to
    // m_columns.
    QStringList fields = {QStringLiteral("Name"), QStringLiteral("Sent")};
    for (const QString& name : m_columns) {
        const QString field = GetDataField(name);
        // A name without a field is skipped, and a field already listed is not read twice.
        if (!field.isEmpty() && fieldIndex(fields, field) < 0)
            fields << field;
    }
    // The quotes are needed because a name such as Table is an SQL keyword.
    for (QString& f : fields)
        f = '"' + f + '"';
    // where is pasted straight after the table name, so it must be empty or begin with a space.
    // With the fields Name, Sent and Table and one primary group the text is: Select "Name",
    // "Sent", "Table" From Guests where First = ? order by Name.
    Adodc1->setRecordSource("Select " + fields.join(", ") + " From Guests" + where + " order by Name", params);
}

void frmList::setGridCaption(const QString& caption)
{
    DataGrid1->setCaption(caption);
    lblCaption->setText(caption);
}

void frmList::readRows() { Adodc1->Refresh(); }

void frmList::setSentFilter()
{
    // Any number other than zero counts as sent, so both 1 and -1 pass. A guest with a null value
    // passes neither this filter nor the one for guests not sent.
    Adodc1->setFilter(fieldTest(QStringLiteral("Sent"), [](double d) { return d > 0 || d < 0; }));
}

void frmList::setNotSentFilter()
{
    Adodc1->setFilter(fieldTest(QStringLiteral("Sent"), [](double d) { return d == 0; }));
}

void frmList::setGreaterThanZeroFilter(const QString& field)
{
    Adodc1->setFilter(fieldTest(field, [](double d) { return d > 0; }));
}

void frmList::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QString text = node->text(0);
    QTreeWidgetItem* parent = node->parent();
    if (text == rootText()) {
        setGuestSource({}, {});
        setGridCaption(rootText());
    } else if (parent && parent->text(0) == rootText()) {
        // The group name travels as a parameter, so quotes in it cannot break the statement.
        setGuestSource(QStringLiteral(" where First = ?"), {text});
        setGridCaption(text);
    } else if (parent) {
        // Both names are needed, as the same secondary name may occur under several primary
        // groups.
        setGuestSource(QStringLiteral(" where First = ? and Second = ?"), {parent->text(0), text});
        setGridCaption(parent->text(0) + QStringLiteral(" : ") + text);
    }
    // The read comes first because it drops sort and filter; the calls after it restore them from
    // the controls.
    ui::guarded(this, [this] {
        readRows();
        cmbSort_Click();
        cmbZero_Click();
        // cmbZero_Click sets the sent filters too, but returns early when no column is chosen
        // there, so they are set here for that case.
        if (chkSent->isChecked())
            setSentFilter();
        if (chkNotSent->isChecked())
            setNotSentFilter();
    });
}

void frmList::cmbSort_Click()
{
    if (cmbSort->currentIndex() < 0)
        return;
    // The tick means descending and is passed inverted: an unticked box gives true.
    Adodc1->sortBy(GetDataField(cmbSort->currentText()), !chkSort->isChecked());
}

void frmList::chkSort_Click() { cmbSort_Click(); }

void frmList::cmbZero_Click()
{
    if (cmbZero->currentIndex() < 0)
        return;
    // The sent filters follow because they replace this one: with a column chosen and chkSent
    // ticked, the rows end up filtered by Sent alone.
    setGreaterThanZeroFilter(GetDataField(cmbZero->currentText()));
    if (chkSent->isChecked())
        setSentFilter();
    if (chkNotSent->isChecked())
        setNotSentFilter();
}

void frmList::chkSent_Click()
{
    ui::guarded(this, [this] {
        if (chkSent->isChecked()) {
            setSentFilter();
            // The boxes exclude each other: while one is ticked the other is disabled, so at most
            // one sent filter is asked for.
            chkNotSent->setEnabled(false);
        } else {
            chkNotSent->setEnabled(true);
            // Reading again is how the filter is removed. It drops the sort as well, which is why
            // the two calls below run in either case.
            readRows();
        }
        cmbSort_Click();
        cmbZero_Click();
    });
}

void frmList::chkNotSent_Click()
{
    ui::guarded(this, [this] {
        if (chkNotSent->isChecked()) {
            chkSent->setEnabled(false);
            setNotSentFilter();
        } else {
            chkSent->setEnabled(true);
            // As in chkSent_Click, the new read removes the filter, and the calls below bring back
            // the sort and the greater-than-zero filter.
            readRows();
        }
        cmbSort_Click();
        cmbZero_Click();
    });
}

void frmList::cmbCol_Click()
{
    if (cmbCol->currentIndex() < 0)
        return;
    const QString name = cmbCol->currentText();
    const QString field = GetDataField(name);
    m_columns << name;
    // Widens both the grid and the query; the rows on hand may lack the new field, hence the read
    // that follows.
    applyColumns();
    ui::guarded(this, [this] { readRows(); });
    // The two phone columns can be shown but are not offered for sorting.
    if (name != QStringLiteral("טלפון") && name != QStringLiteral("טלפון נייד")) {
        const int choice = cmbSort->currentIndex();
        cmbSort->addItem(name);
        cmbSort->setCurrentIndex(choice);
    }
    if (kZeroFields.contains(field)) {
        // A first item must not become a choice by itself.
        const int choice = cmbZero->currentIndex();
        cmbZero->addItem(name);
        cmbZero->setCurrentIndex(choice);
    }
    // The read above dropped the filter while the boxes kept their ticks, so the ticked one is
    // applied again.
    if (chkSent->isChecked())
        setSentFilter();
    if (chkNotSent->isChecked())
        setNotSentFilter();
}

void frmList::cmdClear_Click()
{
    // Keeps the first column, the name; value() supplies the same name should the list be empty.
    m_columns = {m_columns.value(0, QStringLiteral("שם"))};
    applyColumns();
    // The choices for sorting and for the filter shrink with the columns, since the fields of the
    // removed columns are no longer read.
    cmbSort->clear();
    cmbSort->addItem(QStringLiteral("שם"));
    cmbSort->setCurrentIndex(-1);
    cmbZero->clear();
    ui::guarded(this, [this] { readRows(); });
}

void frmList::cmdHelp_Click() { shell::runDialog(QStringLiteral("frmHelpList"), this); }

void frmList::cmdReturn_Click() { shell::ReturnToMainScreen(this); }
