// Regions made by CreateRoundRectRgn and not yet handed to a window. Handing
// one to a window takes it out of the table: from then on it is the window's
// outline and nothing else refers to it.
#pragma once

#include <QRegion>

#include <cstddef>
#include <optional>
#include <unordered_map>

#include "host/host.h"

namespace mv {

class RegionTable {
public:
    RegionHandle add(QRegion region);
    // Removes the region from the table and returns it; nullopt for 0 or an
    // unknown handle.
    std::optional<QRegion> take(RegionHandle handle);
    std::size_t count() const { return regions_.size(); }

private:
    std::unordered_map<RegionHandle, QRegion> regions_;
    RegionHandle next_ = 0x04010004u;
};

}  // namespace mv
