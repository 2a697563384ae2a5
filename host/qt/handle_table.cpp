#include "host/qt/handle_table.h"

#include <iterator>

namespace mv {

NativeHandle HandleTable::add(QWidget* widget, ControlIdentity window, bool topLevel) {
    const NativeHandle handle = next_;
    next_ += 2;
    if (next_ == 0) next_ = 2;  // a run would need two billion windows to get here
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
