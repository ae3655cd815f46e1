#include "seating/frmTables2.h"
#include "common/Texts.h"
#include "common/ui/ScreenBuilder.h"
#include "guests/Groups.h"

#include "common/Numbers.h"
#include "common/ui/Guard.h"
#include "common/ui/Prompt.h"
#include "seating/SeatingPrint.h"
#include "seating/SeatingStore.h"
#include "shell/AdBanner.h"
#include "shell/Screens.h"
#include "common/app/Planner.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include <cmath>

using namespace seating;

namespace {
const char* kCaption = "טופס סידור השולחנות";


} // namespace

frmTables2::frmTables2(app::Planner& planner, QWidget* parent) : ui::WorkScreen(parent), m_planner(planner)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    buildControls();
}

frmTables2::~frmTables2() = default;

void frmTables2::buildControls()
{
    const ui::ScreenBuilder sb(this);
    // The screen's texts wrap within their place.
    auto wrapped = [](QLabel* l) {
        l->setWordWrap(true);
        return l;
    };

    cmdReturn = sb.button("cmdReturn", QStringLiteral("חזרה למסך הראשי"), {13110, 60, 2100, 420});
    cmdHelp = sb.button("cmdHelp", QStringLiteral("עזרה"), {150, 60, 1350, 420});

    // One picker per group, rows of four from the top right.
    sb.grid({guests::kMaxGroups, 4, {11460, 540, 3600, 360}, -3750, 405}, [&](int k, const ui::Twips& at) {
        auto* c = sb.combo(nullptr, at, true);
        c->setObjectName(QString("Combo1(%1)").arg(k));
        c->installEventFilter(this);
        connect(c, &QComboBox::activated, this,
                [this, k](int item) { ui::guarded(this, [&] { Combo1_Click(k, item); }); });
        Combo1[size_t(k)] = c;
    });
    wrapped(sb.label(nullptr, QStringLiteral("שים לב: ברשימות האורחים מופיעים רק האורחים שאישרו את הגעתם."),
                     {6210, 3420, 9000, 330}));

    QLabel* tableLabel = wrapped(sb.label(nullptr, QStringLiteral(":סידור שולחן מספר"), {13260, 3840, 1950, 330}));
    txtTableNumber = sb.edit("txtTableNumber", {12060, 3840, 1140, 360});
    tableLabel->setBuddy(txtTableNumber);
    cmdTable = sb.button("cmdTable", QStringLiteral("הצג"), {11010, 3810, 960, 420});
    QLabel* hallLabel = wrapped(sb.label(nullptr, QStringLiteral(":מספר השולחן באולם"), {8910, 3840, 1950, 330}));
    txtTable2 = sb.combo("txtTable2", {7710, 3840, 1140, 360}, true);
    hallLabel->setBuddy(txtTable2);
    cmdUpdate = sb.button("cmdUpdate", QStringLiteral("עדכן"), {6660, 3810, 960, 420});

    // The panel, one row per family: the first half in the right column, the rest in the left.
    sb.grid({seating::kTableLimit, 2, {11760, 4350, 3450, 360}, -4500, 420, true}, [&](int i, const ui::Twips& at) {
        auto* name = sb.edit(nullptr, at);
        name->setObjectName(QString("txtTable(%1)").arg(i));
        name->setReadOnly(true);
        name->installEventFilter(this);
        auto* people = sb.edit(nullptr, {at.left - 825, at.top, 750, at.height});
        people->setObjectName(QString("txtNumber(%1)").arg(i));
        people->setReadOnly(true);
        txtTable[size_t(i)] = name;
        txtNumber[size_t(i)] = people;
    });
    QLabel* sumLabel = wrapped(sb.label(nullptr, QStringLiteral(":מספר האנשים בשולחן"), {8100, 6510, 1950, 330}));
    txtSum = sb.edit("txtSum", {7110, 6510, 900, 360});
    sumLabel->setBuddy(txtSum);
    txtSum->setReadOnly(true);
    txtSum->setEnabled(false);

    cmdFree = sb.button("cmdFree", QStringLiteral("השולחן הפנוי הבא"), {3750, 4320, 2250, 420});
    cmdClear = sb.button("cmdClear", QStringLiteral("נקה שולחן"), {3750, 4800, 2250, 420});
    cmdDelete = sb.button("cmdDelete", QStringLiteral("סדר מחדש"), {3750, 5280, 2250, 420});
    cmdOrder = sb.button("cmdOrder", QStringLiteral("הצעת סידור ראשוני"), {3750, 5760, 2250, 420});
    cmdShow = sb.button("cmdShow", QStringLiteral("הצג סידור"), {1350, 4320, 2250, 420});
    cmdPrint = sb.button("cmdPrint", QStringLiteral("הדפס סידור"), {1350, 4800, 2250, 420});
    cmdInstructions = sb.button("cmdInstructions", QStringLiteral("עזרה בסידור השולחנות"), {1350, 5280, 2250, 420});

    // One row, right to left: last, next, previous, first.
    cmdMoveLast = sb.button("cmdMoveLast", QStringLiteral("השולחן האחרון"), {13110, 7020, 2100, 420});
    cmdMoveNext = sb.button("cmdMoveNext", QStringLiteral("השולחן הבא"), {10860, 7020, 2100, 420});
    cmdMovePrev = sb.button("cmdMovePrev", QStringLiteral("השולחן הקודם"), {8610, 7020, 2100, 420});
    cmdMoveFirst = sb.button("cmdMoveFirst", QStringLiteral("השולחן הראשון"), {6360, 7020, 2100, 420});

    wrapped(sb.label(nullptr,
                     QStringLiteral("לתחילת הסידור לחץ על המקש 'השולחן הפנוי הבא'. בחר את האורח מאחת הרשימות "
                                    "העליונות, ואוטומטית הוא יתווסף לשולחן הנוכחי המוצג על המסך."),
                     {150, 7530, 15060, 540}));
    wrapped(sb.label(nullptr,
                     QStringLiteral("להצגת הסידור לחץ על המקש 'הצג סידור'. במסך שייפתח תוכל להעביר אורחים משולחן "
                                    "לשולחן."),
                     {150, 8100, 15060, 330}));

    banner = new AdBanner(this);
    banner->move(ui::pixelsOf(405), ui::pixelsOf(8550));

    ui::connectGuarded(cmdReturn, &QPushButton::clicked, this, &frmTables2::cmdReturn_Click);
    ui::connectGuarded(cmdHelp, &QPushButton::clicked, this, &frmTables2::cmdHelp_Click);
    ui::connectGuarded(cmdTable, &QPushButton::clicked, this, &frmTables2::cmdTable_Click);
    ui::connectGuarded(cmdUpdate, &QPushButton::clicked, this, &frmTables2::cmdUpdate_Click);
    ui::connectGuarded(cmdFree, &QPushButton::clicked, this, &frmTables2::cmdFree_Click);
    ui::connectGuarded(cmdClear, &QPushButton::clicked, this, &frmTables2::cmdClear_Click);
    ui::connectGuarded(cmdDelete, &QPushButton::clicked, this, &frmTables2::cmdDelete_Click);
    ui::connectGuarded(cmdOrder, &QPushButton::clicked, this, &frmTables2::cmdOrder_Click);
    ui::connectGuarded(cmdShow, &QPushButton::clicked, this, &frmTables2::cmdShow_Click);
    ui::connectGuarded(cmdPrint, &QPushButton::clicked, this, &frmTables2::cmdPrint_Click);
    ui::connectGuarded(cmdInstructions, &QPushButton::clicked, this, &frmTables2::cmdInstructions_Click);
    ui::connectGuarded(cmdMoveLast, &QPushButton::clicked, this, &frmTables2::cmdMoveLast_Click);
    ui::connectGuarded(cmdMoveNext, &QPushButton::clicked, this, &frmTables2::cmdMoveNext_Click);
    ui::connectGuarded(cmdMovePrev, &QPushButton::clicked, this, &frmTables2::cmdMovePrev_Click);
    ui::connectGuarded(cmdMoveFirst, &QPushButton::clicked, this, &frmTables2::cmdMoveFirst_Click);
}

