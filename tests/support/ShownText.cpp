/*
 * Looks for English left in text meant for users. Texts kept whole pass at once; otherwise
 * isolated runs and kept phrases are blanked, the rest is split into tokens, and the first word
 * that is neither in a path or file name nor a product name is returned. The prompt check applies
 * this to the text and title of scripted prompts.
 */
#include "support/ShownText.h"

#include "common/ui/Prompt.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace shown {
namespace {

// Whole texts in English that users read as they are.
bool keptWhole(const QString& text)
{
    return text.startsWith("END-USER LICENSE AGREEMENT FOR Velunor")
           || text.startsWith("Go to Start->Settings->Control Panel->Regional Setting");
}

const char* const kKeptPhrases[] = {"error Getting Version Information", "Drive:", "Dir:", "File:"};

const char* const kProductNames[] = {"Velunor", "Vazaroz", "Meeting", "Access", "Excel", "Word", "Windows",
                                     "Microsoft", "Office", "doc", "docx", "xls", "xlsx", "mdb",
                                     // the system's scheduler tools, named where one failed
                                     "at", "atq", "atrm", "atd"};

// Removes the isolated runs, innermost first.
QString withoutIsolates(QString text)
{
    // The class between the marks excludes openers and closers, so one pass matches only runs with
    // nothing nested; an outer run matches on a later pass. A run never closed stays and is
    // checked.
    static const QRegularExpression run(QStringLiteral("[\\x{2066}-\\x{2068}][^\\x{2066}-\\x{2069}]*\\x{2069}"));
    for (;;) {
        const QString before = text;
        text.replace(run, QStringLiteral(" "));
        if (text == before)
            return text;
    }
}

bool isPathOrFile(const QString& token)
{
    // "report.docx" matches, a bare "report" does not.
    static const QRegularExpression file(QStringLiteral("^[\\w\\-]+(\\.[A-Za-z0-9]{1,5})+$"));
    return token.contains('/') || token.contains('\\') || file.match(token).hasMatch();
}
} // namespace

QString latinWord(const QString& text)
{
    if (keptWhole(text))
        return {};
    QString t = withoutIsolates(text);
    // Done before the split, since these phrases contain spaces and colons that splitting and
    // trimming would take away.
    for (const char* phrase : kKeptPhrases)
        t.replace(QString::fromLatin1(phrase), QStringLiteral(" "));
    static const QRegularExpression blanks(QStringLiteral("[\\s\"'(),;\\[\\]{}<>]+"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (QString token : t.split(blanks, Qt::SkipEmptyParts)) {
        // A full stop or colon at either end belongs to the sentence, not to the name.
        while (!token.isEmpty() && QStringLiteral(".:!?").contains(token.back()))
            token.chop(1);
        while (!token.isEmpty() && QStringLiteral(".:!?").contains(token.front()))
            token.remove(0, 1);
        // Tested after the trimming: "report.docx." at a sentence's end would not match the file
        // pattern with its last stop.
        if (token.isEmpty() || isPathOrFile(token))
            continue;
        // One token can hold several words: "Excel-file" passes over "Excel" and returns "file".
        // Case counts, so "excel" is returned too.
        auto it = word.globalMatch(token);
        while (it.hasNext()) {
            const QString w = it.next().captured();
            bool product = false;
            for (const char* name : kProductNames)
                product = product || w == QLatin1String(name);
            if (!product)
                return w;
        }
    }
    return {};
}

void checkEveryPrompt()
{
    ui::Prompt::Script::setCheck([](const ui::Prompt::Call& call) {
        for (const QString& shownText : {call.text, call.title}) {
            const QString w = latinWord(shownText);
            if (!w.isEmpty())
                ADD_FAILURE() << "English word \"" << w.toStdString() << "\" shown to the user in: " << shownText.toStdString();
        }
    });
}

} // namespace shown
