/*
 * Links each menu item of a window to the item whose menu holds it, using the most recent earlier
 * item one level up. A map records the last item seen at each level. An earlier item at a level is
 * not cleared when a shallower item follows it: for levels 0, 1, 0, 2 the last item attaches to
 * item 1.
 */
#include "host/qt/menu_layout.h"

#include <cstdint>
#include <map>
#include <variant>

namespace mv {

MenuLayout::MenuLayout(const WindowDefinition& definition) {
    for (const Record& record : definition.records)
        if (const auto* item = std::get_if<MenuItemRecord>(&record)) items_.push_back(item);

    parent_.assign(items_.size(), kNone);
    entries_.resize(items_.size());
    std::map<std::uint32_t, std::size_t> lastAtLevel;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const std::uint32_t level = items_[i]->level;
        if (level > 0) {
            const auto up = lastAtLevel.find(level - 1);
            if (up != lastAtLevel.end()) {
                parent_[i] = up->second;
                entries_[up->second].push_back(i);
            }
        }
        lastAtLevel[level] = i;
    }
}

// A linear search; with duplicate identities the first stored item wins.
std::size_t MenuLayout::find(ControlIdentity identity) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->identity == identity) return i;
    return kNone;
}

}  // namespace mv
