// The program on a real Wayland compositor: weston's headless backend, on a socket of the test's
// own. kadrix must show its window there and play what it is given, must not ask X first in a
// Wayland session, and must start nothing where the toolkit could not open its windows.
#include "qt/Bytes.h"
#include "tests/Children.h"
#include "tests/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <X11/Xlib.h>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::optional<sockaddr_un> SocketAddress(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

bool Accepts(const std::string& path)
{
    const auto address = SocketAddress(path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool accepts =
        address && fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
    if (fd >= 0)
        close(fd);
    return accepts;
}

// The display servers this test started, which live on between the runs.
std::vector<pid_t> Servers;

// A headless weston with its runtime folder and socket, "wayland-0" there, the name a client
// looks for when WAYLAND_DISPLAY is unset.
struct TWeston {
    TWeston()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime.path());
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("DISPLAY"));
        Process.setProcessEnvironment(environment);
        Process.setStandardOutputFile(QProcess::nullDevice());
        Process.setStandardErrorFile(Runtime.filePath(QStringLiteral("weston.log")));
        Process.start(QStringLiteral("weston"), {QStringLiteral("--backend=headless-backend.so"),
                                                 QStringLiteral("--socket=wayland-0"), QStringLiteral("--no-config"),
                                                 QStringLiteral("--idle-time=0")});
        Started = Process.waitForStarted() && WaitUntil([&] {
                      return Accepts(Socket()) || Process.state() != QProcess::Running;
                  }) && Accepts(Socket());
        Servers.push_back(static_cast<pid_t>(Process.processId()));
    }
    ~TWeston()
    {
        if (Process.state() != QProcess::NotRunning) {
            Process.terminate();
            if (!Process.waitForFinished(30000))
                Process.kill();
            Process.waitForFinished();
        }
    }
    std::string Socket() const { return ToBytes(Runtime.filePath(QStringLiteral("wayland-0"))); }
    std::string Log() const { return ReadBytes(ToBytes(Runtime.filePath(QStringLiteral("weston.log")))); }
    // Ended at once, as a crash ends it: its socket stays behind with nobody listening.
    bool Crash()
    {
        Process.kill();
        // A client it was starting may hold the listening socket until it runs its program.
        return Process.waitForFinished() && WaitUntil([&] { return !Accepts(Socket()); })
               && QFile::exists(FromBytes(Socket()));
    }

    QTemporaryDir Runtime;
    QProcess Process;
    bool Started = false;
};

// An X display nobody should ask: a listener on the abstract socket X clients try first, that
// never answers. It counts who connected.
struct TUnaskedXDisplay {
    TUnaskedXDisplay()
    {
        for (int number = 700; number < 800 && Name.empty(); ++number) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            std::memcpy(address.sun_path + 1, path.data(), path.size());
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && listen(fd, 8) == 0) {
                Fd = fd;
                Name = path.substr(path.rfind('X') + 1).insert(0, 1, ':');
            } else {
                close(fd);
            }
        }
    }
    ~TUnaskedXDisplay()
    {
        if (Fd >= 0)
            close(Fd);
    }
    bool Asked()
    {
        for (int client; (client = accept(Fd, nullptr, nullptr)) >= 0;) {
            close(client);
            WasAsked = true;
        }
        return WasAsked;
    }
    int Fd = -1;
    bool WasAsked = false;
    std::string Name;
};

// An X server of the test's own, on a free display.
struct TXServer {
    TXServer()
    {
        Process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                               QStringLiteral("-noreset")});
        // It writes the display's number once it takes clients.
        while (Process.waitForStarted() && !Process.canReadLine() && Process.waitForReadyRead(60000)) {
        }
        const QByteArray number = Process.readLine().trimmed();
        if (!number.isEmpty())
            Name = QByteArray(number).prepend(':').toStdString();
        Servers.push_back(static_cast<pid_t>(Process.processId()));
    }
    ~TXServer()
    {
        Process.terminate();
        if (!Process.waitForFinished(30000))
            Process.kill();
        Process.waitForFinished();
    }
    // Whether a window of this title is mapped on it.
    bool Shows(const char* title) const
    {
        Display* display = XOpenDisplay(Name.c_str());
        if (!display)
            return false;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        bool shown = false;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !shown; ++i) {
                char* name = nullptr;
                XWindowAttributes attributes{};
                shown = XFetchName(display, children[i], &name) && name && std::strcmp(name, title) == 0
                        && XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable;
                if (name)
                    XFree(name);
            }
            if (children)
                XFree(children);
        }
        XCloseDisplay(display);
        return shown;
    }
    QProcess Process;
    std::string Name;
};

