#pragma once

// The processes this test started, as the system counts them, for tests that must know that
// nothing they started is still at work.
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// Children of this process, running or ended and never reaped, but for those in besides.
struct TChildren {
    int Running = 0;
    int Zombies = 0;
};

inline TChildren Children(const std::vector<pid_t>& besides = {})
{
    TChildren children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        const pid_t pid = std::atoi(entry.path().filename().c_str());
        if (ppid == getpid() && std::find(besides.begin(), besides.end(), pid) == besides.end())
            ++(state == 'Z' ? children.Zombies : children.Running);
    }
    return children;
}

// Waits until every child has ended and been reaped: from then on nothing started can still
// write a record. With reap, this process reaps them itself (orphans it took in as a subreaper,
// once no child of its own is left to wait for); without, reaping is the code under test's
// job. Those in besides, such as servers that outlive a test, are left to run.
inline ::testing::AssertionResult AllChildrenGone(bool reap = false, const std::vector<pid_t>& besides = {})
{
    TChildren children;
    const bool gone = WaitUntil([&] {
        if (reap)
            while (waitpid(-1, nullptr, WNOHANG) > 0) {
            }
        children = Children(besides);
        return children.Running + children.Zombies == 0;
    });
    if (gone)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << children.Running << " children still running, " << children.Zombies
                                         << " never reaped";
}
