#include "host/qt/renderer_restart_policy.h"

#include <algorithm>

namespace mv {

RendererRestartPolicy::Delay RendererRestartPolicy::onLoss(Clock::time_point at) {
    // A loss before the reload was even due (the page navigated on its own
    // meanwhile) counts as soon after it, as does any short life.
    const bool recovered = !reloadDue_ || at - *reloadDue_ >= kRecoveredAfter;
    run_ = recovered ? 1 : run_ + 1;
    const Delay delay = kDelays[std::min(run_, kDelays.size()) - 1];
    reloadDue_ = at + delay;
    return delay;
}

}  // namespace mv
