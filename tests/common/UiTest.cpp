#include "support/AppTest.h"
#include "support/Driver.h"

#include "common/app/Planner.h"
#include "common/ui/DataGrid.h"
#include "common/ui/FrameWindow.h"
#include "common/ui/Modal.h"
#include "common/ui/Prompt.h"

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

class UiTest : public AppTest {};

TEST_F(UiTest, PromptRecordsTextTitleIconAndAnswers)
{
    ui::Prompt::warning(nullptr, ".חובה להכניס שם", "טופס");
    ui::Prompt::message(nullptr, "שלום", QString());
    prompt.answer(ui::Answer::Yes);
    EXPECT_TRUE(ui::Prompt::askYesNo(nullptr, "?בטוח", "t"));
    prompt.answerInput(QString("3.5"));
    EXPECT_EQ(ui::Prompt::input(nullptr, "הכנס", "שער").value_or(""), "3.5");
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    EXPECT_EQ(calls[0].title, "טופס");
    EXPECT_EQ(calls[1].title, "Velunor"); // no title given
    EXPECT_EQ(calls[1].icon, ui::Icon::None);
    EXPECT_EQ(calls[2].icon, ui::Icon::Question);
    EXPECT_EQ(calls[2].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(calls[3].kind, ui::Prompt::Call::Input);

    // Shown text: read left to right, CR as a line break.
    const QString shown = ui::Prompt::displayText("שורה\rשניה");
    EXPECT_EQ(shown.count('\n'), 1);
    EXPECT_TRUE(shown.startsWith(QChar(0x202A))); // embedding, not override: letters keep their order
}

TEST_F(UiTest, UnansweredQuestionIsReportedNotBlocking)
{
    ui::Prompt::Script inner; // a nested script, so this test's own stays clean
    EXPECT_FALSE(ui::Prompt::askYesNo(nullptr, "?", ""));
    EXPECT_EQ(inner.unexpected().size(), 1);
    inner.take();
}

TEST_F(UiTest, ModalDialogIsHandedToTheScript)
{
    QDialog dlg;
    auto* edit = new QLineEdit(&dlg);
    edit->setObjectName("txt");
    modal.expect([](QDialog* d) {
        EXPECT_TRUE(d->isVisible());
        drive::type(d, "txt", "abc");
        d->accept();
    });
    EXPECT_EQ(ui::execModal(&dlg), QDialog::Accepted);
    EXPECT_EQ(edit->text(), "abc");
}

TEST_F(UiTest, GridPicksOnlyOnUserActions)
{
    for (const char* n : {"a", "b", "c"})
        addGuest(n, 1, "x", "y", 1);
    // The data source the data control uses, as the main screen writes it.
    ASSERT_TRUE(app::Planner::createAccessDSN("Microsoft Access Driver (*.mdb)", "Vazaroz", app::Planner::databasePath()));
    ui::DataControl control;
    control.setRecordSource("select Name, City from Guests where \"Index\" = ? order by Name", {1});
    control.Refresh();
    ui::DataGrid grid;
    grid.setDataControl(&control);
    grid.resize(400, 300);
    grid.show();
    QSignalSpy picks(&grid, &ui::DataGrid::picked);

    grid.setRow(2); // set by the program
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Text("Name"), "b");
    control.Refresh(); // a refresh puts the grid on its first row
    EXPECT_EQ(grid.Row(), 1);
    control.setRecordSource("select Name from Guests order by Name desc");
    control.Refresh();
    EXPECT_EQ(picks.count(), 0);

    // A user's click on a row, and on the same row again, pick it.
    drive::pickRow(&grid, 0);
    EXPECT_EQ(picks.count(), 1);
    EXPECT_EQ(grid.Row(), 1);
    drive::pickRow(&grid, 0);
    EXPECT_EQ(picks.count(), 2);
    // A user's move of the current row picks too.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(picks.count(), 3);
    EXPECT_EQ(grid.Text("Name"), "b");

    // Sort and filter work on the rows read; the grid cannot be edited.
    control.sortBy("Name");
    EXPECT_EQ(control.text(0, 0), "a");
    control.filter([](const db::Row& row, const QStringList&) { return row.at(0).toString() != "a"; });
    EXPECT_EQ(control.rowCount(), 2);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    // Cell text stands at the right edge of a right-to-left grid.
    const int align = control.data(control.index(0, 0), Qt::TextAlignmentRole).toInt();
    EXPECT_EQ(QStyle::visualAlignment(Qt::RightToLeft, Qt::Alignment(align)) & Qt::AlignHorizontal_Mask,
              Qt::AlignRight | Qt::AlignAbsolute);
}

TEST_F(UiTest, FrameKeepsScreensMaximisedAndUnclosable)
{
    ui::FrameWindow frame;
    frame.show();
    auto* screen = new QWidget;
    QMdiSubWindow* sub = frame.showScreen(screen);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(sub->systemMenu(), nullptr);
    sub->close(); // the user cannot close it
    EXPECT_TRUE(frame.windowOf(screen));
    sub->showNormal(); // nor restore it
    EXPECT_TRUE(sub->isMaximized());
    // A second screen hides the first; showing the first again hides the second.
    auto* second = new QWidget;
    QMdiSubWindow* sub2 = frame.showScreen(second);
    EXPECT_FALSE(sub->isVisible());
    EXPECT_TRUE(sub2->isVisible());
    frame.showScreen(screen);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_FALSE(sub2->isVisible());
    frame.removeScreen(second);
    frame.removeScreen(screen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.area()->subWindowList().isEmpty());
}

TEST_F(UiTest, RowOfFindsTheRowAsShown)
{
    addGuest("גל", 1, "x", "y", 2);
    addGuest("אבן", 1, "x", "y", 5);
    addGuest("דן", 1, "x", "y", 3);
    addGuest("זר", 2, "x", "y", 3);
    // The data source the data control uses, as the main screen writes it.
    ASSERT_TRUE(app::Planner::createAccessDSN("Microsoft Access Driver (*.mdb)", "Vazaroz", app::Planner::databasePath()));
    ui::DataControl control;
    control.setRecordSource("select Name, Number from Guests where \"Index\" = ? order by Name", {1});
    control.Refresh();
    const std::tuple<const char*, QVariant, int> cases[] = {
        {"Name", "אבן", 1}, {"Name", "גל", 2},  {"name", "דן", 3},   {"Name", "זר", 0},
        {"Number", 3, 3},   {"Number", 3.0, 3}, {"Number", "5", 1},  {"Nothing", "אבן", 0},
        {"Name", QVariant(), 0},
    };
    for (const auto& [field, value, row] : cases) {
        SCOPED_TRACE(std::string(field) + " " + value.toString().toStdString());
        EXPECT_EQ(control.rowOf(field, value), row);
    }
    // Sorted the other way, the rows as shown are counted.
    control.sortBy("Name", false);
    EXPECT_EQ(control.rowOf("Name", "אבן"), 3);
}
