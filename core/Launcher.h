#pragma once

#include "Os.h"

#include <string>

// The windows start programs through this, so tests can record what would have started.
class ILauncher {
public:
    virtual ~ILauncher() = default;
    virtual void ShellOpen(const std::string& target, const std::string& parameters) = 0;
};

class TOsLauncher final : public ILauncher {
public:
    void ShellOpen(const std::string& target, const std::string& parameters) override
    {
        ::ShellOpen(target, parameters);
    }
};