struct TRun {
    bool WindowShown = false;
    bool Played = false;
    bool StillRunning = false;
    int ExitCode = -1;
    std::vector<std::string> Argv;
    std::string Errors;
};

// The protocol as the client library logs it: the toolkit names the window for the desktop
// entry, and the compositor says the window's surface is on its output once it shows it.
bool WindowShownIn(const std::string& log)
{
    return log.find(".set_app_id(\"kadrix\")") != std::string::npos && log.find(".enter(wl_output@") != std::string::npos;
}

// The environment kadrix runs in on the test's compositor: no display of the machine's, the fake
// player's record in argvFile, and the changes given (an empty value removes the variable).
QProcessEnvironment KadrixEnvironment(const std::string& runtime, const std::string& argvFile,
                                      const std::vector<std::pair<QString, QString>>& environmentChanges)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE",
                             "FAKE_PLAYER_WAIT"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FromBytes(runtime));
    environment.insert(QStringLiteral("FAKE_PLAYER_OUT"), FromBytes(argvFile));
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    // A session has its bus; without one the toolkit's D-Bus would start one through X.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + FromBytes(runtime) + QStringLiteral("/no-bus"));
    // Headless weston has no seat, and without one the toolkit's Wayland text input crashes
    // once a line edit has the focus; the compose input method does without it.
    environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("compose"));
    for (const auto& [name, value] : environmentChanges) {
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    return environment;
}

// A copy of kadrix whose kadrix.ini names the fake player, on the given Wayland and X setup
// (an empty value removes the variable), waited on until it shows its window and has started
// the player, or until it ends, then ended.
TRun RunKadrix(const QStringList& arguments, const std::string& runtime,
               const std::vector<std::pair<QString, QString>>& environmentChanges, TUnaskedXDisplay* x = nullptr,
               const std::function<bool(const std::string&)>& windowShown = WindowShownIn)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("kadrix"));
    EXPECT_TRUE(QFile::copy(QStringLiteral(KADRIX), program));
    EXPECT_TRUE(QFile::copy(QStringLiteral(KADRIX_MODULE), dir.filePath(QStringLiteral("kadrix-qt.so"))));
    WriteBytes(ToBytes(dir.filePath(QStringLiteral("kadrix.ini"))),
               std::string(FAKE_PLAYER) + "\r\n" + ToBytes(dir.path()) + "\r\n1000\r\n0\r\n");
    const std::string argvFile = ToBytes(dir.filePath(QStringLiteral("argv")));
    const std::string errorsFile = ToBytes(dir.filePath(QStringLiteral("errors")));

    const QProcessEnvironment environment = KadrixEnvironment(runtime, argvFile, environmentChanges);

    // A player kadrix started becomes this test's child when kadrix ends first.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    QProcess kadrix;
    kadrix.setProcessEnvironment(environment);
    kadrix.setStandardErrorFile(FromBytes(errorsFile));
    kadrix.setWorkingDirectory(dir.path());
    kadrix.start(program, arguments);
    EXPECT_TRUE(kadrix.waitForStarted());

    TRun run;
    const bool wantsPlayer = !arguments.isEmpty();
    // Waiting on kadrix is what lets QProcess see that it ended.
    WaitUntil([&] {
        run.WindowShown = windowShown(ReadBytes(errorsFile));
        run.Played = std::filesystem::exists(argvFile);
        return (run.WindowShown && (run.Played || !wantsPlayer)) || (x && x->Asked()) || kadrix.waitForFinished(10);
    });
    run.StillRunning = kadrix.state() == QProcess::Running;
    if (run.StillRunning) {
        kadrix.terminate();
        if (!kadrix.waitForFinished(30000))
            kadrix.kill();
    }
    kadrix.waitForFinished();
    EXPECT_TRUE(AllChildrenGone(true, Servers)) << "a player kadrix started is still running";
    run.Played = std::filesystem::exists(argvFile);
    run.ExitCode = run.StillRunning ? -1 : kadrix.exitCode();
    run.Errors = ReadBytes(errorsFile);
    if (run.Played)
        run.Argv = RecordedArgv(argvFile);
    return run;
}

