#include "Startup.h"

#include "IniFile.h"
#include "MoviePlay.h"
#include "PlayerArgs.h"

namespace {

class TCollectedMessages final : public IMessageBoxes {
public:
    explicit TCollectedMessages(std::vector<TMessage>& into) : Into(into) {}
    void Show(const TMessage& message) override { Into.push_back(message); }

private:
    std::vector<TMessage>& Into;
};

} // namespace

std::vector<std::string> GivenArguments(const std::vector<std::string>& arguments)
{
    std::vector<std::string> given;
    for (const std::string& argument : arguments)
        if (!argument.empty())
            given.push_back(argument);
    return given;
}

bool ReadsTheSameWithoutToolkit(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments)
        if (argument.starts_with('-'))
            return false;
    return true;
}

TEarlyStart StartBeforeWindows(TAppState& state, const std::string& executablePath,
                               const std::vector<std::string>& arguments, ILauncher& launcher,
                               bool mayPlay)
{
    TEarlyStart start;
    state = TAppState{};
    state.ProgramDir = FolderPart(executablePath);
    TCollectedMessages messages(start.Messages);
    LoadIniFile(state, start.Recent, messages);

    // A message box comes before any launch, so with one pending the window plays after it.
    const std::vector<std::string> given = GivenArguments(arguments);
    if (mayPlay && !given.empty() && start.Messages.empty()) {
        TMovieFields fields;
        fields.Video = given[0];
        if (given.size() >= 2)
            fields.Subtitle = given[1];
        PlayMovie(state, fields, launcher);
        start.Played = true;
    }
    return start;
}
