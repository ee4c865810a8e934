// SPDX-License-Identifier: MIT
#include "platform/displaycheck.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
#include "files/descriptor.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#endif

namespace platform {

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)

namespace {

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

/// The value of Qt's option `name` (by one dash or two), or empty.
std::string optionValue(const std::vector<std::string> &qtOptions, const std::string &name)
{
    for (std::size_t i = 0; i + 1 < qtOptions.size(); ++i) {
        const std::string &option = qtOptions[i];
        if (option.substr(option.starts_with("--") ? 2 : 1) == name)
            return qtOptions[i + 1];
    }
    return {};
}

/// Why the X display `name` cannot be opened, or empty when it can: a
/// connection made as Qt's xcb platform will make it, given to `kept`
/// where it was made (closed only once Qt has connected too). Asked for
/// the screen, xcb checks that the server has the one that the name gives
/// (":0.1" on a server of one screen); Qt would fail on it.
std::string x11Failure(const std::string &name, std::shared_ptr<void> *kept)
{
    if (name.empty())
        return "DISPLAY is not set";
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(name.c_str(), &screen);
    const int error = xcb_connection_has_error(connection);
    if (error != 0)
        xcb_disconnect(connection);
    else
        kept->reset(connection, [](void *made) { xcb_disconnect(static_cast<xcb_connection_t *>(made)); });
    const auto cannot = [&name](const char *why) { return "cannot open display " + name + " (" + why + ')'; };
    switch (error) {
    case 0: return {};
    case XCB_CONN_CLOSED_PARSE_ERR: return cannot("the name is no display's");
    case XCB_CONN_CLOSED_INVALID_SCREEN: return cannot("it has no such screen");
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return cannot("not enough memory");
    default: return cannot("no X server there accepts a connection");
    }
}

/// Why the Wayland display `name` cannot be opened, or empty when its
/// socket takes a connection; the socket is found as libwayland finds it.
std::string waylandFailure(const std::string &name)
{
    if (!environment("WAYLAND_SOCKET").empty())
        return {};
    const auto cannot
        = [&name](const char *why) { return "cannot open Wayland display " + name + " (" + why + ')'; };
    std::string path = name;
    if (!name.starts_with('/')) {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return cannot("XDG_RUNTIME_DIR is not set");
        path = runtime + '/' + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return cannot(std::strerror(ENAMETOOLONG));
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const files::Descriptor client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!client.valid()
        || ::connect(client.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return cannot(std::strerror(errno));
    return {};
}

} // namespace

DisplayCheck checkDisplay(const std::vector<std::string> &qtOptions)
{
    const std::string waylandDisplay = environment("WAYLAND_DISPLAY");
    std::string x11Display = optionValue(qtOptions, "display");
    if (x11Display.empty())
        x11Display = environment("DISPLAY");
    std::string platforms = optionValue(qtOptions, "platform");
    // A second -platform would not take the place of the one given.
    const bool mayName = platforms.empty();
    if (platforms.empty())
        platforms = environment("QT_QPA_PLATFORM");
    if (platforms.empty())
        platforms = waylandDisplay.empty() ? "xcb" : "wayland;xcb";
    std::string failures;
    for (std::size_t start = 0; start <= platforms.size();) {
        const std::size_t end = std::min(platforms.find(';', start), platforms.size());
        const std::string entry = platforms.substr(start, end - start);
        start = end + 1;
        // "xcb:option=value" names the platform before its options, in
        // any case, as Qt matches plugin names.
        std::string platform = entry.substr(0, entry.find(':'));
        std::transform(platform.begin(), platform.end(), platform.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string failure;
        std::shared_ptr<void> connection;
        if (platform == "xcb")
            failure = x11Failure(x11Display, &connection);
        else if (platform.starts_with("wayland"))
            failure = waylandFailure(waylandDisplay.empty() ? "wayland-0" : waylandDisplay);
        if (failure.empty() && !platform.empty())
            return {{}, mayName && !failures.empty() ? entry : std::string(), std::move(connection)};
        if (!failure.empty())
            failures += (failures.empty() ? "" : "; ") + failure;
    }
    if (failures.empty())
        return {};
    if (x11Display.empty() && waylandDisplay.empty()) {
        return {QStringLiteral("varnhlot3: this editor needs a graphical desktop, but neither DISPLAY nor "
                               "WAYLAND_DISPLAY is set (start it from a desktop session, or under Xvfb)."),
                {}};
    }
    return {QString::fromStdString("varnhlot3: " + failures), {}};
}

#else

DisplayCheck checkDisplay(const std::vector<std::string> &)
{
    return {};
}

#endif

} // namespace platform
