#include "reminder/DisplayProbe.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifdef VZ_HAVE_XCB
#include <xcb/xcb.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#endif

namespace reminder {
namespace {

// Long enough for a loaded machine's server (Xvfb compiles its keymap for a first client),
// short enough for a job.
constexpr int kConnectTimeoutMs = 5000;

QByteArray env(const char* name) { return qgetenv(name); }

// Waits for a non-blocking connect to finish; true when it did without error.
bool finishConnect(int fd, int rc)
{
    if (rc == 0)
        return true;
    if (errno != EINPROGRESS && errno != EAGAIN)
        return false;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, kConnectTimeoutMs) != 1)
        return false;
    int err = 0;
    socklen_t len = sizeof err;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
}

bool connectUnix(const QByteArray& path, bool abstract)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (path.isEmpty() || size_t(path.size()) + offset >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path + offset, path.constData(), size_t(path.size()));
    const socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(path.size()) + (abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = finishConnect(fd, ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len));
    ::close(fd);
    return ok;
}

bool connectTcp(const QByteArray& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool ok = false;
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        ok = finishConnect(fd, ::connect(fd, a->ai_addr, a->ai_addrlen));
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return ok;
}

// Whether Qt has the platform plugin whose file name starts with the prefix.
bool pluginInstalled(const QString& prefix)
{
    QStringList dirs{QLibraryInfo::path(QLibraryInfo::PluginsPath)};
    for (const QString& d : QString::fromLocal8Bit(env("QT_PLUGIN_PATH")).split(':', Qt::SkipEmptyParts))
        dirs << d;
    for (const QString& d : dirs) {
        if (!QDir(d + "/platforms").entryList({prefix + "*"}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

} // namespace

bool waylandAnswers()
{
    const QByteArray name = env("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    if (name.startsWith('/'))
        return connectUnix(name, false);
    const QByteArray runtime = env("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    return connectUnix(runtime + '/' + name, false);
}

bool xAnswers()
{
    const QByteArray display = env("DISPLAY");
    const int colon = display.lastIndexOf(':');
    if (display.isEmpty() || colon < 0)
        return false;
    const QByteArray host = display.left(colon);
    QByteArray number = display.mid(colon + 1);
    if (const int dot = number.indexOf('.'); dot >= 0)
        number = number.left(dot);
    bool numeric = false;
    const int n = number.toInt(&numeric);
    if (!numeric || n < 0 || n > 65535 - 6000)
        return false;
    // First a bounded connect of our own, since a connect to a host that never answers
    // could otherwise hang the job.
    const bool local = host.isEmpty() || host == "unix" || host.startsWith('/');
    if (local) {
        const QByteArray socket = host.startsWith('/') ? display : "/tmp/.X11-unix/X" + number;
        if (!connectUnix(socket, false) && !(host.isEmpty() && connectUnix("/tmp/.X11-unix/X" + number, true)))
            return false;
    } else if (!connectTcp(host, 6000 + n)) {
        return false;
    }
#ifdef VZ_HAVE_XCB
    // Then the X handshake, with the saved XAUTHORITY: a server that refuses us counts as
    // none. xcb waits for the server without a limit, so a server that accepts the
    // connection and never answers would hang the job: the handshake gets its own thread
    // and a deadline, and a thread still waiting is left to the process's end.
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> accepted = answer->get_future();
    std::thread([display, answer] {
        xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
        const bool ok = c && xcb_connection_has_error(c) == 0;
        if (c)
            xcb_disconnect(c);
        answer->set_value(ok);
    }).detach();
    return accepted.wait_for(std::chrono::milliseconds(kConnectTimeoutMs)) == std::future_status::ready
           && accepted.get();
#else
    return true;
#endif
}

std::optional<QByteArray> displayPlatform()
{
    const QByteArray asked = env("QT_QPA_PLATFORM").split(';').value(0).split(':').value(0).trimmed();
    if (!asked.isEmpty() && !asked.startsWith("wayland") && asked != "xcb")
        return env("QT_QPA_PLATFORM");
    if (asked != "xcb" && waylandAnswers() && pluginInstalled("libqwayland"))
        return QByteArray("wayland");
    if (xAnswers() && pluginInstalled("libqxcb"))
        return QByteArray("xcb");
    return std::nullopt;
}

} // namespace reminder
