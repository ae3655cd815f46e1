#pragma once
#include "support/AppTest.h"

#include "support/DocxInspect.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

#include "common/ui/DataGrid.h"
#include "shell/frmVazaroz.h"

#include <QFile>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Picks an entry of a drop-down the way a user does: opens the list, moves to the entry
// and takes it with Enter.
inline void pick(QComboBox* combo, const QString& text)
{
    const int i = combo->findText(text, Qt::MatchExactly);
    ASSERT_GE(i, 0) << "no entry " << text.toStdString() << " in " << combo->objectName().toStdString();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    view->setCurrentIndex(view->model()->index(i, combo->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_FALSE(view->isVisible());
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

// Types text into a widget key by key, Hebrew letters included.
inline void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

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
