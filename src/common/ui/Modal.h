#pragma once
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

class QDialog;

namespace ui {

// Every modal dialog is shown through here. In the program it runs the dialog's own loop;
// while a test's ModalScript is installed the dialog is shown, handed to the script's next
// handler (which types, clicks and closes it) and never blocks.
int execModal(QDialog* dialog);

class ModalScript {
public:
    using Handler = std::function<void(QDialog*)>;
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    void expect(Handler h) { m_handlers.push_back(std::move(h)); }
    // Dialogs that came with no handler queued (their object names); they were rejected.
    const QStringList& unexpected() const { return m_unexpected; }
    size_t pending() const { return m_handlers.size(); }

private:
    friend int execModal(QDialog*);
    std::deque<Handler> m_handlers;
    QStringList m_unexpected;
    ModalScript* m_previous = nullptr;
};

} // namespace ui
