/*
 * Passes links and files to the desktop through one gate, Desktop::open, which the web and
 * document entry points reach after building their URL. The opener and the platform family can
 * each be replaced through a function-local static, whose reset is registered with common::Seams
 * on first use. The document folder and the account name are looked up in the environment first.
 */
#include "common/os/Desktop.h"
#include "common/Seams.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>

namespace os {
namespace {
Desktop::Opener& opener()
{
    static Desktop::Opener o;
    [[maybe_unused]] static const bool seam = common::Seams::add([] { o = nullptr; });
    return o;
}
} // namespace

bool Desktop::open(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // The host is required too: "http:page" has a matching scheme but is refused.
    const bool web = (scheme == "http" || scheme == "https") && !url.host().isEmpty();
    const bool local = url.isLocalFile();
    if (!web && !local)
        return false;
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

bool Desktop::openWebAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // open() accepts local files, so a file address has to be turned away here.
    if (!url.isValid() || url.isLocalFile())
        return false;
    return open(url);
}

bool Desktop::openDocument(const QString& path) { return open(QUrl::fromLocalFile(path)); }

void Desktop::setOpener(Opener o) { opener() = std::move(o); }
void Desktop::resetOpener() { opener() = nullptr; }

QString documentsFolder()
{
    const QString override = qEnvironmentVariable("VAZAROZ_DOCUMENTS");
    if (!override.isEmpty()) {
        QDir().mkpath(override);
        return override;
    }
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    const QString folder = docs + "/Vazaroz";
    QDir().mkpath(folder);
    return folder;
}

namespace {
// The outer optional says whether an override is in place, the inner one what the query then
// answers; outer set with inner empty plays a failing query.
std::optional<std::optional<PlatformFamily>>& familyOverride()
{
    static std::optional<std::optional<PlatformFamily>> o;
    [[maybe_unused]] static const bool seam = common::Seams::add([] { o.reset(); });
    return o;
}
} // namespace

std::optional<PlatformFamily> queryPlatformFamily()
{
    if (familyOverride())
        return *familyOverride();
    return PlatformFamily::WindowsNT;
}

PlatformFamily platformFamily() { return queryPlatformFamily().value_or(PlatformFamily::WindowsNT); }

PlatformFamilyOverride::PlatformFamilyOverride(std::optional<PlatformFamily> family) : m_previous(familyOverride())
{
    familyOverride() = family;
}

// Puts back what the constructor found, so nested overrides must end in reverse order.
PlatformFamilyOverride::~PlatformFamilyOverride() { familyOverride() = m_previous; }

QString userName()
{
    QString name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return name;
}

} // namespace os
