// Where each menu item of a window belongs: an item of level n > 0 is an entry
// in the menu of the nearest earlier item of level n - 1; an item with no such
// item before it belongs nowhere and shows in no menu. The pop-up menus and
// the menu a notification area shows over D-Bus are both built from this one
// reading of the stored items.
#pragma once

#include <cstddef>
#include <vector>

#include "host/definition.h"

namespace mv {

// The caption that makes a separator line.
inline bool IsSeparator(const MenuItemRecord& item) { return item.caption == "-"; }

class MenuLayout {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    explicit MenuLayout(const WindowDefinition& definition);

    // The window's menu items in stored order, by their place in it.
    std::size_t size() const { return items_.size(); }
    const MenuItemRecord& item(std::size_t index) const { return *items_[index]; }
    // The item whose menu holds this one; kNone for an item that belongs nowhere.
    std::size_t parent(std::size_t index) const { return parent_[index]; }
    // The entries of an item's menu, in stored order; empty for a leaf.
    const std::vector<std::size_t>& entries(std::size_t index) const { return entries_[index]; }
    // The place of the item with this identity; kNone if the window has none.
    std::size_t find(ControlIdentity identity) const;

private:
    std::vector<const MenuItemRecord*> items_;
    std::vector<std::size_t> parent_;
    std::vector<std::vector<std::size_t>> entries_;
};

}  // namespace mv
