#include "seating/frmTables2.h"

#include "common/Numbers.h"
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

#include <cmath>

using namespace seating;

namespace {
const char* kCaption = "טופס סידור השולחנות";


// Positions are given from the left edge as seen on screen.
template <class W>
W* place(W* w, int x, int y, int width, int height)
{
    w->setGeometry(x, y, width, height);
    return w;
}
} // namespace

frmTables2::frmTables2(app::Planner& planner, QWidget* parent) : ui::WorkScreen(parent), m_planner(planner)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    buildControls();
}

frmTables2::~frmTables2() = default;

void frmTables2::buildControls()
{
    auto button = [this](QPushButton*& b, const char* name, const char* text, int x, int y, int w, int h = 28) {
        b = place(new QPushButton(QString::fromUtf8(text), this), x, y, w, h);
        b->setObjectName(name);
    };
    auto label = [this](const char* text, int x, int y, int w, int h = 22) {
        auto* l = place(new QLabel(QString::fromUtf8(text), this), x, y, w, h);
        l->setWordWrap(true);
        return l;
    };

    button(cmdReturn, "cmdReturn", "חזרה למסך הראשי", 874, 4, 140);
    button(cmdHelp, "cmdHelp", "עזרה", 10, 4, 90);

    // Seven rows of four pickers, from the top right.
    for (int k = 0; k < guests::kMaxGroups; ++k) {
        const int row = k / 4, col = k % 4;
        auto* c = place(new QComboBox(this), 1014 - (col + 1) * 250, 36 + row * 27, 240, 24);
        c->setObjectName(QString("Combo1(%1)").arg(k));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->installEventFilter(this);
        connect(c, &QComboBox::activated, this, [this, k](int item) { Combo1_Click(k, item); });
        Combo1[size_t(k)] = c;
    }
    label("שים לב: ברשימות האורחים מופיעים רק האורחים שאישרו את הגעתם.", 414, 228, 600);

    label(":סידור שולחן מספר", 884, 256, 130);
    txtTableNumber = place(new QLineEdit(this), 804, 256, 76, 24);
    txtTableNumber->setObjectName("txtTableNumber");
    button(cmdTable, "cmdTable", "הצג", 734, 254, 64);
    label(":מספר השולחן באולם", 594, 256, 130);
    txtTable2 = place(new QComboBox(this), 514, 256, 76, 24);
    txtTable2->setObjectName("txtTable2");
    txtTable2->setEditable(true);
    txtTable2->setInsertPolicy(QComboBox::NoInsert);
    button(cmdUpdate, "cmdUpdate", "עדכן", 444, 254, 64);

    // The panel: rows 0 to 4 in the right column, 5 to 9 in the left one.
    for (int i = 0; i < kTableLimit; ++i) {
        const int col = i / 5, row = i % 5;
        const int right = 1014 - col * 300;
        auto* name = place(new QLineEdit(this), right - 230, 290 + row * 28, 230, 24);
        name->setObjectName(QString("txtTable(%1)").arg(i));
        name->setReadOnly(true);
        name->installEventFilter(this);
        auto* people = place(new QLineEdit(this), right - 285, 290 + row * 28, 50, 24);
        people->setObjectName(QString("txtNumber(%1)").arg(i));
        people->setReadOnly(true);
        txtTable[size_t(i)] = name;
        txtNumber[size_t(i)] = people;
    }
    label(":מספר האנשים בשולחן", 540, 434, 130);
    txtSum = place(new QLineEdit(this), 474, 434, 60, 24);
    txtSum->setObjectName("txtSum");
    txtSum->setReadOnly(true);
    txtSum->setEnabled(false);

    button(cmdFree, "cmdFree", "השולחן הפנוי הבא", 250, 288, 150);
    button(cmdClear, "cmdClear", "נקה שולחן", 250, 320, 150);
    button(cmdDelete, "cmdDelete", "סדר מחדש", 250, 352, 150);
    button(cmdOrder, "cmdOrder", "הצעת סידור ראשוני", 250, 384, 150);
    button(cmdShow, "cmdShow", "הצג סידור", 90, 288, 150);
    button(cmdPrint, "cmdPrint", "הדפס סידור", 90, 320, 150);
    button(cmdInstructions, "cmdInstructions", "עזרה בסידור השולחנות", 90, 352, 150);

    // One row, right to left: last, next, previous, first.
    button(cmdMoveLast, "cmdMoveLast", "השולחן האחרון", 874, 468, 140);
    button(cmdMoveNext, "cmdMoveNext", "השולחן הבא", 724, 468, 140);
    button(cmdMovePrev, "cmdMovePrev", "השולחן הקודם", 574, 468, 140);
    button(cmdMoveFirst, "cmdMoveFirst", "השולחן הראשון", 424, 468, 140);

    label("לתחילת הסידור לחץ על המקש 'השולחן הפנוי הבא'. בחר את האורח מאחת הרשימות העליונות, ואוטומטית הוא "
          "יתווסף לשולחן הנוכחי המוצג על המסך.",
          10, 502, 1004, 36);
    label("להצגת הסידור לחץ על המקש 'הצג סידור'. במסך שייפתח תוכל להעביר אורחים משולחן לשולחן.", 10, 540, 1004);

    banner = new AdBanner(this);
    banner->move(27, 570);

    connect(cmdReturn, &QPushButton::clicked, this, &frmTables2::cmdReturn_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmTables2::cmdHelp_Click);
    connect(cmdTable, &QPushButton::clicked, this, &frmTables2::cmdTable_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmTables2::cmdUpdate_Click);
    connect(cmdFree, &QPushButton::clicked, this, &frmTables2::cmdFree_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmTables2::cmdClear_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmTables2::cmdDelete_Click);
    connect(cmdOrder, &QPushButton::clicked, this, &frmTables2::cmdOrder_Click);
    connect(cmdShow, &QPushButton::clicked, this, &frmTables2::cmdShow_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmTables2::cmdPrint_Click);
    connect(cmdInstructions, &QPushButton::clicked, this, &frmTables2::cmdInstructions_Click);
    connect(cmdMoveLast, &QPushButton::clicked, this, &frmTables2::cmdMoveLast_Click);
    connect(cmdMoveNext, &QPushButton::clicked, this, &frmTables2::cmdMoveNext_Click);
    connect(cmdMovePrev, &QPushButton::clicked, this, &frmTables2::cmdMovePrev_Click);
    connect(cmdMoveFirst, &QPushButton::clicked, this, &frmTables2::cmdMoveFirst_Click);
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
                txtTable_MouseDown(i);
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

int frmTables2::currentTable() const { return wholeValue(rs2->field("Table")); }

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
    closeCursor();
    try {
        m_planner.reopen(app::ReopenCopy::ToBackup); // a failed copy is passed over
    } catch (const db::Error&) {
        try {
            m_planner.open();
        } catch (const db::Error& e) {
            showError(e.description());
        }
    }
}

