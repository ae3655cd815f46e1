#pragma once
#include "common/ui/WorkScreen.h"

#include <QString>

#include <array>

class QListWidget;
class QPushButton;

// The table overview: tables 1 to 55 side by side. A click on a guest, confirmed, and a
// click on another table's list moves the guest there.
namespace app {
class Planner;
}

class frmTables : public ui::WorkScreen {
    Q_OBJECT
public:
    explicit frmTables(app::Planner& planner, QWidget* parent = nullptr);

    void Form_Load() override;
    void cmdReturn_Click();
    // A mouse press on list k over one of its entries (row -1: over no entry).
    void List1_MouseDown(int k, int row);
    // List k receiving the focus from the keyboard.
    void List1_GotFocus(int k);

    // The tables the overview shows.
    static constexpr int kLists = 55;

    QPushButton* cmdReturn;
    std::array<QListWidget*, kLists> List1{};

    bool bMovePending = false;
    QString sMoveName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    app::Planner& m_planner;
    void askMove(int k, int row);
    void completeMove(int k);
    void showError(const QString& description);

    int m_moveFrom = -1; // the list of the guest chosen for a move
};