bool frmTables2::eventFilter(QObject* watched, QEvent* event)
{
    // Turning the wheel over a picker would choose its items one after another and seat
    // each of them: the wheel does nothing there.
    if (event->type() == QEvent::Wheel) {
        for (QComboBox* c : Combo1) {
            if (watched == c)
                return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < kTableLimit; ++i) {
            if (watched == txtTable[size_t(i)]) {
                ui::guarded(this, [&] { txtTable_MouseDown(i); });
                return true;
            }
        }
    }
    return ui::WorkScreen::eventFilter(watched, event);
}

void frmTables2::warn(const QString& text) { ui::Prompt::warning(this, text, caption()); }

void frmTables2::showError(const QString& description) { warn(description); }

// ---- the cursor ----

void frmTables2::openCursor()
{
    // Opened in a local first: when Open throws, rs2 stays as it was, null after closeCursor, and
    // cursor() tries again later.
    auto cursor = std::make_shared<db::Recordset>();
    cursor->Open("Select * from Guests where final>0 or Notknown>0 order by \"Table\"", m_planner.sharedConnection(), db::adOpenKeyset,
                 db::adLockOptimistic);
    rs2 = cursor;
}

// A cursor that could not be opened at load (the database was busy or failing) is
// opened again before a handler walks it.
db::Recordset& frmTables2::cursor()
{
    if (!rs2)
        openCursor();
    return *rs2;
}

