// When a browser pane loads its page again after the page's renderer process
// died. A renderer lost now and then is replaced at once, as before. One that
// dies again soon after each reload (a page that always crashes it, a
// machine out of memory) gets growing pauses and then long rests, so it costs
// a few new processes and a few requests to the publisher's server in a
// minute, not dozens in a second, for as long as the client runs.
//
// Pure: the caller tells it when each loss happened and gets back how long to
// wait before the reload.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>

namespace mv {

class RendererRestartPolicy {
public:
    using Clock = std::chrono::steady_clock;
    using Delay = std::chrono::milliseconds;

    // A renderer that lived this long after its reload had recovered: its
    // loss starts afresh.
    static constexpr std::chrono::seconds kRecoveredAfter{60};
    // The wait before each reload of a run of losses that came soon after
    // their reloads: the first at once, then growing, then the last one, a
    // long rest, for every further loss of the run.
    static constexpr std::array<Delay, 4> kDelays = {Delay(0), Delay(1'000), Delay(5'000), Delay(120'000)};

    // Notes a loss at `at` (never earlier than the loss before) and returns
    // the wait before the page is loaded again.
    Delay onLoss(Clock::time_point at);

private:
    // When the reload after the last loss was due.
    std::optional<Clock::time_point> reloadDue_;
    // Losses in the current run, each soon after its reload.
    std::size_t run_ = 0;
};

}  // namespace mv
