#pragma once

// A recording stand-in for the launcher, for window tests of any front end.
#include "core/Launcher.h"

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

struct TLaunch {
    std::string Target;
    std::string Parameters;
    bool operator==(const TLaunch&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TLaunch& launch)
{
    return out << "{" << launch.Target << " | " << launch.Parameters << "}";
}

// Programs started, as the shown string and as the argv, and documents and links opened. What
// the desktop has is what the test puts in ExistingDocuments and OpenableLinks.
struct TRecordingLauncher final : ILauncher {
    void StartProgram(const std::string& program, const std::string& parameters,
                      const std::vector<std::string>& arguments) override
    {
        Launches.push_back({program, parameters});
        Argvs.push_back(arguments);
    }
    void OpenDocument(const std::string& document) override
    {
        Documents.push_back(document);
        FailIfAsked(document);
    }
    void OpenLink(const std::string& link) override
    {
        Links.push_back(link);
        FailIfAsked(link);
    }
    void ReportFailuresTo(std::function<void(const TProgramFailure&)> receiver) override { Receiver = receiver; }
    bool DocumentExists(const std::string& path) override { return ExistingDocuments.count(path) > 0; }
    bool CanOpenLink(const std::string& link) override { return OpenableLinks.count(link) > 0; }
    bool VideoExists(const std::string& path) override { return MissingVideos.count(path) == 0; }
    std::vector<TLaunch> Launches;
    std::vector<std::vector<std::string>> Argvs;
    std::vector<std::string> Documents;
    std::vector<std::string> Links;
    std::set<std::string> ExistingDocuments;
    std::set<std::string> OpenableLinks;
    // Every video is there but these.
    std::set<std::string> MissingVideos;
    // What the desktop's opener fails on, as one with no program for it does at once.
    std::set<std::string> FailingOpeners;
    std::function<void(const TProgramFailure&)> Receiver;

private:
    void FailIfAsked(const std::string& target)
    {
        if (FailingOpeners.count(target) && Receiver)
            Receiver({TProgramFailure::Opener, target, {}, 4, {}});
    }
};