void frmTables2::closeCursor()
{
    if (rs2)
        rs2->Close();
    rs2.reset();
}

// Needs the cursor on a record; 0 means the guest has no table yet.
int frmTables2::currentTable() const { return wholeValue(rs2->field("Table")); }

// Callers rewind the cursor or have just opened it before searching, so the match is the table's
// first record.
bool frmTables2::findTable(int n) { return rs2->Find("Table", n); }

// ---- load and unload ----

void frmTables2::Form_Load()
{
    clearPanel();
    try {
        openCursor();
        DeletePreviousTables();
        UpdateComboBox();
        UpdateTxtTable2();
    } catch (const db::Error& e) {
        showError(e.description());
    }
    banner->start();
}

void frmTables2::Form_Unload()
{
    // The cursor was opened on the planner's shared connection, so it goes before that connection
    // is reopened.
    closeCursor();
    try {
        m_planner.reopen(app::ReopenCopy::ToBackup); // a failed copy is passed over
    } catch (const db::Error&) {
        // A plain open follows a failed copy; only its own failure reaches the user.
        try {
            m_planner.open();
        } catch (const db::Error& e) {
            showError(e.description());
        }
    }
}

void frmTables2::DeletePreviousTables() { unseatNotAttending(m_planner.connection()); }

// ---- lists ----

namespace {
// text is the line shown, built from name and head count; name is stored as the item's data, which
// Combo1_Click reads.
struct PickerEntry {
    QString text, name;
};

// Brings a picker to the entries given. Most saves take one family out or put one back,
// so only the entry that differs is touched; otherwise the picker is filled in one go.
void fillPicker(QComboBox* c, const std::vector<PickerEntry>& entries)
{
    const int had = c->count();
    const int want = int(entries.size());
    auto same = [&](int item, const PickerEntry& e) {
        return c->itemText(item) == e.text && c->itemData(item).toString() == e.name;
    };
    int head = 0; // leading entries already in place
    while (head < had && head < want && same(head, entries[size_t(head)]))
        ++head;
    if (head == had && head == want)
        return;
    if (had == want + 1) {
        // One entry too many. With A B C D shown and A C D wanted, head stops at 1; C and D then
        // match one place up, k reaches 4, and only item 1 is removed.
        int k = head + 1;
        while (k < had && same(k, entries[size_t(k) - 1]))
            ++k;
        if (k == had) {
            c->removeItem(head);
            return;
        }
    } else if (want == had + 1) {
        int k = head;
        while (k < had && same(k, entries[size_t(k) + 1]))
            ++k;
        if (k == had) {
            c->insertItem(head, entries[size_t(head)].text, entries[size_t(head)].name);
            return;
        }
    }
    // Neither a single removal nor a single insertion explains the change, as when an entry's head
    // count differs, so all entries are replaced.
    c->clear();
    auto* model = qobject_cast<QStandardItemModel*>(c->model());
    if (!model) {
        for (const PickerEntry& e : entries)
            c->addItem(e.text, e.name);
        return;
    }
    // The items addItem would make, added with one insertion.
    QList<QStandardItem*> items;
    items.reserve(want);
    for (const PickerEntry& e : entries) {
        auto* item = new QStandardItem(e.text);
        item->setData(e.name, Qt::UserRole);
        items.append(item);
    }
    model->invisibleRootItem()->appendRows(items);
}
} // namespace

