#include "core/Help.h"

#include "core/PlayerArgs.h"

namespace {

#ifndef _WIN32
// Where Debian puts the player's manuals: mplayer-doc the HTML one (in several languages; the
// English one, as this program speaks English), mplayer itself the man page. A stat of the man page's
// usual place is enough: it is the only one Debian's package uses, and man -w would cost a
// process for the same answer.
const char* const kHtmlManual = "/usr/share/doc/mplayer/HTML/en/index.html";
const char* const kManPage = "/usr/share/man/man1/mplayer.1.gz";

// The man page goes to the desktop's help viewer (yelp, khelpcenter) as a man: link rather
// than rendered to HTML for a browser: the viewer finds the page itself, leaves no file
// behind, and needs nothing more installed, while an HTML rendering needs groff's html
// device, which a Debian desktop seldom has.
const char* const kManLink = "man:mplayer";

// Debian's mpv brings its man page alone.
const char* const kMpvManPage = "/usr/share/man/man1/mpv.1.gz";
const char* const kMpvManLink = "man:mpv";
#endif

// The usual Windows builds of mpv carry their manual as a PDF in a folder beside mpv.exe.
std::vector<THelp> MpvHelpWays(const std::string& playerPath, ILauncher& desktop)
{
    std::vector<THelp> ways;
    // A bare name leaves the folder to the search the player is found by, which a document
    // does not go through.
    if (std::string beside = FolderPart(playerPath); !beside.empty()) {
        const char separator = kNativePathStyle == TPathStyle::Windows ? '\\' : '/';
        if (beside.back() != separator)
            beside += separator;
        beside += "doc";
        beside += separator;
        beside += "manual.pdf";
        if (desktop.DocumentExists(beside))
            ways.push_back({THelp::Document, '"' + beside + '"'});
    }
#ifndef _WIN32
    if (desktop.DocumentExists(kMpvManPage) && desktop.CanOpenLink(kMpvManLink))
        ways.push_back({THelp::Link, kMpvManLink});
#endif
    return ways;
}

} // namespace

std::vector<THelp> HelpWays(const std::string& playerPath, ILauncher& desktop)
{
    if (PlayerDialect(playerPath) == TPlayerDialect::Mpv)
        return MpvHelpWays(playerPath, desktop);
    std::vector<THelp> ways;
    // The file beside the player comes first, as on Windows, and goes on with the quotes the
    // target always comes in.
    const std::string beside = BuildHelpTarget(playerPath);
    if (desktop.DocumentExists(beside.substr(1, beside.size() - 2)))
        ways.push_back({THelp::Document, beside});
#ifndef _WIN32
    if (desktop.DocumentExists(kHtmlManual))
        ways.push_back({THelp::Document, kHtmlManual});
    if (desktop.DocumentExists(kManPage) && desktop.CanOpenLink(kManLink))
        ways.push_back({THelp::Link, kManLink});
#endif
    return ways;
}
