// When a browser pane loads its page again after renderer losses, on a fake
// clock: loss times in, waits out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

#include "host/qt/renderer_restart_policy.h"

namespace mv {
namespace {

using std::chrono::milliseconds;
using Policy = RendererRestartPolicy;

Policy::Clock::time_point At(milliseconds since) { return Policy::Clock::time_point() + since; }

struct LossCase {
    const char* name;
    std::vector<milliseconds> losses;  // since the first start
    std::vector<milliseconds> waits;   // what the policy answers to each
};

void PrintTo(const LossCase& c, std::ostream* out) { *out << c.name; }

class RendererLosses : public ::testing::TestWithParam<LossCase> {};

TEST_P(RendererLosses, WaitBeforeEachReload) {
    Policy policy;
    std::vector<milliseconds> waits;
    for (milliseconds loss : GetParam().losses) waits.push_back(policy.onLoss(At(loss)));
    EXPECT_EQ(waits, GetParam().waits);
}

INSTANTIATE_TEST_SUITE_P(
    RendererRestartPolicy, RendererLosses,
    ::testing::Values(
        LossCase{"OneLossReloadsAtOnce", {milliseconds(5'000)}, {milliseconds(0)}},
        LossCase{"LossesAMinuteApartAfterTheirReloadsEachReloadAtOnce",
                 {milliseconds(0), milliseconds(60'000), milliseconds(200'000)},
                 {milliseconds(0), milliseconds(0), milliseconds(0)}},
        // Each renderer dies 100 ms after its reload.
        LossCase{"RendererThatAlwaysDiesWaitsLongerThenRests",
                 {milliseconds(0), milliseconds(100), milliseconds(1'200), milliseconds(6'300),
                  milliseconds(126'400), milliseconds(246'500)},
                 {milliseconds(0), milliseconds(1'000), milliseconds(5'000), milliseconds(120'000),
                  milliseconds(120'000), milliseconds(120'000)}},
        // A renderer that lived a minute after its reload starts a new run.
        LossCase{"RecoveredRendererStartsAfresh",
                 {milliseconds(0), milliseconds(100), milliseconds(1'200), milliseconds(66'200),
                  milliseconds(66'300)},
                 {milliseconds(0), milliseconds(1'000), milliseconds(5'000), milliseconds(0),
                  milliseconds(1'000)}},
        LossCase{"JustUnderAMinuteIsStillSoon",
                 {milliseconds(0), milliseconds(59'999), milliseconds(61'000), milliseconds(127'000)},
                 {milliseconds(0), milliseconds(1'000), milliseconds(5'000), milliseconds(0)}},
        // A loss before the reload was due: the page navigated meanwhile.
        LossCase{"LossWhileAReloadWaitsCountsAsSoon",
                 {milliseconds(0), milliseconds(100), milliseconds(500)},
                 {milliseconds(0), milliseconds(1'000), milliseconds(5'000)}}));

// However long each renderer lives before it dies, no minute of an hour sees
// more than a handful of renderers started.
TEST(RendererRestartPolicy, AtMostAHandfulOfRenderersInAnyMinute) {
    constexpr std::size_t kHandful = 4;
    for (const milliseconds life : {milliseconds(0), milliseconds(10), milliseconds(900), milliseconds(4'000),
                                    milliseconds(30'000), milliseconds(59'999), milliseconds(60'000)}) {
        Policy policy;
        std::deque<milliseconds> starts = {milliseconds(0)};  // the first load
        std::size_t most = 1;
        milliseconds now(0);
        while (now < std::chrono::hours(1)) {
            now += life;
            now += policy.onLoss(At(now));
            starts.push_back(now);
            while (now - starts.front() >= std::chrono::minutes(1)) starts.pop_front();
            most = std::max(most, starts.size());
        }
        EXPECT_LE(most, kHandful) << "renderers living " << life.count() << " ms";
    }
}

}  // namespace
}  // namespace mv