void frmTables2::UpdateComboBox()
{
    std::array<QString, guests::kMaxGroups> groupText;
    std::array<std::vector<PickerEntry>, guests::kMaxGroups> entries;
    for (QComboBox* c : Combo1) {
        c->blockSignals(true);
        c->clearEditText();
    }
    // The families come from the index alone; a group's heading from its first family.
    try {
        db::Connection& cn = m_planner.connection();
        // Ordered by group and then name, so each picker comes out in name order and a group's
        // first row is the one that gives the heading.
        db::Connection::Statement st(cn, "SELECT Name, rowid, \"Index\", Final, Notknown FROM Guests "
                                         "WHERE \"Table\" = 0 AND (Final > 0 OR Notknown > 0) ORDER BY \"Index\", Name");
        st.bind({});
        while (st.step()) {
            const QVariant idx = st.value(2);
            const double g = idx.toDouble();
            // Picker g - 1 serves group g: index 3 goes to entries[2], while null, 2.5 or a value
            // above kMaxGroups is skipped.
            if (idx.isNull() || g != std::floor(g) || g < 1 || g > guests::kMaxGroups)
                continue; // no picker serves it
            auto& list = entries[size_t(g) - 1];
            // Only a group's first family costs this extra read; the rest share its heading. A
            // group with nobody left to seat gets an empty one.
            if (list.empty()) {
                const auto head = cn.Rows("SELECT First, Second FROM Guests WHERE rowid = ?", {st.int64Value(1)});
                if (!head.empty())
                    groupText[size_t(g) - 1] = head[0].value(0).toString() + " : " + head[0].value(1).toString();
            }
            const QString name = st.value(0).toString();
            list.push_back({entryText(name, peopleCount(st.value(3), st.value(4))), name});
        }
    } catch (const db::Error&) {
        for (QComboBox* c : Combo1)
            c->clear(); // a failed read leaves the pickers empty, as it always has
        throw;
    }
    for (size_t k = 0; k < Combo1.size(); ++k) {
        fillPicker(Combo1[k], entries[k]);
        // Filling an empty combo box makes its first item current, and dropping the choice blanks
        // the edit text. So the index is reset first and the heading written after it.
        Combo1[k]->setCurrentIndex(-1);
        Combo1[k]->setEditText(groupText[k]);
        // Kept on the picker so Combo1_Click can put the heading back after a refused pick.
        Combo1[k]->setProperty("groupText", groupText[k]);
        Combo1[k]->blockSignals(false);
    }
}

void frmTables2::UpdateTxtTable2()
{
    const QString kept = txtTable2->currentText();
    txtTable2->clear();
    QStringList numbers;
    for (int h : offeredHallNumbers(m_planner.connection()))
        numbers << QString::number(h);
    txtTable2->addItems(numbers); // one insertion: thousands of numbers after an arrangement
    txtTable2->setCurrentIndex(-1);
    txtTable2->setEditText(kept);
}

// ---- the panel ----

void frmTables2::clearPanel()
{
    // Empties the screen only: neither the stored seating nor the cursor's position changes. With
    // m_shownTable at 0 no table counts as shown, and the number field is open for typing again.
    for (size_t i = 0; i < txtTable.size(); ++i) {
        txtTable[i]->clear();
        txtNumber[i]->clear();
        m_names[i].clear();
    }
    m_shown.clear();
    m_shownTable = 0;
    txtSum->clear();
    txtTableNumber->clear();
    txtTableNumber->setEnabled(true);
    txtTable2->setEditText(QString());
}

