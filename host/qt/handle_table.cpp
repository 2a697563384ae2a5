#include "host/qt/handle_table.h"

#include <iterator>
#include <limits>

namespace mv {

NativeHandle HandleTable::add(QWidget* widget, ControlIdentity window, bool topLevel) {
    // Wrapping would come back to numbers given out before, some of them
    // still live; after the last number there are none left to give.
    if (next_ == 0) return 0;
    const NativeHandle handle = next_;
    next_ = handle <= std::numeric_limits<NativeHandle>::max() - 2 ? handle + 2 : 0;
    entries_[handle] = HandleEntry{widget, window, topLevel,
                                   static_cast<WinInt>(topLevel ? kTopLevelStyle : kChildStyle)};
    return handle;
}

HandleEntry* HandleTable::find(NativeHandle handle) {
    const auto it = entries_.find(handle);
    if (it == entries_.end() || it->second.widget.isNull()) return nullptr;
    return &it->second;
}

void HandleTable::dropWindow(ControlIdentity window) {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.window == window ? entries_.erase(it) : std::next(it);
}

}  // namespace mv
