// The install tree: every file lands, the desktop entry and the metainfo validate, the entry
// offers kadrix for the video dialog's own file types, and an installed kadrix runs from a
// prefix it may not write to.
#include "qt/Bytes.h"
#include "tests/TestFiles.h"
#include "tests/WindowTestKit.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

using Strings = std::set<std::string>;

struct TRun {
    int ExitCode = -1;
    std::string Output;
};

TRun RunTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return {-1, program.toStdString() + " did not finish"};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll().toStdString()};
}

// Every file and folder under root, relative to it.
Strings Tree(const QString& root)
{
    Strings entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.insert(QDir(root).relativeFilePath(it.next()).toStdString());
    return entries;
}

// The keys of a desktop entry's main group.
std::map<std::string, std::string> DesktopEntry(const QString& path)
{
    QFile file(path);
    std::map<std::string, std::string> keys;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inMain = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.startsWith(u'['))
            inMain = line == QStringLiteral("[Desktop Entry]");
        else if (const qsizetype eq = line.indexOf(u'='); inMain && eq > 0)
            keys[line.left(eq).toStdString()] = line.mid(eq + 1).toStdString();
    }
    return keys;
}

Strings SplitList(const std::string& list, char separator)
{
    Strings items;
    for (const QString& item : QString::fromStdString(list).split(QChar::fromLatin1(separator), Qt::SkipEmptyParts))
        items.insert(item.toStdString());
    return items;
}

// The patterns of the video dialog's "supported files" pair, from a real main window.
Strings SupportedPatterns()
{
    TWindowRig rig;
    const QStringList parts = QString::fromStdString(rig.Window->OpenDialog1.Filter).split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (parts[i] == QStringLiteral("supported files"))
            return SplitList(parts[i + 1].toStdString(), ';');
    return {};
}

// The registered types one of whose globs is one of patterns; globs are compared ignoring case
// unless marked case-sensitive, as file managers match them. unmatched gets the patterns that
// no type claims.
Strings MimeTypesFor(const Strings& patterns, Strings& unmatched)
{
    QFile file(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"));
    Strings types;
    unmatched = patterns;
    if (!file.open(QIODevice::ReadOnly))
        return types;
    QXmlStreamReader xml(&file);
    QString type;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QStringLiteral("mime-type")) {
            type = xml.attributes().value(QStringLiteral("type")).toString();
        } else if (xml.name() == QStringLiteral("glob")) {
            const QString glob = xml.attributes().value(QStringLiteral("pattern")).toString();
            const bool caseSensitive = xml.attributes().value(QStringLiteral("case-sensitive")) == QStringLiteral("true");
            for (const std::string& pattern : patterns)
                if (QString::fromStdString(pattern).compare(glob, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
                    types.insert(type.toStdString());
                    unmatched.erase(pattern);
                }
        }
    }
    return xml.hasError() ? Strings{} : types;
}

