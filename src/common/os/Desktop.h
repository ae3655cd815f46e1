#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace os {

// Opens a web link or a document that the program has just written, with the desktop's
// default application. Only http and https links and local files are ever opened.
class Desktop {
public:
    // Returns false when the address is refused or the desktop could not open it.
    static bool open(const QUrl& url);
    static bool openWebAddress(const QString& address);
    static bool openDocument(const QString& path);

    // Tests replace the opener; it receives every address that would be opened.
    using Opener = std::function<bool(const QUrl&)>;
    static void setOpener(Opener opener);
    static void resetOpener();
};

// The folder where documents that the program writes are put.
QString documentsFolder();

// The platform family, as the version query reports it; Linux counts as the NT family.
enum class PlatformFamily { Win32s, Windows9x, WindowsNT };
PlatformFamily platformFamily();
// The version query itself: no value when it fails.
std::optional<PlatformFamily> queryPlatformFamily();

// The test seam: puts a family in place (or, with no value, a failing query) for as long
// as it lives.
class PlatformFamilyOverride {
public:
    explicit PlatformFamilyOverride(std::optional<PlatformFamily> family);
    ~PlatformFamilyOverride();
    PlatformFamilyOverride(const PlatformFamilyOverride&) = delete;
    PlatformFamilyOverride& operator=(const PlatformFamilyOverride&) = delete;

private:
    std::optional<std::optional<PlatformFamily>> m_previous;
};

// The account name: USERNAME, else USER.
QString userName();

} // namespace os
