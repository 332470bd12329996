#pragma once

#include "os/Os.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The windows start programs and open documents through this, so tests can record what would
// have happened. Each caller says which of the two it means.
class ILauncher {
public:
    virtual ~ILauncher() = default;
    // parameters is the command line as it is shown; arguments is the same command line as the
    // program receives it, one entry per argument.
    virtual void StartProgram(const std::string& program, const std::string& parameters,
                              const std::vector<std::string>& arguments) = 0;
    virtual void OpenDocument(const std::string& document) = 0;
    // A link such as "man:mplayer", for the desktop's program for its scheme.
    virtual void OpenLink(const std::string& link) = 0;

    // Asked before opening, so that a window can say when nothing would show: whether anything
    // is at path (no quotes), and whether the desktop has a program for links like link.
    virtual bool DocumentExists(const std::string& path) = 0;
    virtual bool CanOpenLink(const std::string& link) = 0;
    // Asked before a video file is played: whether it is there to be played.
    virtual bool VideoExists(const std::string& path) { return PathExists(path); }

    // Where what came to nothing is told (TProgramFailure, os/Os.h), from any thread: receiver
    // hands it on to its window's thread. An empty one stops it. A launcher that never fails
    // has nothing to tell.
    virtual void ReportFailuresTo(std::function<void(const TProgramFailure&)> receiver) { (void)receiver; }
};

// firstSeconds is how soon after its start a failing program counts as never having run.
class TOsLauncher final : public ILauncher {
public:
    explicit TOsLauncher(std::chrono::milliseconds firstSeconds = kFirstSeconds) : FirstSeconds(firstSeconds) {}
    void StartProgram(const std::string& program, const std::string& parameters,
                      const std::vector<std::string>& arguments) override
    {
        ::StartProgram(program, parameters, arguments, FirstSeconds);
    }
    void OpenDocument(const std::string& document) override { ::OpenDocument(document, FirstSeconds); }
    void OpenLink(const std::string& link) override { ::OpenLink(link, FirstSeconds); }
    bool DocumentExists(const std::string& path) override { return PathExists(path); }
    bool CanOpenLink(const std::string& link) override { return HasLinkHandler(link); }
    // One process, one place for reports: a start-up's launcher and the window's tell the same.
    void ReportFailuresTo(std::function<void(const TProgramFailure&)> receiver) override
    {
        ReceiveProgramFailures(std::move(receiver));
    }

private:
    std::chrono::milliseconds FirstSeconds;
};