class InstallTree : public ::testing::Test {
protected:
    // One install for all the tests, into a prefix that only root may write to.
    static void SetUpTestSuite()
    {
        Base = std::make_unique<QTemporaryDir>();
        QFile::setPermissions(Base->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                | QFile::ExeOther);
        Prefix = Base->filePath(QStringLiteral("prefix"));
        Install = RunTool(QStringLiteral(CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--prefix"), Prefix});
    }
    static void TearDownTestSuite() { Base.reset(); }

    void SetUp() override { ASSERT_EQ(Install.ExitCode, 0) << Install.Output; }

    static QString Installed(const char* path) { return Prefix + u'/' + QString::fromLatin1(path); }

    static inline std::unique_ptr<QTemporaryDir> Base;
    static inline QString Prefix;
    static inline TRun Install;
};

TEST_F(InstallTree, PutsEveryFileInItsPlace)
{
    const char* const files[] = {
        "bin/kadrix",
        KADRIX_INSTALLED_MODULE,
        "share/applications/kadrix.desktop",
        "share/icons/hicolor/scalable/apps/kadrix.svg",
        "share/man/man1/kadrix.1",
        "share/metainfo/org.kadrix.kadrix.metainfo.xml",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(QFileInfo(Installed(file)).isFile());
    }
    EXPECT_TRUE(QFileInfo(Installed("bin/kadrix")).isExecutable());
}

TEST_F(InstallTree, DesktopEntryAndMetainfoValidate)
{
    const TRun entry = RunTool(QStringLiteral("desktop-file-validate"), {Installed("share/applications/kadrix.desktop")});
    EXPECT_EQ(entry.ExitCode, 0) << entry.Output;
    const TRun metainfo = RunTool(QStringLiteral("appstreamcli"),
                              {QStringLiteral("validate"), QStringLiteral("--no-net"),
                               Installed("share/metainfo/org.kadrix.kadrix.metainfo.xml")});
    EXPECT_EQ(metainfo.ExitCode, 0) << metainfo.Output;
}

TEST_F(InstallTree, DesktopEntryStartsKadrixWithTheFilesOfTheVideoDialog)
{
    const auto keys = DesktopEntry(Installed("share/applications/kadrix.desktop"));
    const auto value = [&keys](const std::string& key) { return keys.count(key) ? keys.at(key) : "(missing)"; };
    // Installed elsewhere than /usr, the program is named by its full path.
    const std::string program = ToBytes(Installed("bin/kadrix"));
    EXPECT_EQ(value("Exec"), program + " %F");
    EXPECT_EQ(value("TryExec"), program);
    EXPECT_EQ(value("Icon"), "kadrix");
    EXPECT_EQ(value("Categories"), "AudioVideo;Video;Player;");

    const Strings patterns = SupportedPatterns();
    ASSERT_FALSE(patterns.empty());
    Strings unmatched;
    const Strings types = MimeTypesFor(patterns, unmatched);
    EXPECT_EQ(SplitList(value("MimeType"), ';'), types);
    // No type is registered for these two today; a file manager cannot offer kadrix for them.
    EXPECT_EQ(unmatched, (Strings{"*.avs", "*.m2v"}));
}

// The menu finds the program through the entry: under /usr by its name on PATH, anywhere else,
// such as ~/.local whose bin folder is on PATH only from the next login, by its full path, quoted
// as a desktop entry quotes when the path needs it.
TEST(DesktopEntry, ExecNamesTheProgramAsThePrefixNeeds)
{
    QTemporaryDir base;
    const std::string root = ToBytes(base.path());
    struct Row {
        const char* name;
        std::string prefix;
        std::string destdir; // where the prefix is put for the install, as a package build does
        std::string exec;
        std::string tryExec;
    } rows[] = {
        {"the system's /usr", "/usr", root + "/package", "kadrix %F", "kadrix"},
        {"a home's ~/.local", root + "/home/ana/.local", "", root + "/home/ana/.local/bin/kadrix %F",
         root + "/home/ana/.local/bin/kadrix"},
        {"a home with a space, a dollar and a percent sign", root + "/home/Ana Lee$%/.local", "",
         "\"" + root + "/home/Ana Lee\\\\$%%/.local/bin/kadrix\" %F", root + "/home/Ana Lee$%/.local/bin/kadrix"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), FromBytes(row.destdir));
        install.setProcessEnvironment(environment);
        install.start(QStringLiteral(CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                                                      QStringLiteral("--prefix"), FromBytes(row.prefix)});
        ASSERT_TRUE(install.waitForFinished(60000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
        const QString entry = FromBytes(row.destdir + row.prefix + "/share/applications/kadrix.desktop");
        const auto keys = DesktopEntry(entry);
        EXPECT_EQ(keys.count("Exec") ? keys.at("Exec") : "(missing)", row.exec);
        EXPECT_EQ(keys.count("TryExec") ? keys.at("TryExec") : "(missing)", row.tryExec);
        const TRun valid = RunTool(QStringLiteral("desktop-file-validate"), {entry});
        EXPECT_EQ(valid.ExitCode, 0) << valid.Output;
    }
}

// Hands path and all below it to nobody, who runs the installed program when we are root.
void GiveToNobody(const QString& path)
{
    const passwd* user = getpwnam("nobody");
    const group* grp = getgrnam("nogroup");
    ASSERT_TRUE(user && grp);
    namespace fs = std::filesystem;
    ASSERT_EQ(chown(QFile::encodeName(path).constData(), user->pw_uid, grp->gr_gid), 0);
    for (const auto& entry : fs::recursive_directory_iterator(QFile::encodeName(path).toStdString()))
        ASSERT_EQ(chown(entry.path().c_str(), user->pw_uid, grp->gr_gid), 0);
}

TEST_F(InstallTree, RunsFromAReadOnlyPrefixWithItsSettingsInTheConfigFolder)
{
    // Root writes anywhere, so the program runs as nobody, for whom the prefix is read-only.
    const bool root = geteuid() == 0;
    QFile::setPermissions(Installed("bin"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QDir user(Base->filePath(QStringLiteral("user")));
    for (const char* folder : {"home", "config", "runtime", "bin"})
        ASSERT_TRUE(user.mkpath(QString::fromLatin1(folder)));
    // The only mplayer on PATH is the fake.
    const QString player = user.filePath(QStringLiteral("bin/mplayer"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_PLAYER), player));
    QFile::setPermissions(player, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(user.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (root)
        GiveToNobody(user.path());
    const Strings prefixBefore = Tree(Prefix);

    const QString argvFile = user.filePath(QStringLiteral("argv"));
    const QString video = user.filePath(QStringLiteral("home/my film.avi"));
    WriteBytes(ToBytes(video), "");
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), user.filePath(QStringLiteral("bin")));
    environment.insert(QStringLiteral("HOME"), user.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), user.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), user.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("FAKE_PLAYER_OUT"), argvFile);
    for (const char* sanitizer : {"LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(sanitizer))
            environment.insert(QString::fromLatin1(sanitizer), qEnvironmentVariable(sanitizer));
    QProcess kadrix;
    kadrix.setProcessEnvironment(environment);
    kadrix.setWorkingDirectory(user.filePath(QStringLiteral("home")));
    if (root)
        kadrix.start(QStandardPaths::findExecutable(QStringLiteral("setpriv")),
                     {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                      QStringLiteral("--clear-groups"), Installed("bin/kadrix"), video});
    else
        kadrix.start(Installed("bin/kadrix"), {video});
    ASSERT_TRUE(kadrix.waitForStarted());

    // A warning box at start-up would stand before the Play.
    const bool played = WaitForFile(ToBytes(argvFile));
    // Without its windows module kadrix would end right after the player started.
    const bool stillRunning = !kadrix.waitForFinished(500);
    // A signal saves nothing; the file made empty at start-up is what shows where it lives.
    kadrix.terminate();
    if (!kadrix.waitForFinished(30000)) {
        kadrix.kill();
        kadrix.waitForFinished();
    }
    const std::string said = kadrix.readAllStandardError().toStdString();

    ASSERT_TRUE(played) << "the player on PATH never started; kadrix said: " << said;
    EXPECT_TRUE(stillRunning) << "kadrix ended instead of showing its window: " << said;
    QFile argv(argvFile);
    ASSERT_TRUE(argv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(argv.readAll().endsWith(QFile::encodeName(video) + '\0'));
    const QFileInfo ini(user.filePath(QStringLiteral("config/kadrix/kadrix.ini")));
    EXPECT_TRUE(ini.isFile()) << said;
    if (root && ini.isFile()) {
        EXPECT_EQ(ini.ownerId(), getpwnam("nobody")->pw_uid);
    }
    EXPECT_EQ(Tree(Prefix), prefixBefore);
}

// The windows module is found from where the program is, so an install moved elsewhere runs.
TEST_F(InstallTree, AMovedInstallFindsItsWindows)
{
    const QString moved = Base->filePath(QStringLiteral("moved"));
    ASSERT_EQ(RunTool(QStringLiteral("cp"), {QStringLiteral("-a"), Prefix, moved}).ExitCode, 0);
    QTemporaryDir config;
    QProcess kadrix;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    kadrix.setProcessEnvironment(environment);
    kadrix.start(moved + QStringLiteral("/bin/kadrix"), {});
    ASSERT_TRUE(kadrix.waitForStarted());
    const bool stillRunning = !kadrix.waitForFinished(1000);
    kadrix.terminate();
    kadrix.waitForFinished(30000);
    EXPECT_TRUE(stillRunning) << kadrix.readAllStandardError().toStdString();
}

} // namespace
