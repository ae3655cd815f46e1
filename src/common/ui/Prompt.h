#pragma once
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QInputDialog;
class QMessageBox;
class QTranslator;
class QWidget;

namespace ui {

enum class Icon { None, Warning, Information, Question, Critical };
enum class Buttons { Ok, YesNo, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };

// Every message box and input box of the programs goes through here. The text is
// right-aligned and read left to right, so ".חובה להכניס שם" shows its full stop at the
// left end; a CR in the text is a line break. A box given no title gets the program's
// default title ("Velunor" unless the program sets another).
class Prompt {
public:
    // How a box is laid out and titled, beyond its text, icon and buttons.
    struct Style {
        bool rightAligned = true;
        // An empty title stays empty instead of taking the program's default.
        bool emptyTitle = false;
    };
    // A box that is not right-aligned, and a box whose title is truly empty.
    static constexpr Style plain() { return {false, false}; }
    static constexpr Style untitled() { return {true, true}; }

    static Answer show(QWidget* parent, const QString& text, const QString& title, Icon icon, Buttons buttons)
    {
        return show(parent, text, title, icon, buttons, Style{});
    }
    static Answer show(QWidget* parent, const QString& text, const QString& title, Icon icon, Buttons buttons,
                       Style style);

    // The title of a box given none: "Velunor", or what the program set ("Meeting").
    static void setDefaultTitle(const QString& title);
    static QString defaultTitle();

    static void warning(QWidget* parent, const QString& text, const QString& title)
    {
        show(parent, text, title, Icon::Warning, Buttons::Ok);
    }
    static void information(QWidget* parent, const QString& text, const QString& title)
    {
        show(parent, text, title, Icon::Information, Buttons::Ok);
    }
    // An OK box with no icon.
    static void message(QWidget* parent, const QString& text, const QString& title)
    {
        show(parent, text, title, Icon::None, Buttons::Ok);
    }
    static void message(QWidget* parent, const QString& text, const QString& title, Style style)
    {
        show(parent, text, title, Icon::None, Buttons::Ok, style);
    }
    static void warning(QWidget* parent, const QString& text, const QString& title, Style style)
    {
        show(parent, text, title, Icon::Warning, Buttons::Ok, style);
    }
    // A Yes/No question with the question icon; true on Yes.
    static bool askYesNo(QWidget* parent, const QString& text, const QString& title)
    {
        return show(parent, text, title, Icon::Question, Buttons::YesNo) == Answer::Yes;
    }
    // An input box; no value when cancelled.
    static std::optional<QString> input(QWidget* parent, const QString& text, const QString& title,
                                        const QString& initial = {});

    // What a scripted prompt records of each call.
    struct Call {
        enum Kind { Box, Input } kind = Box;
        QString text;
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        bool rightAligned = true;
    };

    // The test seam: while a script is installed no box is shown; each call is recorded
    // and answered from the script's queue. A Yes/No question or an input box with no
    // answer queued counts as unexpected.
    class Script {
    public:
        Script();
        ~Script();
        Script(const Script&) = delete;
        Script& operator=(const Script&) = delete;

        void answer(Answer a) { m_answers.push_back({a, {}}); }
        void answerInput(const std::optional<QString>& value) { m_answers.push_back({Answer::Ok, value}); }

        // All calls so far, oldest first; take() empties the list.
        const std::vector<Call>& calls() const { return m_calls; }
        std::vector<Call> take();
        // The texts of the calls taken, for short checks.
        QStringList takeTexts();
        // Calls that found no answer queued, and answers left unused.
        const QStringList& unexpected() const { return m_unexpected; }
        size_t pendingAnswers() const { return m_answers.size(); }

        // Runs on every call recorded by any script (a test kit's check of what a user
        // would read); null: none.
        using Check = std::function<void(const Call&)>;
        static void setCheck(Check check);

    private:
        friend class Prompt;
        void record(const Call& call);
        struct Queued {
            Answer answer;
            std::optional<QString> input;
        };
        std::vector<Call> m_calls;
        std::deque<Queued> m_answers;
        QStringList m_unexpected;
        Script* m_previous = nullptr;
    };

    // The text as a box shows it: left-to-right base direction forced, CR as line break.
    static QString displayText(const QString& text);

    // The boxes as they are shown, not yet run.
    static std::unique_ptr<QMessageBox> makeBox(QWidget* parent, const QString& text, const QString& title, Icon icon,
                                                Buttons buttons, Style style);
    static std::unique_ptr<QInputDialog> makeInput(QWidget* parent, const QString& text, const QString& title,
                                                   const QString& initial = {});
    // The least width of a box whose whole title shows in a window manager's title bar:
    // the title in a bold title font, the window's icon and its three frame buttons.
    static int titleWidth(const QString& title);
};

// Loads Qt's own Hebrew texts (the standard buttons of the boxes, the boxes' context
// menus, the calendars) into the program; null when they are not installed.
QTranslator* loadQtHebrew();

} // namespace ui