void frmTables2::DeletePreviousTables() { unseatNotAttending(m_planner.connection()); }

// ---- lists ----

void frmTables2::UpdateComboBox()
{
    std::array<QString, guests::kMaxGroups> groupText;
    for (QComboBox* c : Combo1) {
        c->blockSignals(true);
        c->clear();
        c->clearEditText();
    }
    const auto rows = m_planner.connection().Rows("SELECT Name, First, Second, \"Index\", Final, Notknown FROM Guests "
                                    "WHERE \"Table\" = 0 AND (Final > 0 OR Notknown > 0) ORDER BY \"Index\", Name");
    for (const auto& row : rows) {
        const QVariant idx = row.value(3);
        const double g = idx.toDouble();
        if (idx.isNull() || g != std::floor(g) || g < 1 || g > guests::kMaxGroups)
            continue; // no picker serves it
        QComboBox* c = Combo1[size_t(g) - 1];
        if (c->count() == 0)
            groupText[size_t(g) - 1] = row.value(1).toString() + " : " + row.value(2).toString();
        const QString name = row.value(0).toString();
        c->addItem(entryText(name, peopleCount(row.value(4), row.value(5))), name);
    }
    for (size_t k = 0; k < Combo1.size(); ++k) {
        Combo1[k]->setCurrentIndex(-1);
        Combo1[k]->setEditText(groupText[k]);
        Combo1[k]->setProperty("groupText", groupText[k]);
        Combo1[k]->blockSignals(false);
    }
}

