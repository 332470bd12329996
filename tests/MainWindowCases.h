#pragma once

// What the main window does with drops, Enter and its buttons, as rows any front end's window
// can be checked against.
#include <string>
#include <vector>

using TDroppedFiles = std::vector<std::string>;

struct TDropCase {
    const char* name;
    // Each drag in turn, made of local files.
    std::vector<TDroppedFiles> drops;
    std::string edit1;
    std::string edit2;
    bool plays;
    bool subtitleDroppedAfter;
};

// Before each row the fields hold these, as if typed.
inline const std::string kTypedVideo = "/old/v.avi";
inline const std::string kTypedSubtitle = "/old/s.srt";

inline const TDropCase kDropCases[] = {
    {"one subtitle", {{"/d/s.srt"}}, "/old/v.avi", "/d/s.srt", false, true},
    {"one video", {{"/d/v.avi"}}, "/d/v.avi", "", true, false},
    {"one video after a lone subtitle", {{"/d/s.sub"}, {"/d/v.avi"}}, "/d/v.avi", "/d/s.sub", true, false},
    {"a video and a subtitle", {{"/d/v.avi", "/d/s.sub"}}, "/d/v.avi", "/d/s.sub", true, false},
    {"a subtitle and a video", {{"/d/s.txt", "/d/v.avi"}}, "/d/v.avi", "/d/s.txt", true, false},
    {"two videos", {{"/d/a.avi", "/d/b.mkv"}}, "/d/b.mkv", "/old/s.srt", true, false},
    {"two subtitles", {{"/d/a.srt", "/d/b.sub"}}, "/old/v.avi", "/d/b.sub", true, false},
    {"three files", {{"/d/v.avi", "/d/s.srt", "/d/w.avi"}}, "/old/v.avi", "/old/s.srt", false, false},
    {"an extension in capitals is a video", {{"/d/film.avi", "/d/film.SUB"}}, "/d/film.SUB", "/old/s.srt", true,
     false},
    {"a dot in a folder is no extension", {{"/d/sub.srt/film"}}, "/d/sub.srt/film", "", true, false},
    {"a name without extension is a video", {{"/d/srt"}}, "/d/srt", "", true, false},
    {"a long path is not cut", {{"/films/" + std::string(300, 'l') + ".avi"}},
     "/films/" + std::string(300, 'l') + ".avi", "", true, false},
};

struct TDragCase {
    const char* name;
    TDroppedFiles files;
    bool taken;
};

inline const TDragCase kDragCases[] = {
    {"nothing", {}, false},
    {"one file", {"/d/v.avi"}, true},
    {"two files", {"/d/v.avi", "/d/s.srt"}, true},
    {"three files", {"/d/v.avi", "/d/s.srt", "/d/w.avi"}, false},
};

struct TSubtitleCase {
    const char* path;
    bool subtitle;
};

inline const TSubtitleCase kSubtitleCases[] = {
    {"/d/s.srt", true},          {"/d/s.sub", true},        {"/d/s.txt", true},
    {"/d/s.SRT", false},         {"/d/s.Sub", false},       {"/d/s.avi", false},
    {"/d/sub.srt/film", false},  {"/d/srt", false},         {"s.srt", true},
    {"/d/s.srt.avi", false},     {"/d/s.avi.srt", true},    {"/d/.srt", true},
    // Windows names: backslashes, colons and slashes all end a folder or a drive.
    {"C:\\films.d\\a", false},    {"C:a.srt", true},         {"x:\\a.SRT", false},
    {"C:\\d\\s.txt", true},       {"C:\\sub.srt\\film", false}, {"C:\\sub.srt/film", false},
    {"C:.sub", true},            {"\\\\srv\\films\\s.srt", true}, {"C:\\d\\s.srt:x", false},
};

enum class TPlayed { Nothing, Movie, Url };

struct TEnterCase {
    const char* name;
    // Which box has the focus: 0 Edit1, 1 Edit2, 2 Edit4, 3 Edit5.
    int edit;
    bool enter;
    TPlayed played;
};

inline const TEnterCase kEnterCases[] = {
    {"Enter in the video box plays the movie", 0, true, TPlayed::Movie},
    {"Enter in the subtitle box plays the movie", 1, true, TPlayed::Movie},
    {"Enter in the parameters box plays the movie", 2, true, TPlayed::Movie},
    {"Enter in the URL box plays the URL", 3, true, TPlayed::Url},
    {"another key in the video box", 0, false, TPlayed::Nothing},
    {"another key in the URL box", 3, false, TPlayed::Nothing},
};