QStringList frmTables2::panelNames() const
{
    QStringList out;
    for (const QString& n : m_names) {
        if (!n.isEmpty())
            out << n;
    }
    return out;
}

void frmTables2::UpdateForm()
{
    clearPanel();
    if (!rs2 || rs2->EOF_()) {
        warn(common::texts::emptyTable());
        return;
    }
    txtTableNumber->setEnabled(false);
    const int t = currentTable();
    if (t == 0)
        return;
    txtTableNumber->setText(QString::number(t));
    const int hall = wholeValue(rs2->field("Table2"));
    if (hall != 0)
        txtTable2->setEditText(QString::number(hall));
    m_shownTable = t;
    int sum = 0;
    size_t i = 0;
    while (!rs2->EOF_() && currentTable() == t) {
        if (i < txtTable.size()) {
            const QString name = rs2->text("Name");
            const int people = peopleCount(rs2->field("Final"), rs2->field("Notknown"));
            m_names[i] = name;
            m_shown.insert(name);
            txtTable[i]->setText(name);
            txtNumber[i]->setText(QString::number(people));
            sum += people;
            txtSum->setText(QString::number(sum));
            ++i;
        }
        rs2->MoveNext();
    }
    rs2->MoveFirst();
    if (!findTable(t))
        rs2->MoveFirst();
    UpdateTxtTable2();
}

// Takes the whole list of the table's families, not a change to it: Combo1_Click passes the panel
// plus one name, txtTable_MouseDown the panel less one, cmdUpdate_Click the panel as it is. The
// table and hall numbers come from their fields. Returns false, with a message shown, when the
// input is refused or the database fails.
bool frmTables2::SaveTable(const QStringList& names)
{
    int hall = 0, n = 0;
    const NumberText hallState = readHallNumber(txtTable2->currentText(), &hall);
    if (hallState == NumberText::Invalid) {
        warn("מספר שולחן לא חוקי");
        return false;
    }
    const NumberText tableState = readTableNumber(txtTableNumber->text(), &n);
    try {
        db::Connection& cn = m_planner.connection();
        // Checked before an empty table number is reported, with 0 standing for no table of its
        // own. An invalid table number skips it, so that its own message comes below.
        if (hallState == NumberText::Valid && tableState != NumberText::Invalid
            && hallNumberTaken(cn, hall, tableState == NumberText::Valid ? n : 0)) {
            warn("מספר השולחן באולם כבר תפוס על ידי שולחן אחר");
            return false;
        }
        if (tableState == NumberText::Empty) {
            warn("יש לציין מספר שולחן");
            clearPanel();
            return false;
        }
        if (tableState == NumberText::Invalid) {
            warn("מספר שולחן לא חוקי");
            clearPanel();
            return false;
        }
        // An empty hall field is passed as nullopt, not as 0. m_shown goes along only when the
        // typed number is the table on screen; for another table the set is empty, as none of its
        // families were shown.
        const SaveOutcome out = saveTable(cn, n, hallState == NumberText::Valid ? std::optional<int>(hall) : std::nullopt,
                                          names, n == m_shownTable ? m_shown : QSet<QString>());
        if (out.kind == SaveOutcome::HallTaken) {
            warn("מספר השולחן באולם כבר תפוס על ידי שולחן אחר");
            return false;
        }
        if (out.kind == SaveOutcome::NameMissing) {
            warn("האורח " + out.name + " אינו נמצא ברשימת האורחים המגיעים");
            return false;
        }
        // A keyset cursor fixes its rows and their order when it opens. The save can change table
        // numbers, so only a new cursor has the rows of each table side by side.
        closeCursor();
        openCursor();
        // Taking off the last family leaves no record for n; CheckEmpty then looks for a later
        // table.
        CheckEmpty(n, findTable(n));
        UpdateComboBox();
        UpdateForm();
        return true;
    } catch (const db::Error& e) {
        showError(e.description());
        return false;
    }
}

