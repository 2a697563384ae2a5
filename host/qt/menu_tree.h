// The menus of a window, built from its menu items: each item of level n > 0
// is an entry in the menu of the nearest earlier item of level n - 1. An item
// with entries below it opens a sub-menu, the caption "-" is a separator line,
// and choosing an item that has a handler raises MenuChosen. Top-level items
// make no menu bar: their menus are reached through PopupMenu.
#pragma once

#include <QMenu>
#include <QPointer>

#include <memory>
#include <unordered_map>
#include <vector>

#include "host/definition.h"
#include "host/qt/event_sink.h"

namespace mv {

class MenuTree {
public:
    MenuTree() = default;
    MenuTree(const WindowDefinition& definition, EventSink& sink);

    // The menu of the entries below an item; nullptr when the item has none.
    QMenu* menuBelow(ControlIdentity item) const;
    // Hides every menu and hands it over for deletion from the event loop
    // (a menu may be busy with its own input event when its window closes).
    void retire(std::vector<QPointer<QObject>>& deleteLater);

private:
    std::vector<std::unique_ptr<QMenu>> menus_;
    std::unordered_map<ControlIdentity, QMenu*> below_;
};

}  // namespace mv
