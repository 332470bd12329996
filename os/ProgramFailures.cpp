#include "os/ProgramFailures.h"

#include <deque>
#include <mutex>

namespace {

// Reports wait here until a receiver comes; a program that never sets one keeps only the last few.
constexpr std::size_t kKeptReports = 16;

struct TRelay {
    std::mutex Lock;
    std::function<void(const TProgramFailure&)> Receiver;
    std::deque<TProgramFailure> Waiting;
};

TRelay& Relay()
{
    static TRelay relay;
    return relay;
}

} // namespace

void ReceiveProgramFailures(std::function<void(const TProgramFailure&)> receiver)
{
    TRelay& relay = Relay();
    // Under the lock, so that once this returns the old receiver is not in a call: its window may
    // be going. A receiver only posts, so the lock is held for no time.
    std::lock_guard guard(relay.Lock);
    relay.Receiver = std::move(receiver);
    if (!relay.Receiver)
        return;
    for (const TProgramFailure& failure : relay.Waiting)
        relay.Receiver(failure);
    relay.Waiting.clear();
}

void ReportProgramFailure(const TProgramFailure& failure)
{
    TRelay& relay = Relay();
    std::lock_guard guard(relay.Lock);
    if (relay.Receiver) {
        relay.Receiver(failure);
        return;
    }
    relay.Waiting.push_back(failure);
    if (relay.Waiting.size() > kKeptReports)
        relay.Waiting.pop_front();
}
