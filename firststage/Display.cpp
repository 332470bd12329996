/*
 * Decides whether windows can be opened by checking the platform the environment names or, with
 * none named, X first and then Wayland.
 */
#include "firststage/Display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace {

bool XServerAnswers()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect never returns null: failure shows only in the error code, and even a failed
    // connection must be disconnected to free it.
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

bool WaylandSocketExists()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    std::string socket = display && *display ? display : "wayland-0";
    // An absolute WAYLAND_DISPLAY stands alone; a plain name needs the runtime folder, so
    // /run/user/1000 and wayland-0 give /run/user/1000/wayland-0.
    if (!socket.starts_with('/')) {
        if (!runtime || !*runtime)
            return false;
        socket = std::string(runtime) + "/" + socket;
    }
    struct stat st {};
    // Only the socket's presence is tested; no connection is made.
    return stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

bool DisplayAvailable()
{
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    const std::string_view platform = chosen ? chosen : "";
    if (platform.starts_with("xcb"))
        return XServerAnswers();
    if (platform.starts_with("wayland"))
        return WaylandSocketExists();
    // Any other platform the user names (offscreen, vnc, eglfs) is the toolkit's to judge.
    if (!platform.empty())
        return true;
    return XServerAnswers() || WaylandSocketExists();
}
