#pragma once
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <optional>
#include <span>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

// Screens are laid out in twips, 15 to a pixel, as seen on screen from the left edge:
// right to left governs text and each control's inside, never where a control stands.
inline constexpr int kTwipsPerPixel = 15;
constexpr int pixelsOf(int twips) { return twips / kTwipsPerPixel; }
constexpr int twipsOf(int pixels) { return pixels * kTwipsPerPixel; }

// A control's place in twips: left, top, width, height.
struct Twips {
    int left = 0, top = 0, width = 0, height = 0;
    QRect pixels() const { return {pixelsOf(left), pixelsOf(top), pixelsOf(width), pixelsOf(height)}; }
    // The same size moved by the given twips.
    constexpr Twips moved(int dx, int dy) const { return {left + dx, top + dy, width, height}; }
};

// Builds the controls of one screen (or of one frame of it) in twips. Every control it
// makes gets its object name, its place and the builder's font when one is set.
class ScreenBuilder {
public:
    explicit ScreenBuilder(QWidget* parent) : m_parent(parent) {}

    QWidget* parent() const { return m_parent; }
    // A builder for the controls inside a frame, with the same font.
    ScreenBuilder inside(QWidget* container) const
    {
        ScreenBuilder b(container);
        b.m_font = m_font;
        return b;
    }
    // The font of the controls made from now on; none keeps the parent's.
    ScreenBuilder& useFont(const QFont& f)
    {
        m_font = f;
        return *this;
    }
    ScreenBuilder& useParentFont()
    {
        m_font.reset();
        return *this;
    }

    // Sizes the screen itself.
    void size(int widthTwips, int heightTwips) const { m_parent->resize(pixelsOf(widthTwips), pixelsOf(heightTwips)); }

    // Places a widget of the screen.
    template <class W>
    W* place(W* w, const Twips& at) const
    {
        w->setGeometry(at.pixels());
        return w;
    }
    // Makes a control of any kind: new W(args..., parent), named and placed.
    template <class W, class... Args>
    W* make(const char* name, const Twips& at, Args&&... args) const
    {
        auto* w = new W(std::forward<Args>(args)..., m_parent);
        dress(w, name);
        return place(w, at);
    }

    // A label; the alignment follows the screen's direction (leading is the right edge).
    QLabel* label(const char* name, const QString& text, const Twips& at,
                  Qt::Alignment align = Qt::AlignLeading | Qt::AlignVCenter) const;
    QPushButton* button(const char* name, const QString& text, const Twips& at) const;
    QLineEdit* edit(const char* name, const Twips& at, int maxLength = 32767) const;
    // A box of typed text: right-aligned, its limit applying to typing only, so a longer
    // stored text is still shown and kept whole.
    QLineEdit* textBox(const char* name, const Twips& at, int typingLimit = 32767) const;
    // An editable list box of the same kind; a typed text is not added to the list.
    QComboBox* textCombo(const char* name, const Twips& at) const;
    // A label naming a control, tied to it so a screen reader reads them together.
    QLabel* caption(const QString& text, const Twips& at, QWidget* names = nullptr) const;
    QComboBox* combo(const char* name, const Twips& at, bool editable) const;
    QCheckBox* check(const char* name, const QString& text, const Twips& at) const;
    QGroupBox* frame(const char* name, const QString& title, const Twips& at) const;

    // One row of a table of controls.
    struct Row {
        const char* name;
        const char* text; // UTF-8
        Twips at;
    };
    // Makes one control per row with make(name, text, at), as a screen's button table does.
    template <class Make>
    void rows(std::span<const Row> table, Make make) const
    {
        for (const Row& r : table)
            make(r, QString::fromUtf8(r.text));
    }
    template <class Make>
    void rows(std::initializer_list<Row> table, Make make) const
    {
        rows(std::span<const Row>(table.begin(), table.size()), make);
    }

    // A grid of count equal cells: columns across, filled row by row, the first cell at
    // first, each next cell stepX and each next row stepY twips on; a negative stepX runs
    // from the right. cell(k, at) makes the k-th control.
    struct Grid {
        int count, columns;
        Twips first;
        int stepX, stepY;
        bool byColumn = false; // fill column by column (rows per column = count / columns)
    };
    template <class Cell>
    void grid(const Grid& g, Cell cell) const
    {
        const int perColumn = g.byColumn ? (g.count + g.columns - 1) / g.columns : 0;
        for (int k = 0; k < g.count; ++k) {
            const int col = g.byColumn ? k / perColumn : k % g.columns;
            const int row = g.byColumn ? k % perColumn : k / g.columns;
            cell(k, g.first.moved(col * g.stepX, row * g.stepY));
        }
    }

private:
    void dress(QWidget* w, const char* name) const;

    QWidget* m_parent;
    std::optional<QFont> m_font;
};

} // namespace ui
