/*
 * Builds a row of four arrow buttons around a caption and moves the grid's current row with them.
 * The grid's data control supplies the caption and the row count, and its refreshed signal renews
 * the caption. A move sets the grid's current index directly instead of calling setRow, because
 * setRow suppresses the picked signal.
 */
#include "common/ui/DataControlBar.h"

#include "common/ui/DataGrid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace ui {

// The grid should have its data control by now: refreshed is connected only here, while move and
// showCaption ask the grid for its control each time.
DataControlBar::DataControlBar(DataGrid* grid, QWidget* parent) : QWidget(parent), m_grid(grid)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const char* names[4] = {"moveFirst", "movePrevious", "moveNext", "moveLast"};
    const QString spoken[4] = {QStringLiteral("ראשון"), QStringLiteral("הקודם"), QStringLiteral("הבא"),
                               QStringLiteral("אחרון")};
    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Sunken);
    for (int k = 0; k < 4; ++k) {
        auto* b = new QToolButton(this);
        b->setObjectName(names[k]);
        b->setAccessibleName(spoken[k]);
        b->setFocusPolicy(Qt::NoFocus);
        // Previous and Next repeat while held down; repeating First or Last would lead nowhere
        // new.
        b->setAutoRepeat(k == 1 || k == 2);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        // The glyphs are drawn left to right; which end they point to follows the bar.
        b->setLayoutDirection(Qt::LeftToRight);
        // The loop index is cast to Move, so names, spoken texts and glyphs must keep the order of
        // that enum.
        connect(b, &QToolButton::clicked, this, [this, k] { move(Move(k)); });
        m_buttons[k] = b;
    }
    // The layout mirrors itself when the bar runs right to left, which puts moveFirst at the right
    // end.
    row->addWidget(m_buttons[0]);
    row->addWidget(m_buttons[1]);
    row->addWidget(m_caption, 1);
    row->addWidget(m_buttons[2]);
    row->addWidget(m_buttons[3]);
    setArrowTexts();
    if (DataControl* control = grid->dataControl())
        connect(control, &DataControl::refreshed, this, &DataControlBar::showCaption);
    showCaption();
}

QString DataControlBar::caption() const { return m_caption->text(); }

void DataControlBar::showCaption()
{
    const DataControl* control = m_grid->dataControl();
    m_caption->setText(control ? control->caption() : QString());
}

void DataControlBar::setArrowTexts()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QString ltr[4] = {QStringLiteral("|◀"), QStringLiteral("◀"), QStringLiteral("▶"), QStringLiteral("▶|")};
    const QString mirrored[4] = {QStringLiteral("▶|"), QStringLiteral("▶"), QStringLiteral("◀"), QStringLiteral("|◀")};
    for (int k = 0; k < 4; ++k)
        m_buttons[k]->setText(rtl ? mirrored[k] : ltr[k]);
}

void DataControlBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        setArrowTexts();
    QWidget::changeEvent(event);
}

void DataControlBar::move(Move where)
{
    DataControl* control = m_grid->dataControl();
    // Also stops a direct call of move while the bar is disabled, which the disabled buttons alone
    // would not.
    if (!isEnabled() || !control || control->rowCount() == 0)
        return;
    const int last = control->rowCount() - 1;
    // Row() counts from 1 and gives 0 for none; here rows count from 0 and -1 is none. On row 3 of
    // 5, current is 2 and last is 4, so Next goes to 3 and Previous to 1.
    const int current = m_grid->Row() > 0 ? int(m_grid->Row()) - 1 : -1;
    int row = 0;
    switch (where) {
    case Move::First: row = 0; break;
    case Move::Previous: row = std::max(0, current - 1); break;
    // With no current row Next starts at the first one, and at the last row it stays there.
    case Move::Next: row = current < 0 ? 0 : std::min(last, current + 1); break;
    case Move::Last: row = last; break;
    }
    // Set as the user's move, so the grid reports the new row to its screen.
    const int column = std::max(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(control->index(row, column));
    m_grid->scrollTo(m_grid->currentIndex());
}

} // namespace ui
