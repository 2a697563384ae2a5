/*
 * Keeps regions under handles that step by 4; take gives a region out once and forgets it.
 */
#include "host/qt/region_table.h"

#include <utility>

namespace mv {

RegionHandle RegionTable::add(QRegion region) {
    const RegionHandle handle = next_;
    next_ += 4;
    // A handle of 0 means no region, so a wrap past the top skips it.
    if (next_ == 0) next_ = 4;
    regions_.emplace(handle, std::move(region));
    return handle;
}

std::optional<QRegion> RegionTable::take(RegionHandle handle) {
    const auto it = regions_.find(handle);
    if (it == regions_.end()) return std::nullopt;
    QRegion region = std::move(it->second);
    regions_.erase(it);
    return region;
}

}  // namespace mv