void frmTables2::UpdateTxtTable2()
{
    const QString kept = txtTable2->currentText();
    txtTable2->clear();
    for (int h : offeredHallNumbers(m_planner.connection()))
        txtTable2->addItem(QString::number(h));
    txtTable2->setCurrentIndex(-1);
    txtTable2->setEditText(kept);
}

// ---- the panel ----

void frmTables2::clearPanel()
{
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
        warn("הטבלה ריקה");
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
        closeCursor();
        openCursor();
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
                warn("הטבלה ריקה");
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
        warn("הטבלה ריקה");
}

void frmTables2::cmdMoveFirst_Click()
{
    try {
        if (!rs2 || rs2->EOF_()) {
            warn("הטבלה ריקה");
            return;
        }
        clearPanel();
        rs2->MoveFirst();
        while (!rs2->EOF_() && currentTable() == 0)
            rs2->MoveNext();
        if (rs2->EOF_()) {
            warn("הטבלה ריקה");
            rs2->MoveFirst();
            return;
        }
        UpdateForm();
    } catch (const db::Error& e) {
        showError(e.description());
    }
}

void frmTables2::cmdMoveLast_Click()
{
    try {
        if (!rs2 || rs2->EOF_()) {
            warn("הטבלה ריקה");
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
    } catch (const db::Error& e) {
        showError(e.description());
    }
}

void frmTables2::cmdMoveNext_Click()
{
    try {
        if (!rs2 || rs2->EOF_()) {
            warn("הטבלה ריקה");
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
    } catch (const db::Error& e) {
        showError(e.description());
    }
}

void frmTables2::cmdMovePrev_Click()
{
    try {
        if (!rs2 || rs2->EOF_()) {
            warn("הטבלה ריקה");
            return;
        }
        const int t = currentTable() - 1;
        if (t <= 0)
            return;
        rs2->MoveFirst();
        MoveBack(t, findTable(t));
        UpdateForm();
    } catch (const db::Error& e) {
        showError(e.description());
    }
}

// ---- the handlers ----

void frmTables2::Combo1_Click(int index, int item)
{
    QComboBox* picker = Combo1[size_t(index)];
    const QString name = picker->itemData(item).toString();
    if (name.isEmpty())
        return;
    try {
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
            warn("לא ניתן להכניס עוד אורחים לשולחן זה");
            picker->setCurrentIndex(-1);
            picker->setEditText(picker->property("groupText").toString());
            return;
        }
    } catch (const db::Error& e) {
        showError(e.description());
        return;
    }
    SaveTable(panelNames() << name);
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
    SaveTable(names);
}

void frmTables2::cmdFree_Click()
{
    try {
        const std::optional<int> next = nextFreeTable(m_planner.connection());
        if (!next) {
            warn("רשימת האורחים ריקה");
            return;
        }
        clearPanel();
        txtTableNumber->setText(QString::number(*next));
        if (rs2)
            rs2->MoveFirst();
    } catch (const db::Error& e) {
        showError(e.description());
    }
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
    try {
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
    } catch (const db::Error& e) {
        showError(e.description());
    }
}

void frmTables2::cmdClear_Click() { clearPanel(); }

void frmTables2::cmdDelete_Click()
{
    if (!ui::Prompt::askYesNo(this, "למחוק את כל הסידור הנוכחי", caption()))
        return;
    clearPanel();
    try {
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
    } catch (const db::Error& e) {
        showError(e.description());
    }
}

void frmTables2::cmdOrder_Click()
{
    if (!ui::Prompt::askYesNo(this, "למחוק את כל הסידור הנוכחי", caption()))
        return;
    try {
        if (arrangeSeating(m_planner.connection()) == 0) {
            warn("רשימת האורחים הסופית ריקה");
            return;
        }
    } catch (const db::Error& e) {
        showError(e.description());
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
        warn("הטבלה ריקה");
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
    SaveTable(panelNames());
}

void frmTables2::cmdShow_Click()
{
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