// ---- moving between tables ----

void frmTables2::CheckEmpty(int n, bool found)
{
    const int highest = scalarWhole(m_planner.connection(), "Select max(\"Table\") from Guests");
    while (!found) {
        if (highest < n) {
            rs2->MoveFirst();
            if (rs2->RecordCount() == 0)
                warn(common::texts::emptyTable());
            return;
        }
        ++n;
        rs2->MoveFirst();
        found = findTable(n);
    }
}

void frmTables2::MoveBack(int n, bool found)
{
    while (n > 0) {
        if (found)
            return;
        --n;
        rs2->MoveFirst();
        found = n > 0 && findTable(n);
    }
    rs2->MoveFirst();
    if (rs2->RecordCount() == 0)
        warn(common::texts::emptyTable());
}

void frmTables2::cmdMoveFirst_Click()
{
    if (!rs2 || rs2->EOF_()) {
        warn(common::texts::emptyTable());
        return;
    }
    clearPanel();
    rs2->MoveFirst();
    while (!rs2->EOF_() && currentTable() == 0)
        rs2->MoveNext();
    if (rs2->EOF_()) {
        warn(common::texts::emptyTable());
        rs2->MoveFirst();
        return;
    }
    UpdateForm();
}

void frmTables2::cmdMoveLast_Click()
{
    if (!rs2 || rs2->EOF_()) {
        warn(common::texts::emptyTable());
        return;
    }
    rs2->MoveLast();
    const int t = currentTable();
    while (!rs2->BOF() && currentTable() == t)
        rs2->MovePrevious();
    if (rs2->BOF())
        rs2->MoveFirst();
    else
        rs2->MoveNext();
    UpdateForm();
}

void frmTables2::cmdMoveNext_Click()
{
    if (!rs2 || rs2->EOF_()) {
        warn(common::texts::emptyTable());
        return;
    }
    const int t = currentTable();
    while (!rs2->EOF_() && currentTable() == t)
        rs2->MoveNext();
    if (rs2->EOF_()) {
        rs2->MoveLast();
        return;
    }
    UpdateForm();
}

void frmTables2::cmdMovePrev_Click()
{
    if (!rs2 || rs2->EOF_()) {
        warn(common::texts::emptyTable());
        return;
    }
    const int t = currentTable() - 1;
    if (t <= 0)
        return;
    rs2->MoveFirst();
    MoveBack(t, findTable(t));
    UpdateForm();
}

// ---- the handlers ----

void frmTables2::Combo1_Click(int index, int item)
{
    QComboBox* picker = Combo1[size_t(index)];
    const QString name = picker->itemData(item).toString();
    if (name.isEmpty())
        return;
    // A typed number of a stored table that the panel does not show: show that table
    // first, so the pick joins its families instead of replacing them.
    int n = 0;
    if (readTableNumber(txtTableNumber->text(), &n) == NumberText::Valid && n != m_shownTable) {
        cursor().MoveFirst();
        if (findTable(n))
            UpdateForm();
        else
            rs2->MoveFirst();
    }
    if (!txtTable[9]->text().isEmpty()) {
        warn(common::texts::tableFull());
        picker->setCurrentIndex(-1);
        picker->setEditText(picker->property("groupText").toString());
        return;
    }
    (void)SaveTable(panelNames() << name); // a refusal is shown by the save itself
}

void frmTables2::txtTable_MouseDown(int row)
{
    const QString name = m_names[size_t(row)];
    if (name.isEmpty())
        return;
    if (!ui::Prompt::askYesNo(this, "למחוק את " + name, caption()))
        return;
    QStringList names = panelNames();
    names.removeOne(name);
    (void)SaveTable(names); // a refusal is shown by the save itself
}

void frmTables2::cmdFree_Click()
{
    const std::optional<int> next = nextFreeTable(m_planner.connection());
    if (!next) {
        warn("רשימת האורחים ריקה");
        return;
    }
    clearPanel();
    txtTableNumber->setText(QString::number(*next));
    if (rs2)
        rs2->MoveFirst();
}

