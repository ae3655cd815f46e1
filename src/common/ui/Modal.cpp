/*
 * Runs a dialog in its own loop, or hands it to the innermost installed script. Scripts form a
 * chain through m_previous, so they must be destroyed in the reverse order of their creation.
 */
#include "common/ui/Modal.h"

#include "common/Busy.h"

#include <QDialog>

namespace ui {
namespace {
ModalScript*& activeScript()
{
    static ModalScript* s = nullptr;
    return s;
}
} // namespace

ModalScript::ModalScript() : m_previous(activeScript()) { activeScript() = this; }
ModalScript::~ModalScript() { activeScript() = m_previous; }

int execModal(QDialog* dialog)
{
    const common::InputBlock::Suspend answerable;
    ModalScript* s = activeScript();
    if (!s)
        return dialog->exec();
    dialog->setResult(QDialog::Rejected);
    dialog->setModal(true);
    dialog->show();
    if (s->m_handlers.empty()) {
        s->m_unexpected << dialog->objectName();
        dialog->reject();
        return dialog->result();
    }
    // Taken off the queue before it runs, so that a dialog opened inside the handler gets the next
    // one.
    auto handler = std::move(s->m_handlers.front());
    s->m_handlers.pop_front();
    handler(dialog);
    if (dialog->isVisible())
        dialog->reject();
    return dialog->result();
}

} // namespace ui
