#include "seating/frmSelect.h"

#include "common/db/Error.h"
#include "common/ui/Prompt.h"
#include "guests/GroupPicker.h"
#include "seating/SeatingPrint.h"
#include "shell/AdBanner.h"
#include "shell/Screens.h"
#include "common/app/Planner.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

QFont sansSerif(bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(bold);
    return f;
}

} // namespace

frmSelect::frmSelect(app::Planner& planner, QWidget* parent) : ui::WorkScreen(parent), m_planner(planner)
{
    setWindowTitle(QStringLiteral("יצירת דוחו\"ת"));
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
    setPalette(pal);
    resize(1016, 741); // 15240 x 11115 twips

    auto button = [this](const char* name, const QString& text, QRect place) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(place);
        return b;
    };
    auto label = [this](const char* name, const QString& text, QRect place) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setGeometry(place);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
        l->setPalette(p);
        return l;
    };
    auto combo = [this](const char* name, QRect place) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setGeometry(place);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setFont(sansSerif(false));
        c->setLayoutDirection(Qt::RightToLeft);
        return c;
    };
    auto list = [this](const char* name, QRect place) {
        auto* l = new QListWidget(this);
        l->setObjectName(name);
        l->setGeometry(place);
        l->setLayoutDirection(Qt::RightToLeft);
        return l;
    };

    cmdReturn = button("cmdReturn", QStringLiteral("חזרה למסך הראשי"), QRect(816, 0, 193, 33));
    cmdReturn->setFont(sansSerif(true));
    cmdReturn->setStyleSheet(QStringLiteral("background-color: #D87E97;"));
    Image1 = new QLabel(windowTitle(), this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(360, 8, 288, 58);
    Image1->setAlignment(Qt::AlignCenter);
    QFont titleFont = Image1->font();
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    Image1->setFont(titleFont);

    label("Label5", QStringLiteral("בחר את הקבוצות ואת השדות לדו\"ח או הדפס דו\"ח מוכן"), QRect(656, 40, 289, 25));
    label("Label1", QStringLiteral(" : בחר את הקבוצות"), QRect(672, 72, 145, 33));
    label("Label4", QStringLiteral(": בחר את השדות בטבלה"), QRect(424, 72, 145, 25));
    label("Label2", QStringLiteral(": קבוצה ראשית"), QRect(848, 106, 137, 25));
    label("Label3", QStringLiteral(": קבוצה משנית"), QRect(848, 136, 137, 25));
    txtFirst = combo("txtFirst", QRect(584, 104, 257, 24));
    txtSecond = combo("txtSecond", QRect(584, 135, 257, 24));
    cmbFields = combo("cmbFields", QRect(376, 104, 185, 24));
    List1 = list("List1", QRect(584, 168, 217, 329));
    List3 = list("List3", QRect(808, 168, 33, 329));
    List2 = list("List2", QRect(376, 168, 185, 329));
    cmdAll = button("cmdAll", QStringLiteral("בחר הכל"), QRect(848, 168, 97, 33));
    cmdClear = button("cmdClear", QStringLiteral("נקה רשימות"), QRect(584, 504, 257, 33));
    cmdWord = button("cmdWord", QStringLiteral("יצירת הדו\"ח"), QRect(376, 504, 185, 33));
    cmdGuests = button("cmdGuests", QStringLiteral("דו\"ח פרטי אורחים"), QRect(184, 40, 177, 57));
    cmdNumbers = button("cmdNumbers", QStringLiteral("דו\"ח  מספר האורחים"), QRect(184, 120, 177, 57));
    cmdTables = button("cmdTables", QStringLiteral("דו\"ח שולחנות"), QRect(184, 200, 177, 57));
    cmdGifts = button("cmdGifts", QStringLiteral("דו\"ח מתנות"), QRect(184, 280, 177, 57));
    cmdExpenses = button("cmdExpenses", QStringLiteral("דו\"ח הוצאות"), QRect(184, 360, 177, 57));
    cmdMeetings = button("cmdMeetings", QStringLiteral("דו\"ח פגישות"), QRect(184, 440, 177, 57));

    Frame6 = new AdBanner(this);
    Frame6->move(24, 552);

    txtFirst->installEventFilter(this);
    connect(txtSecond, &QComboBox::activated, this, &frmSelect::txtSecond_Click);
    connect(cmbFields, &QComboBox::activated, this, &frmSelect::cmbFields_Click);
    connect(cmdAll, &QPushButton::clicked, this, &frmSelect::cmdAll_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmSelect::cmdClear_Click);
    connect(cmdWord, &QPushButton::clicked, this, &frmSelect::cmdWord_Click);
    connect(cmdGuests, &QPushButton::clicked, this, &frmSelect::cmdGuests_Click);
    connect(cmdNumbers, &QPushButton::clicked, this, &frmSelect::cmdNumbers_Click);
    connect(cmdTables, &QPushButton::clicked, this, &frmSelect::cmdTables_Click);
    connect(cmdGifts, &QPushButton::clicked, this, &frmSelect::cmdGifts_Click);
    connect(cmdExpenses, &QPushButton::clicked, this, &frmSelect::cmdExpenses_Click);
    connect(cmdMeetings, &QPushButton::clicked, this, &frmSelect::cmdMeetings_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmSelect::cmdReturn_Click);
}