void frmTables2::cmdTable_Click()
{
    int n = 0;
    const QString text = txtTableNumber->text();
    switch (readTableNumber(text, &n)) {
    case NumberText::Empty:
        warn("יש לציין מספר שולחן");
        clearPanel();
        return;
    case NumberText::Invalid:
        warn("מספר שולחן לא חוקי");
        clearPanel();
        return;
    case NumberText::Valid:
        break;
    }
    const QVariant highest = m_planner.connection().Scalar("Select max(\"Table\") from Guests");
    if (highest.isNull()) {
        warn("רשימת האורחים ריקה");
        return;
    }
    const int m = wholeValue(highest);
    if (m == 0) {
        warn("עדיין לא סודר אף שולחן");
        return;
    }
    if (m < n) {
        warn("מספר השולחן המקסימלי שסודר הוא " + QString::number(m));
        return;
    }
    cursor().MoveFirst();
    if (findTable(n)) {
        UpdateForm();
        return;
    }
    warn("השולחן הנבחר ריק");
    rs2->MoveFirst();
    clearPanel();
    txtTableNumber->setText(QString::number(n));
}

void frmTables2::cmdClear_Click() { clearPanel(); }

void frmTables2::cmdDelete_Click()
{
    if (!ui::Prompt::askYesNo(this, "למחוק את כל הסידור הנוכחי", caption()))
        return;
    clearPanel();
    db::Connection& cn = m_planner.connection();
    if (!anyAttending(cn)) {
        warn("רשימת האורחים ריקה");
        return;
    }
    clearArrangement(cn);
    closeCursor();
    openCursor();
    UpdateComboBox();
    UpdateTxtTable2();
}

void frmTables2::cmdOrder_Click()
{
    if (!ui::Prompt::askYesNo(this, "למחוק את כל הסידור הנוכחי", caption()))
        return;
    if (arrangeSeating(m_planner.connection()) == 0) {
        warn("רשימת האורחים הסופית ריקה");
        return;
    }
    ui::Prompt::information(this, "סודר", caption());
    clearPanel();
    Form_Unload();
    Form_Load();
}

void frmTables2::cmdUpdate_Click()
{
    if (!rs2 || rs2->RecordCount() == 0 || rs2->EOF_()) {
        warn(common::texts::emptyTable());
        return;
    }
    int hall = 0;
    if (readHallNumber(txtTable2->currentText(), &hall) == NumberText::Invalid) {
        warn("מספר שולחן לא חוקי");
        return;
    }
    if (txtTable[0]->text().isEmpty()) {
        warn("בחר שולחן");
        return;
    }
    (void)SaveTable(panelNames()); // a refusal is shown by the save itself
}

void frmTables2::cmdShow_Click()
{
    // The seating is not handed over: frmTables reads it from Guests in its own Form_Load.
    shell::unloadScreen(this);
    shell::openScreen("frmTables");
}

void frmTables2::cmdPrint_Click() { PrintSeatingPlan(m_planner, this); }

void frmTables2::cmdHelp_Click()
{
    ui::Prompt::information(
        this,
        "ברשימות האורחים המסודרות לפי קבוצות בחלק העליון של המסך מופיעים רק האורחים שאישרו את הגעתם וכן אלו שעדיין "
        "לא ידוע אם הם יגיעו, לכן מומלץ להתחיל לסדר את השולחנות לאחר שנקבעו המספרים האלה בטופס 'עידכון פרטי "
        "האורחים'. לאחר שנקבע השולחן עבור אורח מסוים השם שלו מוסר מהרשימה העליונה ונוסף אוטומטית לשולחן המתאים, "
        "לכן הרשימות העליונות כוללות רק את האורחים שעדיין לא נקבע להם שולחן. לקבלת עזרה מפורטת בסידור השולחנות "
        ".'לחץ על מקש 'עזרה בסידור השולחנות",
        caption());
}

void frmTables2::cmdInstructions_Click() { shell::runDialog("frmHelpTables", this); }

void frmTables2::cmdReturn_Click() { shell::ReturnToMainScreen(this); }
