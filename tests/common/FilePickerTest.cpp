/*
 * Runs the shared file picker handlers through a minimal dialog over a real folder. Choosing a
 * folder, file or drive updates the path box, and the dialog's own select reads the path from
 * there. Warnings go to the test prompt, and taking them empties it for the next check.
 */
#include "support/AppTest.h"
#include "support/Driver.h"

#include "common/ui/FilePickerDialog.h"
#include "common/ui/FolderLists.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>

namespace {
// The least picker: its own controls, the text files, and a select that records the path.
class TextPicker : public ui::FilePickerDialog {
public:
    // The controls are made first, since wireLists is handed only paths and relies on the members
    // being set. The patterns come before goTo, so the first listing is already filtered.
    explicit TextPicker(const QString& start) : FilePickerDialog(nullptr)
    {
        setWindowTitle("בחר טקסט");
        Drive1 = new QComboBox(this);
        Dir1 = new QTreeView(this);
        File1 = new QListWidget(this);
        txtFile = new QLineEdit(this);
        cmdSelect = new QPushButton(this);
        wireLists({start, "/"});
        lists().setPatterns({"*.txt"});
        lists().goTo(start, start);
    }
    void cmdSelect_Click() override
    {
        // Nothing is recorded unless a file is selected, so an empty list after a click shows the
        // refusal.
        if (fileSelected())
            chosen << txtFile->text();
    }
    QStringList chosen;
};
} // namespace

class FilePickerTest : public AppTest {};

TEST_F(FilePickerTest, TheSharedHandlersFillTheBoxAndCallTheDialogsSelect)
{
    const QString start = QDir::cleanPath(dataFolder());
    QDir().mkpath(start + "/sub");
    // Two of the four should be listed at the start: b.TXT matches *.txt whatever its case, c.doc
    // does not, and d.txt lies one folder down.
    for (const QString f : {"a.txt", "b.TXT", "c.doc", "sub/d.txt"})
        QFile(start + "/" + f).open(QIODevice::WriteOnly);
    TextPicker p(start);
    p.show();
    EXPECT_EQ(p.currentFolder(), start);
    EXPECT_EQ(p.txtFile->text(), start + "/");
    ASSERT_EQ(p.File1->count(), 2);

    // Select without a file: the warning under the dialog's title, nothing chosen.
    drive::click(p.cmdSelect);
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "קובץ לא חוקי");
    EXPECT_EQ(calls[0].title, "בחר טקסט");
    EXPECT_TRUE(p.chosen.isEmpty());

    // Rows count from 0 in name order, so 1 is b.TXT and 0 is a.txt.
    drive::pickRow(p.File1, 1);
    EXPECT_EQ(p.txtFile->text(), start + "/b.TXT");
    drive::doubleClickRow(p.File1, 0);
    EXPECT_EQ(p.chosen, QStringList{start + "/a.txt"});

    p.Dir1_Change(start + "/sub");
    EXPECT_EQ(p.txtFile->text(), start + "/sub/");
    EXPECT_EQ(p.File1->count(), 1);

    // A drive that cannot be opened returns false and leaves the picker in the folder it had.
    EXPECT_FALSE(p.Drive1_Change(start + "/gone"));
    EXPECT_EQ(prompt.takeTexts(), QStringList{"כונן לא חוקי"});
    EXPECT_EQ(p.currentFolder(), start + "/sub");
    EXPECT_TRUE(p.Drive1_Change("/"));
    EXPECT_EQ(p.txtFile->text(), "/"); // a drive without a separator added
}
