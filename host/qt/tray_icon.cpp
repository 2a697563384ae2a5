#include "host/qt/tray_icon.h"

namespace mv {

std::int32_t TrayActionCode(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger: return kTrayLeftClick;
        case QSystemTrayIcon::DoubleClick: return kTrayLeftDoubleClick;
        case QSystemTrayIcon::Context: return kTrayRightClick;
        case QSystemTrayIcon::MiddleClick: return kTrayMiddleClick;
        case QSystemTrayIcon::Unknown: break;
    }
    return 0;
}

bool TrayIcon::place(ControlRef window, const QIcon& icon, const QString& tip) {
    window_ = window;
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>();
        QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             const std::int32_t code = TrayActionCode(reason);
                             if (code == 0) return;
                             Event notify;
                             notify.source = window_;
                             notify.kind = EventKind::TrayNotify;
                             notify.args[0] = code;
                             sink_.raiseLater(notify);
                         });
    }
    icon_->setIcon(icon);
    icon_->setToolTip(tip);
    icon_->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::remove() {
    if (!icon_) return;
    icon_->hide();
    icon_.reset();
}

}  // namespace mv
