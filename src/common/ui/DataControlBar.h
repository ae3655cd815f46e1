#pragma once
#include <QWidget>

class QLabel;
class QToolButton;

namespace ui {

class DataControl;
class DataGrid;

// A visible data control under its grid: the control's caption between its four arrows,
// which move the grid's current row (first, previous, next, last) as the user's own move
// does, so the grid's row-change handler runs. Disabled, its arrows do nothing.
class DataControlBar : public QWidget {
    Q_OBJECT
public:
    DataControlBar(DataGrid* grid, QWidget* parent);

    enum class Move { First, Previous, Next, Last };
    void move(Move where);

    QString caption() const;
    QToolButton* button(Move where) const { return m_buttons[int(where)]; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showCaption();
    void setArrowTexts();

    DataGrid* m_grid;
    QLabel* m_caption;
    QToolButton* m_buttons[4];
};

} // namespace ui
