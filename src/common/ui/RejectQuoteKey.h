#pragma once
#include <QFlags>
#include <QObject>

class QKeyEvent;
class QWidget;

namespace ui {

// The guard that keeps the apostrophe out of name boxes: releasing the apostrophe key or
// the W key (on the Hebrew layout the W key types the apostrophe) shows "מקש לא חוקי"
// titled with the screen's caption and empties the whole box. The keys are physical keys,
// so the guard reacts whatever the layout and the shift state. Pasted text is not examined.
class RejectQuoteKey : public QObject {
    Q_OBJECT
public:
    enum Key { Apostrophe = 0x1, W = 0x2 };
    Q_DECLARE_FLAGS(Keys, Key)

    // Guards a line edit or a typable combo box. The warning's title is the windowTitle of
    // captionOf at the time of the key release. The guard lives as long as the box.
    static RejectQuoteKey* install(QWidget* box, QWidget* captionOf, Keys keys = Keys(Apostrophe | W));

    // Whether the event comes from one of the keys.
    static bool matches(const QKeyEvent* event, Keys keys);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RejectQuoteKey(QWidget* box, QWidget* captionOf, Keys keys);
    void reject();

    QWidget* m_box;
    QWidget* m_captionOf;
    Keys m_keys;
};

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::RejectQuoteKey::Keys)