bool frmSelect::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the primary box validates it; opening its own list does not.
    if (watched == txtFirst && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        txtFirst_Validate();
    return ui::WorkScreen::eventFilter(watched, event);
}

void frmSelect::showError(const QString& description) { ui::Prompt::warning(this, description, caption()); }

void frmSelect::Form_Load()
{
    FillCombos();
    Frame6->start();
}

void frmSelect::FillCombos()
{
    resetGrandTotals();
    try {
        GroupPicker::FillPrimaryGroups(m_planner.sharedConnection(), txtFirst);
    } catch (const db::Error& e) {
        showError(e.description());
    }
    txtFirst->setCurrentIndex(-1);
    cmbFields->clear();
    cmbFields->addItems(fieldNames());
    cmbFields->setCurrentIndex(-1);
    List2->addItem(QStringLiteral("שם"));
}

void frmSelect::txtFirst_Validate()
{
    if (!isVisible())
        return; // the screen is going away
    try {
        GroupPicker::FillSecondaryGroups(m_planner.sharedConnection(), txtFirst->currentText(), txtSecond);
    } catch (const db::Error& e) {
        showError(e.description());
    }
    txtSecond->setCurrentIndex(-1);
}

void frmSelect::txtSecond_Click()
{
    const QString first = txtFirst->currentText();
    const QString second = txtSecond->currentText();
    try {
        // Both lists get the pair, or neither does: the visible list must stay in step
        // with the index list that the report follows.
        db::Recordset rs;
        rs.Open(QStringLiteral("Select * from Types where first = ? and second = ?"), m_planner.sharedConnection(),
                db::adOpenKeyset, db::adLockOptimistic, {first, second});
        const bool found = !rs.EOF_() && !rs.field(QStringLiteral("Index")).isNull();
        const double index = found ? rs.number(QStringLiteral("Index")) : 0;
        rs.Close();
        if (!found) {
            showError(QStringLiteral("הקבוצה לא קיימת"));
            return;
        }
        List1->addItem(first + QStringLiteral(" : ") + second);
        List3->addItem(QString::number(qint64(index)));
    } catch (const db::Error& e) {
        showError(e.description());
    }
}

void frmSelect::cmbFields_Click()
{
    if (cmbFields->currentIndex() >= 0)
        List2->addItem(cmbFields->currentText());
}

void frmSelect::addAllGroups()
{
    rsLists = std::make_unique<db::Recordset>();
    rsLists->Open(QStringLiteral("Select * from Types order by \"Index\""), m_planner.sharedConnection());
    QStringList visible, indexes;
    for (; !rsLists->EOF_(); rsLists->MoveNext()) {
        visible << rsLists->text(QStringLiteral("first")) + QStringLiteral(" : ") + rsLists->text(QStringLiteral("second"));
        indexes << QString::number(qint64(rsLists->number(QStringLiteral("Index"))));
    }
    rsLists->Close();
    rsLists.reset();
    List1->addItems(visible);
    List3->addItems(indexes);
}

void frmSelect::cmdAll_Click()
{
    try {
        addAllGroups();
    } catch (const db::Error& e) {
        showError(e.description());
    }
}

void frmSelect::cmdClear_Click()
{
    List1->clear();
    List2->clear();
    List3->clear();
}

void frmSelect::cmdGuests_Click()
{
    readyReport({QStringLiteral("שם"), QStringLiteral("כתובת"), QStringLiteral("עיר"), QStringLiteral("מיקוד"),
                 QStringLiteral("טלפון"), QStringLiteral("טלפון נייד"), QStringLiteral("מוזמנים")});
}

void frmSelect::cmdNumbers_Click()
{
    readyReport({QStringLiteral("שם"), QStringLiteral("מוזמנים"), QStringLiteral("מס' משוער"),
                 QStringLiteral("מס' משוער סופי"), QStringLiteral("מס' לא ידוע"), QStringLiteral("הגיעו")});
}

void frmSelect::readyReport(const QStringList& fields)
{
    cmdClear_Click();
    try {
        addAllGroups();
    } catch (const db::Error& e) {
        showError(e.description());
        return;
    }
    List2->addItems(fields);
    cmdWord_Click();
}

void frmSelect::cmdTables_Click() { PrintSeatingPlan(m_planner, this); }

void frmSelect::cmdGifts_Click() { shell::runDialog(QStringLiteral("frmSelect2"), this, shell::reportNotAvailableText()); }

void frmSelect::cmdExpenses_Click() { shell::runDialog(QStringLiteral("frmSelect3"), this, shell::reportNotAvailableText()); }

void frmSelect::cmdMeetings_Click() { shell::runDialog(QStringLiteral("frmSelect4"), this, shell::reportNotAvailableText()); }

void frmSelect::cmdReturn_Click() { shell::ReturnToMainScreen(this); }
