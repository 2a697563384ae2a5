// The icon in the notification area. Mouse actions on it reach its window as
// TrayNotify with an action code. Without a notification area there is simply
// no icon.
//
// The path is picked when the icon is first placed. A panel that shows
// status-notifier items over the session bus (a watcher with a host) gets
// our own StatusNotifierItem with the window's command menu beside it; its
// gestures map to the codes there (status_notifier_item.h). Anything else
// gets QSystemTrayIcon, which then docks in an XEmbed notification area: Qt
// (6.4, Debian 12's) asks the watcher the same question when the icon is
// made and gets the same answer. Never both: a QSystemTrayIcon on such a
// panel would register a second item.
#pragma once

#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>

#include <cstdint>
#include <memory>

#include "host/definition.h"
#include "host/host.h"
#include "host/qt/event_sink.h"

namespace mv {

class StatusNotifierItem;

// QSystemTrayIcon's reasons: 1 left click, 2 left double-click, 3 right
// click, 4 middle click; 0 for an action without a code.
std::int32_t TrayActionCode(QSystemTrayIcon::ActivationReason reason);

class TrayIcon {
public:
    explicit TrayIcon(EventSink& sink);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Places the icon, or replaces the one there, for this window (windowId:
    // its native window). Returns whether a notification area is there to
    // show it.
    bool place(const WindowDefinition& window, const QIcon& icon, const QString& tip, std::uint32_t windowId);
    // Takes the icon out of the notification area.
    void remove();
    // The icon on the path taken; nullptr on the other (and before place).
    QSystemTrayIcon* icon() const { return icon_.get(); }
    StatusNotifierItem* statusNotifierItem() const { return item_.get(); }

private:
    bool placeSystemTrayIcon(const QIcon& icon, const QString& tip);

    EventSink& sink_;
    ControlRef window_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<StatusNotifierItem> item_;
};

}  // namespace mv
