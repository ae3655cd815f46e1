#pragma once
#include <QLabel>

namespace ui {

// A label whose plain text is laid out in the label's own direction. QLabel takes the
// direction from the text's first letter, so in a right-to-left screen a title beginning
// with a Latin word reads in the wrong order. Its text is plain: labels show stored and
// typed names, which are never markup. Pictures are drawn as QLabel draws them.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr) : QLabel(parent) { setTextFormat(Qt::PlainText); }
    explicit Label(const QString& text, QWidget* parent = nullptr) : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
    }

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace ui
