#include "host/qt/menu_tree.h"

#include <QAction>
#include <QString>

#include <cstddef>
#include <map>
#include <variant>

namespace mv {

namespace {

constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);
constexpr const char* kSeparatorStyle = "QMenu::separator { height: 1px; background: palette(mid); margin: 4px 6px; }";

QString MenuText(std::string_view caption) {
    // A single '&' would turn the next letter into a keyboard shortcut.
    QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    return text.replace(QStringLiteral("&"), QStringLiteral("&&"));
}

}  // namespace

MenuTree::MenuTree(const WindowDefinition& definition, EventSink& sink) {
    std::vector<const MenuItemRecord*> items;
    for (const Record& record : definition.records)
        if (const auto* item = std::get_if<MenuItemRecord>(&record)) items.push_back(item);

    // Each item's parent: the nearest earlier item one level up.
    std::vector<std::size_t> parent(items.size(), kNoParent);
    std::vector<bool> hasEntries(items.size(), false);
    std::map<std::uint32_t, std::size_t> lastAtLevel;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::uint32_t level = items[i]->level;
        if (level > 0) {
            const auto up = lastAtLevel.find(level - 1);
            if (up != lastAtLevel.end()) {
                parent[i] = up->second;
                hasEntries[up->second] = true;
            }
        }
        lastAtLevel[level] = i;
    }

    std::vector<QMenu*> menuOf(items.size(), nullptr);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!hasEntries[i]) continue;
        menus_.push_back(std::make_unique<QMenu>(MenuText(items[i]->caption)));
        menuOf[i] = menus_.back().get();
        // A separator shows wherever it is stored, first entry included, and
        // as a line that can be seen (the default style's is 2 pixels of
        // near-white).
        menuOf[i]->setSeparatorsCollapsible(false);
        menuOf[i]->setStyleSheet(kSeparatorStyle);
        below_[items[i]->identity] = menuOf[i];
    }

    const ControlIdentity window = definition.window;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (parent[i] == kNoParent) continue;
        QMenu* into = menuOf[parent[i]];
        const MenuItemRecord& item = *items[i];
        if (item.caption == "-") {
            into->addSeparator();
        } else if (menuOf[i] != nullptr) {
            into->addMenu(menuOf[i]);
        } else {
            QAction* action = into->addAction(MenuText(item.caption));
            if (item.handler == nullptr) continue;
            const ControlRef source{window, item.identity};
            QObject::connect(action, &QAction::triggered, action, [&sink, source] {
                Event chosen;
                chosen.source = source;
                chosen.kind = EventKind::MenuChosen;
                sink.raiseLater(chosen);
            });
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
        menu.release()->deleteLater();
    }
    menus_.clear();
}

}  // namespace mv
