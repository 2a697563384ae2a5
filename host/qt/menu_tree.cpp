/*
 * Builds the Qt pop-up menus of a window from its MenuLayout. A first pass creates one QMenu for
 * each item that has entries, whatever its place, so the second pass can fill the menus and nest
 * them in any stored order. Leaves become actions that raise MenuChosen through the sink, and
 * retire hands the owned menus over to Qt's delayed deletion.
 */
#include "host/qt/menu_tree.h"

#include <QAction>
#include <QString>

#include <cstddef>

#include "host/qt/menu_layout.h"

namespace mv {

namespace {

constexpr const char* kSeparatorStyle = "QMenu::separator { height: 1px; background: palette(mid); margin: 4px 6px; }";

QString MenuText(std::string_view caption) {
    // A single '&' would turn the next letter into a keyboard shortcut.
    QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    // Doubling every ampersand makes Qt show one literal ampersand.
    return text.replace(QStringLiteral("&"), QStringLiteral("&&"));
}

}  // namespace

MenuTree::MenuTree(const WindowDefinition& definition, EventSink& sink) {
    const MenuLayout layout(definition);
    std::vector<QMenu*> menuOf(layout.size(), nullptr);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (layout.entries(i).empty()) continue;
        // The caption becomes the menu's title, which is the text shown when it is nested as a
        // submenu.
        menus_.push_back(std::make_unique<QMenu>(MenuText(layout.item(i).caption)));
        menuOf[i] = menus_.back().get();
        // A separator shows wherever it is stored, first entry included, and
        // as a line that can be seen (the default style's is 2 pixels of
        // near-white).
        menuOf[i]->setSeparatorsCollapsible(false);
        menuOf[i]->setStyleSheet(kSeparatorStyle);
        // Every menu is reachable by its item's identity, whether it is nested or shows on its
        // own.
        below_[layout.item(i).identity] = menuOf[i];
    }

    const ControlIdentity window = definition.window;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (layout.parent(i) == MenuLayout::kNone) continue;
        // The parent has at least this entry, so the first pass made a menu for it, and into is
        // never null.
        QMenu* into = menuOf[layout.parent(i)];
        const MenuItemRecord& item = layout.item(i);
        if (IsSeparator(item)) {
            into->addSeparator();
        } else if (menuOf[i] != nullptr) {
            into->addMenu(menuOf[i]);
        } else {
            QAction* action = into->addAction(MenuText(item.caption));
            // An item without a handler still shows but raises nothing when chosen.
            if (item.handler == nullptr) continue;
            const ControlRef source{window, item.identity};
            // The action is both the sender and the context, so the connection ends when the
            // action goes.
            QObject::connect(action, &QAction::triggered, action,
                             [&sink, source] { sink.raiseLater(Event{source, EventKind::MenuChosen, {}}); });
        }
    }
}

QMenu* MenuTree::menuBelow(ControlIdentity item) const {
    const auto it = below_.find(item);
    return it == below_.end() ? nullptr : it->second;
}

void MenuTree::retire(std::vector<QPointer<QObject>>& deleteLater) {
    below_.clear();
    for (std::unique_ptr<QMenu>& menu : menus_) {
        menu->hide();
        deleteLater.emplace_back(menu.get());
        // Ownership moves to Qt's event loop; the QPointer in deleteLater becomes null once the
        // menu has really been deleted.
        menu.release()->deleteLater();
    }
    menus_.clear();
}

}  // namespace mv
