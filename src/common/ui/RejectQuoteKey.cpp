#include "common/ui/RejectQuoteKey.h"

#include "common/ui/Prompt.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace ui {

namespace {

// XKB key codes (evdev code + 8), what xcb and wayland report as the native scan code.
constexpr quint32 kXkbApostrophe = 48;
constexpr quint32 kXkbW = 25;
// Windows virtual-key codes.
constexpr quint32 kVkOem7 = 222;
constexpr quint32 kVkW = 87;

bool isWindowsPlatform()
{
    return QGuiApplication::platformName() == QLatin1String("windows");
}

} // namespace

RejectQuoteKey::RejectQuoteKey(QWidget* box, QWidget* captionOf, Keys keys)
    : QObject(box), m_box(box), m_captionOf(captionOf), m_keys(keys)
{
}

RejectQuoteKey* RejectQuoteKey::install(QWidget* box, QWidget* captionOf, Keys keys)
{
    auto* guard = new RejectQuoteKey(box, captionOf, keys);
    box->installEventFilter(guard);
    // A typable combo box gets its keys through its line edit.
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(guard);
    return guard;
}

bool RejectQuoteKey::matches(const QKeyEvent* event, Keys keys)
{
    const bool windows = isWindowsPlatform();
    const quint32 native = windows ? event->nativeVirtualKey() : event->nativeScanCode();
    // Only a synthetic event lacks a native code; then the key itself tells. A real key is
    // judged by its place on the keyboard, never by what the layout makes of it.
    const int key = native == 0 ? event->key() : 0;
    if (keys.testFlag(Apostrophe)) {
        if (native != 0 && native == (windows ? kVkOem7 : kXkbApostrophe))
            return true;
        if (key == Qt::Key_Apostrophe || key == Qt::Key_QuoteDbl)
            return true;
    }
    if (keys.testFlag(W)) {
        if (native != 0 && native == (windows ? kVkW : kXkbW))
            return true;
        if (key == Qt::Key_W)
            return true;
    }
    return false;
}

bool RejectQuoteKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // A held key repeats; the box reacts once, when it is let go.
        if (!keyEvent->isAutoRepeat() && matches(keyEvent, m_keys)) {
            reject();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void RejectQuoteKey::reject()
{
    QPointer<QWidget> box = m_box;
    const QString title = m_captionOf ? m_captionOf->windowTitle() : QString();
    Prompt::warning(m_box, QStringLiteral("מקש לא חוקי"), title);
    if (!box)
        return;
    if (auto* combo = qobject_cast<QComboBox*>(box.data()))
        combo->setEditText(QString());
    else if (auto* edit = qobject_cast<QLineEdit*>(box.data()))
        edit->clear();
}

} // namespace ui
