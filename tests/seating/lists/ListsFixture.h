#pragma once
#include "support/AppTest.h"

#include "support/DocxInspect.h"
#include "support/Driver.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

#include "common/ui/DataGrid.h"
#include "shell/frmVazaroz.h"

#include <QFile>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Picks an entry of a drop-down the way a user does, in its popup.
inline void pick(QComboBox* combo, const QString& text)
{
    ASSERT_TRUE(drive::pick(combo, text));
    ASSERT_EQ(combo->currentText(), text);
}

inline QStringList entries(const QComboBox* combo)
{
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}

// The texts a grid shows in one column, top to bottom.
inline QStringList columnTexts(const ui::DataGrid* grid, int column = 0)
{
    QStringList t;
    const auto* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        t << m->data(m->index(r, column), Qt::DisplayRole).toString();
    return t;
}

inline QStringList headers(const ui::DataGrid* grid)
{
    QStringList t;
    const auto* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        t << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return t;
}

// The newest document the program opened.
inline QString lastDocument(const QList<QUrl>& opened)
{
    return opened.isEmpty() ? QString() : opened.back().toLocalFile();
}

// Types text into a box key by key, Hebrew letters included, after what it holds.
inline void typeText(QWidget* w, const QString& text) { drive::keys(w, text); }

// Lets the return to the main screen activate it without its first-run steps: the
// agreement accepted before and the start-up download done.
inline void leaveQuietly(const QString& dataFolder)
{
    QFile agree(dataFolder + "/agree.txt");
    if (agree.open(QIODevice::WriteOnly))
        agree.write("agree");
    agree.close();
    if (auto* main = frmVazaroz::instance())
        main->bFirst = false;
}
