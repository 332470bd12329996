#pragma once

#include "os/Os.h"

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
};

class TOsLauncher final : public ILauncher {
public:
    void StartProgram(const std::string& program, const std::string& parameters,
                      const std::vector<std::string>& arguments) override
    {
        ::StartProgram(program, parameters, arguments);
    }
    void OpenDocument(const std::string& document) override { ::OpenDocument(document); }
    void OpenLink(const std::string& link) override { ::OpenLink(link); }
    bool DocumentExists(const std::string& path) override { return PathExists(path); }
    bool CanOpenLink(const std::string& link) override { return HasLinkHandler(link); }
};
