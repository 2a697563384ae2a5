/*
 * Picks the icon's path once, on the first place: a StatusNotifierItem when a status-notifier host
 * is present and the item publishes, otherwise QSystemTrayIcon. Later calls reuse whichever object
 * exists. window_ holds the window that receives clicks on the QSystemTrayIcon path.
 */
#include "host/qt/tray_icon.h"

#include <QDBusConnection>

#include "host/qt/status_notifier_item.h"
#include "host/qt/status_notifier_watcher.h"

namespace mv {

std::int32_t TrayActionCode(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger: return kTrayLeftClick;
        case QSystemTrayIcon::DoubleClick: return kTrayLeftDoubleClick;
        case QSystemTrayIcon::Context: return kTrayRightClick;
        case QSystemTrayIcon::MiddleClick: return kTrayMiddleClick;
        case QSystemTrayIcon::Unknown: break;
    }
    // Unknown, or any value outside the enum, gives 0, which the activated handler drops.
    return 0;
}

TrayIcon::TrayIcon(EventSink& sink) : sink_(sink) {}

TrayIcon::~TrayIcon() { remove(); }

bool TrayIcon::place(const WindowDefinition& window, const QIcon& icon, const QString& tip, std::uint32_t windowId) {
    // The item carries its window's menu: another window needs an item of its own.
    if (item_ && item_->window() != window.ref()) item_.reset();
    window_ = window.ref();
    // Choosing happens only when neither object exists, so a path once taken is kept.
    const bool choosing = !icon_ && !item_;
    if (choosing) {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (status_notifier::HostPresent(bus)) item_ = std::make_unique<StatusNotifierItem>(bus, sink_, window);
    }
    if (item_) {
        // Described before it goes on the bus: a panel reads it at once.
        item_->setWindowId(static_cast<int>(windowId));
        item_->setIcon(icon);
        item_->setToolTip(tip);
        // An item that already exists is on the bus and only needs describing again. A first
        // publish that fails drops the item and falls back to QSystemTrayIcon.
        if (!choosing || item_->publish()) return true;
        item_.reset();
    }
    return placeSystemTrayIcon(icon, tip);
}

bool TrayIcon::placeSystemTrayIcon(const QIcon& icon, const QString& tip) {
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>();
        // With icon_ as context, the connection ends when icon_ is destroyed, so the lambda never
        // runs after it.
        QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             const std::int32_t code = TrayActionCode(reason);
                             // window_ is read at click time, so clicks reach the window given in
                             // the latest place.
                             if (code != 0) sink_.raiseLater(Event{window_, EventKind::TrayNotify, {code, 0, 0}});
                         });
    }
    icon_->setIcon(icon);
    icon_->setToolTip(tip);
    icon_->show();
    // Reports availability even though the icon has already been shown.
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::remove() {
    item_.reset();
    if (!icon_) return;
    icon_->hide();
    icon_.reset();
}

}  // namespace mv