struct THelpCase {
    const char* name;
    std::vector<std::string> documents;
    std::vector<std::string> links;
    // What the desktop's opener fails on at once.
    std::vector<std::string> failing;
    // What is handed to the opener, in order; when the last of them failed too, or there is
    // none, the user is told where to read the manual.
    std::vector<std::string> opened;
    bool told;
};

// The player the rows start, how its start is told, and the manual beside it, as each system
// writes them.
#ifdef _WIN32
inline const std::string kCasesPlayer = "C:\\player\\mplayer.exe";
inline const std::string kCasesStarted = "Started mplayer.exe: ";
inline const std::string kManualBesidePlayer = "C:\\player\\man_page.html";
#else
inline const std::string kCasesPlayer = "/opt/player/mplayer";
inline const std::string kCasesStarted = "Started mplayer: ";
inline const std::string kManualBesidePlayer = "/opt/player/man_page.html";
#endif

inline const std::string kHtmlManual = "/usr/share/doc/mplayer/HTML/en/index.html";
inline const std::string kManPage = "/usr/share/man/man1/mplayer.1.gz";

inline const THelpCase kHelpCases[] = {
    {"the manual beside the player", {kManualBesidePlayer, kHtmlManual}, {}, {}, {"\"" + kManualBesidePlayer + "\""},
     false},
    {"the manual beside the player, which nothing opens", {kManualBesidePlayer}, {}, {"\"" + kManualBesidePlayer + "\""},
     {"\"" + kManualBesidePlayer + "\""}, true},
#ifndef _WIN32
    // Where Debian's packages put the manuals; a Windows player brings only the one beside it.
    {"the HTML manual", {kHtmlManual}, {"man:mplayer"}, {}, {kHtmlManual}, false},
    {"the man page with a viewer", {kManPage}, {"man:mplayer"}, {}, {"man:mplayer"}, false},
    {"the man page without a viewer", {kManPage}, {}, {}, {}, true},
    {"no browser for the manuals: the man page in its viewer",
     {kManualBesidePlayer, kHtmlManual, kManPage}, {"man:mplayer"},
     {"\"" + kManualBesidePlayer + "\"", kHtmlManual},
     {"\"" + kManualBesidePlayer + "\"", kHtmlManual, "man:mplayer"}, false},
    {"no browser and no viewer that works", {kHtmlManual, kManPage}, {"man:mplayer"}, {kHtmlManual, "man:mplayer"},
     {kHtmlManual, "man:mplayer"}, true},
    {"no browser, and no viewer for the man page", {kHtmlManual, kManPage}, {}, {kHtmlManual}, {kHtmlManual}, true},
#else
    {"Debian's manuals do not count", {kHtmlManual, kManPage}, {"man:mplayer"}, {}, {}, true},
#endif
    {"nothing", {}, {}, {}, {}, true},
};

// The same for mpv, the player of the other dialect: the PDF the Windows builds carry in a doc
// folder beside it, and Debian's man page; mplayer's manuals are not mpv's.
#ifdef _WIN32
inline const std::string kCasesMpv = "C:\\player\\mpv.exe";
inline const std::string kMpvManualBeside = "C:\\player\\doc\\manual.pdf";
#else
inline const std::string kCasesMpv = "/opt/player/mpv";
inline const std::string kMpvManualBeside = "/opt/player/doc/manual.pdf";
#endif
inline const std::string kMpvManPage = "/usr/share/man/man1/mpv.1.gz";

inline const THelpCase kMpvHelpCases[] = {
    {"the manual beside the player", {kMpvManualBeside, kMpvManPage}, {"man:mpv"}, {}, {"\"" + kMpvManualBeside + "\""},
     false},
#ifndef _WIN32
    {"the man page with a viewer", {kMpvManPage}, {"man:mpv"}, {}, {"man:mpv"}, false},
    {"the man page without a viewer", {kMpvManPage}, {}, {}, {}, true},
    {"no program for the PDF: the man page in its viewer", {kMpvManualBeside, kMpvManPage}, {"man:mpv"},
     {"\"" + kMpvManualBeside + "\""}, {"\"" + kMpvManualBeside + "\"", "man:mpv"}, false},
    {"no viewer that works", {kMpvManPage}, {"man:mpv"}, {"man:mpv"}, {"man:mpv"}, true},
#else
    {"Debian's man page does not count", {kMpvManPage}, {"man:mpv"}, {}, {}, true},
#endif
    {"mplayer's manuals are not mpv's", {kHtmlManual, kManPage, "/opt/player/man_page.html", "C:\\player\\man_page.html"},
     {"man:mplayer"}, {}, {}, true},
    {"nothing", {}, {}, {}, {}, true},
};
