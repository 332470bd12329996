#include "firststage/Display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t to = std::min(text.find(separator, from), text.size());
        if (to > from)
            parts.emplace_back(text.substr(from, to - from));
        from = to + 1;
    }
    return parts;
}

// The folders the toolkit loads a platform plugin from: the ones the environment adds, then its
// own (KADRIX_QT_PLUGINS, where the Qt built against was installed).
std::vector<std::filesystem::path> PluginFolders()
{
    std::vector<std::filesystem::path> folders;
    const std::string platformPath = Environment("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!platformPath.empty())
        folders.emplace_back(platformPath);
    for (const std::string& folder : Split(Environment("QT_PLUGIN_PATH"), ':'))
        folders.push_back(std::filesystem::path(folder) / "platforms");
    folders.push_back(std::filesystem::path(KADRIX_QT_PLUGINS) / "platforms");
    return folders;
}

// The toolkit finds a plugin by the name it declares; each is installed as libq<name>.so, but
// for plain Wayland, whose plugin is the generic one.
bool PluginInstalled(const std::string& platform)
{
    const std::string file = platform == "wayland" ? "libqwayland-generic.so" : "libq" + platform + ".so";
    std::error_code error;
    for (const std::filesystem::path& folder : PluginFolders())
        if (std::filesystem::exists(folder / file, error))
            return true;
    return false;
}

// The X check's own connection, open until the program ends. An X server that its last client
// leaves starts afresh: where kadrix is the server's only client (started by xinit, or in an
// Xvfb of its own), closing this one would make the toolkit's connection, made right after,
// wait for that new start.
std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> CheckConnection(nullptr, xcb_disconnect);

bool XServerAnswers()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    CheckConnection.reset(connection);
    return true;
}

// Where the Wayland client library connects: WAYLAND_DISPLAY (wayland-0 when unset) in
// XDG_RUNTIME_DIR, or as it stands when it is a full path. A socket file that nobody listens on
// any more, left by a compositor that ended, refuses the connection and so counts as none.
bool WaylandCompositorAnswers()
{
    // A socket handed down already connected is the toolkit's to use; asking on it would take
    // its first bytes.
    if (!Environment("WAYLAND_SOCKET").empty())
        return true;
    // Only an unset name means the default: the library takes an empty one as it stands.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    std::string socketPath = name ? name : "wayland-0";
    if (socketPath.empty())
        return false;
    if (!socketPath.starts_with('/')) {
        const std::string runtime = Environment("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        socketPath = runtime + "/" + socketPath;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answers = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(socket);
    return answers;
}

bool PlatformOpens(const std::string& entry)
{
    // "wayland:option" names the plugin before the colon.
    const std::string platform = entry.substr(0, entry.find(':'));
    if (platform == "xcb")
        return PluginInstalled(platform) && XServerAnswers();
    if (platform.starts_with("wayland"))
        return PluginInstalled(platform) && WaylandCompositorAnswers();
    // Any other platform the user names (offscreen, vnc, eglfs) is the toolkit's to judge.
    return true;
}

} // namespace

std::vector<std::string> ToolkitPlatforms()
{
    const std::string chosen = Environment("QT_QPA_PLATFORM");
    if (!chosen.empty())
        return Split(chosen, ';');
    // As Qt orders them: a Wayland session, or a WAYLAND_DISPLAY set at all, puts Wayland
    // before X, so that in a Wayland session X, perhaps an XWayland started on demand, is not
    // even asked; X, Debian's Qt's default, comes last, DISPLAY set or not.
    std::vector<std::string> platforms;
    if (std::getenv("WAYLAND_DISPLAY") || Environment("XDG_SESSION_TYPE") == "wayland")
        platforms.emplace_back("wayland");
    platforms.emplace_back("xcb");
    return platforms;
}

bool DisplayAvailable()
{
    for (const std::string& platform : ToolkitPlatforms())
        if (PlatformOpens(platform))
            return true;
    return false;
}
