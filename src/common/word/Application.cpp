/*
 * Collects documents and writes each new one to a .docx file of its own in the documents folder.
 * Application and the Documents it hands out work on one ApplicationData: Add and Open append to
 * its list, and show() goes through that list, writes what is still to be shown and, when the
 * application is visible, has the desktop open the file. The destructor calls show() for documents
 * left over, so a caller that never shows them still gets its files.
 */
#include "common/word/Word.h"
#include "common/Seams.h"
#include "common/Text.h"

#include "common/os/Clock.h"
#include "common/os/Desktop.h"
#include "common/word/Model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtDebug>

#include <unistd.h>

namespace word {

namespace detail {
struct ApplicationData {
    QString name;
    bool visible = false;
    std::vector<std::shared_ptr<DocumentData>> documents;
    QStringList shownFiles;
};
} // namespace detail

namespace {

WriteFault& writeFault()
{
    // Both statics are set up on the first call, so the reset that clears the fault is registered
    // once.
    static WriteFault f;
    [[maybe_unused]] static const bool seam = common::Seams::add([] { f = nullptr; });
    return f;
}

// A file name from a report's title: nothing that could leave the folder or that other
// systems refuse in a name.
QString safeName(const QString& name)
{
    // "a/b: c" becomes "a_b_ c". Half of a surrogate pair is replaced on its own, so a character
    // beyond 16 bits gives two underscores and the cut at 80 cannot split a pair.
    QString out;
    for (const QChar c : name) {
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c) || c.isNonCharacter() || c.isSurrogate())
            out += '_';
        else
            out += c;
    }
    out = out.simplified();
    while (out.startsWith('.'))
        out.remove(0, 1);
    if (out.size() > 80)
        out.truncate(80);
    // The cut can leave a space at the end. A name of dots alone is empty by now and takes the
    // fixed name.
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("מסמך") : out;
}

// Writes the bytes to a temporary file of the folder and renames it to a name not yet
// taken; a failure removes the temporary file.
QString writeNewFile(const QString& folder, const QString& stem, const QByteArray& bytes)
{
    if (!QDir().mkpath(folder))
        throw Error("לא ניתן ליצור את תיקיית המסמכים: " + common::ltrRun(folder));
    QTemporaryFile tmp(folder + "/.vazaroz-XXXXXX.part");
    if (!tmp.open())
        throw Error("לא ניתן לכתוב את המסמך: " + common::ltrRun(tmp.errorString()));
    // Written in two parts so that the fault hook runs with the file half written: 5 bytes go as
    // 2, then 3.
    const qsizetype half = bytes.size() / 2;
    if (tmp.write(bytes.constData(), half) != half)
        throw Error("לא ניתן לכתוב את המסמך: " + common::ltrRun(tmp.errorString()));
    if (writeFault()) {
        const QString fault = writeFault()(tmp.fileName());
        if (!fault.isEmpty())
            throw Error(fault);
    }
    if (tmp.write(bytes.constData() + half, bytes.size() - half) != bytes.size() - half || !tmp.flush())
        throw Error("לא ניתן לכתוב את המסמך: " + common::ltrRun(tmp.errorString()));
    // flush() only hands the bytes to the system; fsync puts them on the disk before the file gets
    // its final name, so a crash does not leave a finished name on partial contents.
    if (::fsync(tmp.handle()) != 0)
        throw Error("לא ניתן לכתוב את המסמך לדיסק");
    const QString tmpName = tmp.fileName();
    tmp.close();
    // The first try is the plain stem, then "stem (2)" up to "stem (999)".
    for (int i = 1; i < 1000; ++i) {
        const QString target = folder + "/" + stem + (i == 1 ? QString() : QString(" (%1)").arg(i)) + ".docx";
        if (QFileInfo::exists(target))
            continue;
        // QFile::rename never replaces an existing file.
        if (QFile::rename(tmpName, target)) {
            tmp.setAutoRemove(false);
            return target;
        }
        // A failed rename with the target now present means that another writer took the name in
        // between, so the next number is tried; without it the failure is a real one.
        if (!QFileInfo::exists(target))
            throw Error("לא ניתן לכתוב את המסמך: " + common::ltrRun(target));
    }
    throw Error("לא נמצא שם פנוי למסמך בתיקייה " + common::ltrRun(folder));
}

} // namespace

void setWriteFault(WriteFault fault) { writeFault() = std::move(fault); }

Application::Application(const QString& name) : m_data(std::make_unique<detail::ApplicationData>())
{
    m_data->name = name;
}

// No exception may leave a destructor, as that would end the program, so a failure here is only
// logged.
Application::~Application()
{
    bool pending = false;
    for (const auto& d : m_data->documents)
        pending = pending || (!d->readOnly && !d->shown);
    if (!pending)
        return;
    try {
        show();
    } catch (const Error& e) {
        qWarning() << "word: the document could not be shown:" << e.description();
    } catch (const std::exception& e) {
        qWarning() << "word: the document could not be shown:" << e.what();
    }
}

void Application::setVisible(bool visible) { m_data->visible = visible; }
bool Application::Visible() const { return m_data->visible; }
Documents Application::Documents() { return word::Documents(m_data.get()); }
QStringList Application::shownFiles() const { return m_data->shownFiles; }

// A failed write throws at once and leaves the later documents unshown, for the next call or the
// destructor. A failed opening does not stop the loop: those files are already saved, and one
// error at the end names them all.
void Application::show()
{
    QStringList unopened;
    for (const auto& d : m_data->documents) {
        if (d->readOnly || d->shown)
            continue;
        // Marked first: a document that failed once is not tried again by the destructor.
        d->shown = true;
        const QByteArray bytes = detail::writeDocx(*d);
        const QString stem = safeName(m_data->name) + " " + os::Clock::now().toString("yyyy-MM-dd HH.mm.ss");
        const QString file = writeNewFile(os::documentsFolder(), stem, bytes);
        d->fullName = file;
        m_data->shownFiles << file;
        if (m_data->visible && !os::Desktop::openDocument(file))
            unopened << common::ltrRun(file);
    }
    if (!unopened.isEmpty())
        throw Error("לא ניתן לפתוח את המסמך. הוא נשמר בקובץ:\r" + unopened.join("\r"));
}

Document Documents::Add()
{
    auto d = std::make_shared<detail::DocumentData>();
    m_app->documents.push_back(d);
    return Document(d);
}

Document Documents::Open(const QString& path)
{
    // Opened before it is listed, so an exception here leaves the list as it was. Being marked
    // shown keeps show() from writing the document out again as a new file.
    auto d = detail::openDocument(path);
    d->readOnly = true;
    d->shown = true;
    d->fullName = QFileInfo(path).absoluteFilePath();
    m_app->documents.push_back(d);
    return Document(d);
}

int Documents::Count() const { return int(m_app->documents.size()); }

} // namespace word
