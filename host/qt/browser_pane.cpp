#include "host/qt/browser_pane.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <utility>

namespace mv {

BrowserPane::BrowserPane(ControlRef ref, EventSink& sink, QWidget* parent, QUrl startAddress)
    : ControlWidget(ref, sink, parent), start_(std::move(startAddress)) {}

void BrowserPane::start(QWebEngineProfile* profile) {
    if (view_ != nullptr || profile == nullptr) return;
    view_ = new QWebEngineView(profile, this);
    view_->setGeometry(rect());
    // The pane belongs to a frameless skinned window: no context menu of the
    // browser's own.
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    connect(view_->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status == QWebEnginePage::NormalTerminationStatus) return;
                // Not from inside the signal: the page is still busy tearing
                // the dead renderer down.
                QTimer::singleShot(0, this, &BrowserPane::reloadAfterRendererLoss);
            });
    view_->show();
    view_->load(start_);
}

void BrowserPane::reloadAfterRendererLoss() {
    if (view_ == nullptr) return;
    ++reloads_;
    const QUrl shown = view_->url();
    view_->load(shown.isEmpty() ? start_ : shown);
}

void BrowserPane::paintEvent(QPaintEvent* event) {
    // Until the view exists the pane is a blank page.
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
}

void BrowserPane::resizeEvent(QResizeEvent* event) {
    ControlWidget::resizeEvent(event);
    if (view_ != nullptr) view_->setGeometry(rect());
}

}  // namespace mv