// Only the lines kadrix wrote itself, without the protocol log.
std::string KadrixLines(const std::string& errors)
{
    std::string lines;
    std::size_t from = 0;
    while (from < errors.size()) {
        const std::size_t to = std::min(errors.find('\n', from), errors.size());
        const std::string line = errors.substr(from, to - from);
        if (line.starts_with("kadrix"))
            lines += line + "\n";
        from = to + 1;
    }
    return lines;
}

TEST(Wayland, ShowsTheWindowAndPlaysTheVideoGiven)
{
    TWeston weston;
    ASSERT_TRUE(weston.Started) << weston.Log();
    TUnaskedXDisplay x;
    ASSERT_FALSE(x.Name.empty()) << "no free X display number";
    const QString name = QStringLiteral("WAYLAND_DISPLAY"), session = QStringLiteral("XDG_SESSION_TYPE"),
                  display = QStringLiteral("DISPLAY");
    struct Row {
        const char* name;
        std::vector<std::pair<QString, QString>> environment;
    } rows[] = {
        {"WAYLAND_DISPLAY alone", {{name, QStringLiteral("wayland-0")}}},
        {"WAYLAND_DISPLAY as a full path", {{name, FromBytes(weston.Socket())}}},
        // Here X is only there to be passed over: asking it could wake an XWayland for nothing.
        {"a Wayland session with both displays set",
         {{name, QStringLiteral("wayland-0")}, {session, QStringLiteral("wayland")}, {display, FromBytes(x.Name)}}},
        {"a Wayland session, its socket by the default name",
         {{session, QStringLiteral("wayland")}, {display, FromBytes(x.Name)}}},
        {"the Wayland platform asked for by name",
         {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland")}, {display, FromBytes(x.Name)}}},
    };
    QTemporaryDir films;
    const QString video = films.filePath(QStringLiteral("my film.avi"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TRun run = RunKadrix({video}, ToBytes(weston.Runtime.path()), row.environment, &x);
        EXPECT_TRUE(run.WindowShown) << KadrixLines(run.Errors);
        EXPECT_TRUE(run.StillRunning) << KadrixLines(run.Errors);
        ASSERT_TRUE(run.Played) << KadrixLines(run.Errors);
        ASSERT_FALSE(run.Argv.empty());
        EXPECT_EQ(run.Argv.back(), ToBytes(video));
        EXPECT_FALSE(x.Asked()) << "X was asked first";
    }

    // Without a video the window alone.
    const TRun bare = RunKadrix({}, ToBytes(weston.Runtime.path()), {{name, QStringLiteral("wayland-0")}});
    EXPECT_TRUE(bare.WindowShown) << KadrixLines(bare.Errors);
    EXPECT_TRUE(bare.StillRunning);
    EXPECT_FALSE(bare.Played);
}

// A compositor that is gone but left its socket counts as none, and X, where it answers, shows
// the window.
TEST(Wayland, AStaleSocketFallsBackToX)
{
    TWeston crashed;
    ASSERT_TRUE(crashed.Started) << crashed.Log();
    ASSERT_TRUE(crashed.Crash());
    TXServer x;
    ASSERT_FALSE(x.Name.empty()) << "Xvfb did not start";
    QTemporaryDir films;
    const QString video = films.filePath(QStringLiteral("my film.avi"));
    const TRun run = RunKadrix({video}, ToBytes(crashed.Runtime.path()),
                               {{QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0")},
                                {QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland")},
                                {QStringLiteral("DISPLAY"), FromBytes(x.Name)}},
                               nullptr, [&x](const std::string&) { return x.Shows("kadrix"); });
    EXPECT_TRUE(run.WindowShown) << KadrixLines(run.Errors);
    EXPECT_TRUE(run.StillRunning) << KadrixLines(run.Errors);
    ASSERT_TRUE(run.Played) << KadrixLines(run.Errors);
    EXPECT_EQ(run.Argv.back(), ToBytes(video));
}

// Where the toolkit could not open its windows, the first stage says so in one line before
// anything is started: a compositor that is gone but left its socket, or a platform named
// whose plugin is not installed.
TEST(Wayland, WhereTheWindowCannotComeUpStartsNothing)
{
    TWeston live;
    ASSERT_TRUE(live.Started) << live.Log();
    TWeston crashed;
    ASSERT_TRUE(crashed.Started) << crashed.Log();
    ASSERT_TRUE(crashed.Crash());
    const QString name = QStringLiteral("WAYLAND_DISPLAY"), platform = QStringLiteral("QT_QPA_PLATFORM");
    struct Row {
        const char* name;
        const TWeston& weston;
        std::vector<std::pair<QString, QString>> environment;
    } rows[] = {
        {"a stale socket, no X", crashed, {{name, QStringLiteral("wayland-0")}}},
        {"a stale socket in a Wayland session", crashed, {{QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland")}}},
        {"a stale socket, Wayland asked for by name", crashed,
         {{name, QStringLiteral("wayland-0")}, {platform, QStringLiteral("wayland")}}},
        {"a platform whose plugin is not installed", live,
         {{name, QStringLiteral("wayland-0")}, {platform, QStringLiteral("wayland-none-such")}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TRun run = RunKadrix({QStringLiteral("/m/a.avi")}, ToBytes(row.weston.Runtime.path()), row.environment);
        EXPECT_FALSE(run.Played);
        EXPECT_FALSE(run.StillRunning);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Errors, "kadrix: no display could be opened (is WAYLAND_DISPLAY or DISPLAY set?)\n");
    }
}

// The compositor gone under the window (a crash, a logout that takes it along): the toolkit ends
// kadrix at once, and kadrix saves first what a close would have, here the film it was started
// with and the remembered rest.
TEST(Wayland, TheCompositorsEndSavesFirst)
{
    TWeston weston;
    ASSERT_TRUE(weston.Started) << weston.Log();
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("kadrix"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADRIX), program));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADRIX_MODULE), dir.filePath(QStringLiteral("kadrix-qt.so"))));
    const std::string ini = ToBytes(dir.filePath(QStringLiteral("kadrix.ini")));
    const std::string head = std::string(FAKE_PLAYER) + "\r\n" + ToBytes(dir.path()) + "\r\n1000\r\n1\r\n";
    const std::string rest = "-vo null\r\nhttp://h/s\r\n1\r\n0\r\n1\r\n";
    WriteBytes(ini, head + "/m/old.avi\r\n\r\n" + rest);
    const std::string errorsFile = ToBytes(dir.filePath(QStringLiteral("errors")));
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    QProcess kadrix;
    kadrix.setProcessEnvironment(KadrixEnvironment(ToBytes(weston.Runtime.path()),
                                                   ToBytes(dir.filePath(QStringLiteral("argv"))),
                                                   {{QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0")}}));
    kadrix.setStandardErrorFile(FromBytes(errorsFile));
    kadrix.start(program, {QStringLiteral("/m/film.avi")});
    ASSERT_TRUE(kadrix.waitForStarted());
    WaitUntil([&] { return WindowShownIn(ReadBytes(errorsFile)) || kadrix.waitForFinished(10); });
    ASSERT_TRUE(WindowShownIn(ReadBytes(errorsFile))) << KadrixLines(ReadBytes(errorsFile));

    ASSERT_TRUE(weston.Crash());
    const bool ended = kadrix.waitForFinished(60000);
    if (!ended)
        kadrix.kill();
    kadrix.waitForFinished();
    AllChildrenGone(true, Servers);

    ASSERT_TRUE(ended) << "kadrix ran on without its compositor";
    EXPECT_EQ(kadrix.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kadrix.exitCode(), 1);
    EXPECT_EQ(ReadBytes(ini), head + "/m/film.avi\r\n\r\n" + rest);
}

} // namespace
