// The icon in the notification area. Mouse actions on it reach its window as
// TrayNotify with an action code. Without a notification area there is simply
// no icon.
#pragma once

#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>

#include <cstdint>
#include <memory>

#include "host/host.h"
#include "host/qt/event_sink.h"

namespace mv {

// 1 left click, 2 left double-click, 3 right click, 4 middle click; 0 for an
// action without a code.
std::int32_t TrayActionCode(QSystemTrayIcon::ActivationReason reason);

class TrayIcon {
public:
    explicit TrayIcon(EventSink& sink) : sink_(sink) {}
    ~TrayIcon() { remove(); }

    // Places the icon, or replaces the one there, for this window. Returns
    // whether a notification area is there to show it.
    bool place(ControlRef window, const QIcon& icon, const QString& tip);
    // Takes the icon out of the notification area.
    void remove();
    QSystemTrayIcon* icon() const { return icon_.get(); }

private:
    EventSink& sink_;
    ControlRef window_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace mv
