#include "host/qt/hover_tips.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace mv {
namespace {

// Below and to the right of the pointer's tip, clear of a 32-pixel pointer
// image, so the tip never sits under the pointer.
constexpr QPoint kOffsetFromPointer{4, 24};
constexpr int kMargin = 3;

constexpr Qt::WindowFlags kTipWindowFlags = Qt::ToolTip | Qt::FramelessWindowHint |
                                            Qt::BypassWindowManagerHint | Qt::WindowStaysOnTopHint |
                                            Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;

bool PointerIsOver(const QWidget& control) {
    if (control.underMouse()) return true;
    return control.rect().contains(control.mapFromGlobal(QCursor::pos()));
}

// Near the pointer when it is over the control, otherwise below the control;
// always wholly inside the screen.
QPoint PlaceTip(const QWidget& control, QSize size) {
    const QPoint pointer = QCursor::pos();
    const bool nearPointer = control.rect().contains(control.mapFromGlobal(pointer));
    const QPoint anchor = nearPointer ? pointer : control.mapToGlobal(QPoint(0, control.height()));
    QPoint at = anchor + (nearPointer ? kOffsetFromPointer : QPoint(0, kMargin));

    const QScreen* screen = QGuiApplication::screenAt(anchor);
    if (screen == nullptr) screen = control.screen();
    if (screen == nullptr) return at;
    const QRect area = screen->geometry();
    if (at.y() + size.height() > area.bottom() + 1) {
        // No room below: above the pointer (or the control) instead.
        const int top = nearPointer ? pointer.y() : control.mapToGlobal(QPoint(0, 0)).y();
        at.setY(top - size.height() - kMargin);
    }
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    return at;
}

}  // namespace

HoverTips::HoverTips(QObject* parent) : QObject(parent), label_(std::make_unique<QLabel>(nullptr, kTipWindowFlags)) {
    QLabel& label = *label_;
    label.setObjectName(QStringLiteral("mv-hover-tip"));
    label.setWindowRole(QStringLiteral("mv-hover-tip"));
    label.setAttribute(Qt::WA_ShowWithoutActivating);
    label.setAttribute(Qt::WA_TransparentForMouseEvents);
    label.setTextFormat(Qt::PlainText);
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.setMargin(kMargin);
    label.setForegroundRole(QPalette::ToolTipText);
    label.setBackgroundRole(QPalette::ToolTipBase);
    label.setAutoFillBackground(true);
}

HoverTips::~HoverTips() {
    for (const Tip& tip : tips_) tip.control->removeEventFilter(this);
}

QWidget* HoverTips::tipWindow() const { return label_.get(); }

void HoverTips::show(QWidget* control, std::string_view utf8Text) {
    if (control == nullptr) return;
    Tip* tip = find(control);
    if (tip == nullptr) {
        tips_.push_back(Tip{control, std::string(utf8Text)});
        tip = &tips_.back();
        control->installEventFilter(this);
        connect(control, &QObject::destroyed, this, [this, control] { forget(control); });
    } else if (tip->text != utf8Text) {
        tip->text.assign(utf8Text);
        if (showingFor_ == control) {
            setLabelText(*tip);
            return;
        }
    } else if (showingFor_ == control) {
        return;   // the same tip already shows: every pointer movement lands here
    }
    if (control->isVisible() && PointerIsOver(*control)) showTip(*tip);
}

bool HoverTips::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        // Back over a control whose tip was set earlier.
        if (showingFor_ != watched) {
            if (const Tip* tip = find(watched)) showTip(*tip);
        }
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        if (showingFor_ == watched) hideTip();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

HoverTips::Tip* HoverTips::find(const QObject* control) {
    const auto it = std::find_if(tips_.begin(), tips_.end(), [control](const Tip& t) { return t.control == control; });
    return it == tips_.end() ? nullptr : &*it;
}

void HoverTips::showTip(const Tip& tip) {
    showingFor_ = tip.control;
    // The tip never has the pointer over it, yet on Wayland showing a window
    // sets its pointer for the whole seat: the control's own it must be.
    label_->setCursor(tip.control->cursor());
    setLabelText(tip);
    label_->show();
    label_->raise();
}

void HoverTips::setLabelText(const Tip& tip) {
    const QString text = QString::fromUtf8(tip.text.data(), static_cast<qsizetype>(tip.text.size()));
    label_->setText(text);
    label_->setWindowTitle(text);
    label_->adjustSize();
    label_->move(PlaceTip(*tip.control, label_->size()));
}

void HoverTips::hideTip() {
    showingFor_ = nullptr;
    label_->hide();
}

void HoverTips::forget(const QObject* control) {
    if (showingFor_ == control) hideTip();
    std::erase_if(tips_, [control](const Tip& t) { return t.control == control; });
}

}  // namespace mv
