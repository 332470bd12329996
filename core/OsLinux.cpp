#include "Os.h"

#include "CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <cstdlib>

#include <sys/stat.h>

namespace {

QString FromBytes(const std::string& s)
{
    return QFile::decodeName(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
}

std::string ToBytes(const QString& s)
{
    return QFile::encodeName(s).toStdString();
}

std::string Unquoted(const std::string& target)
{
    if (target.size() >= 2 && target.front() == '"' && target.back() == '"')
        return target.substr(1, target.size() - 2);
    return target;
}

// A bare name is looked up on PATH, as a shell would; anything with a slash is a path.
QString ResolveProgram(const QString& target)
{
    if (target.contains(u'/'))
        return target;
    return QStandardPaths::findExecutable(target);
}

} // namespace

void ShellOpen(const std::string& target, const std::string& parameters)
{
    const QString path = FromBytes(Unquoted(target));
    if (path.isEmpty())
        return;
    const QFileInfo program(ResolveProgram(path));
    if (program.isFile() && program.isExecutable()) {
        QStringList args;
        for (const std::string& arg : SplitCommandLine(parameters))
            args << FromBytes(arg);
        QProcess::startDetached(program.filePath(), args);
        return;
    }
    if (QFileInfo::exists(path))
        QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

std::string GetSystemDir(TSystemDirKind kind)
{
    switch (kind) {
    case sdTemp: {
        const char* env = std::getenv("TMPDIR");
        std::string dir = env && *env ? env : "/tmp";
        if (dir.back() != '/')
            dir += '/';
        return dir;
    }
    case sdCurrent:
        return ToBytes(QDir::currentPath());
    case sdWindows:
    case sdSystem:
        break;
    }
    return {};
}

std::string SubtitleFontFile()
{
    static const std::string file = [] {
        std::string found;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Arial"));
        if (!pattern)
            return found;
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* name = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch && name)
                found = reinterpret_cast<const char*>(name);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return found;
    }();
    return file;
}

std::string DefaultPlayerPath(const std::string& programDir)
{
    std::string beside = programDir;
    if (beside.empty() || beside.back() != '/')
        beside += '/';
    beside += "mplayer";
    if (FileExists(beside))
        return beside;
    return ToBytes(QStandardPaths::findExecutable(QStringLiteral("mplayer")));
}

// The bytes go to stat() as they are: no name a NUL cuts short, and no conversion of a
// value that may be megabytes long from a hand-edited kadrix.ini.
static bool StatMode(const std::string& path, mode_t type)
{
    struct stat st {};
    return !path.empty() && path.find('\0') == std::string::npos && stat(path.c_str(), &st) == 0
        && (st.st_mode & S_IFMT) == type;
}

bool FileExists(const std::string& path)
{
    return StatMode(path, S_IFREG);
}

bool DirectoryExists(const std::string& path)
{
    return StatMode(path, S_IFDIR);
}
