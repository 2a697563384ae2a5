#include "host/qt/browser_pane.h"

#include <QEventLoop>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <utility>

namespace mv {

namespace {

// A page's dialog is titled with the site that asks.
QString DialogTitle(const QUrl& origin) {
    const QString host = origin.host();
    return host.isEmpty() ? origin.toString() : host;
}

// A page whose JavaScript dialogs the pane shows and waits for. The page's
// text is shown as it is, never read as markup.
class PanePage final : public QWebEnginePage {
public:
    PanePage(QWebEngineProfile* profile, BrowserPane& pane, QObject* parent)
        : QWebEnginePage(profile, parent), pane_(pane) {}

protected:
    void javaScriptAlert(const QUrl& origin, const QString& message) override {
        ask(origin, message, QMessageBox::Ok);
    }

    bool javaScriptConfirm(const QUrl& origin, const QString& message) override {
        return ask(origin, message, QMessageBox::Ok | QMessageBox::Cancel);
    }

    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                          QString* result) override {
        const QPointer<QInputDialog> dialog = new QInputDialog(pane_.view());
        dialog->setWindowTitle(DialogTitle(origin));
        dialog->setLabelText(message);
        for (QLabel* label : dialog->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
        dialog->setTextValue(defaultValue);
        const bool answered = pane_.waitForAnswer(*dialog);
        // Gone with the pane: nothing of the pane may be touched any more.
        if (dialog.isNull()) return false;
        const bool accepted = answered && dialog->result() == QDialog::Accepted;
        if (accepted && result != nullptr) *result = dialog->textValue();
        delete dialog.data();
        return accepted;
    }

private:
    // True when the user chose OK.
    bool ask(const QUrl& origin, const QString& message, QMessageBox::StandardButtons buttons) {
        const QPointer<QMessageBox> box =
            new QMessageBox(QMessageBox::NoIcon, DialogTitle(origin), message, buttons, pane_.view());
        box->setTextFormat(Qt::PlainText);
        const bool answered = pane_.waitForAnswer(*box);
        if (box.isNull()) return false;
        const bool ok = answered && box->standardButton(box->clickedButton()) == QMessageBox::Ok;
        delete box.data();
        return ok;
    }

    BrowserPane& pane_;
};

}  // namespace

BrowserPane::BrowserPane(ControlRef ref, EventSink& sink, QWidget* parent, QUrl startAddress)
    : ControlWidget(ref, sink, parent), start_(std::move(startAddress)) {}

void BrowserPane::start(QWebEngineProfile* profile, DialogLoop runDialogLoop) {
    if (view_ != nullptr || profile == nullptr) return;
    runDialogLoop_ = std::move(runDialogLoop);
    view_ = new QWebEngineView(profile, this);
    // The page belongs to the view, which drops it after letting go of it.
    auto* page = new PanePage(profile, *this, view_);
    view_->setPage(page);
    view_->setGeometry(rect());
    // The pane belongs to a frameless skinned window: no context menu of the
    // browser's own.
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    reloadTimer_ = new QTimer(this);
    reloadTimer_->setSingleShot(true);
    connect(reloadTimer_, &QTimer::timeout, this, &BrowserPane::reloadAfterRendererLoss);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status != QWebEnginePage::NormalTerminationStatus) onRendererLost();
            });
    view_->show();
    view_->load(start_);
}

void BrowserPane::onRendererLost() {
    // From the event loop even when the wait is none: the page is still busy
    // tearing the dead renderer down while it reports the loss.
    reloadTimer_->start(restarts_.onLoss(RendererRestartPolicy::Clock::now()));
}

std::optional<std::chrono::milliseconds> BrowserPane::pendingReloadWait() const {
    if (reloadTimer_ == nullptr || !reloadTimer_->isActive()) return std::nullopt;
    return reloadTimer_->intervalAsDuration();
}

void BrowserPane::reloadAfterRendererLoss() {
    if (view_ == nullptr) return;
    ++reloads_;
    const QUrl shown = view_->url();
    view_->load(shown.isEmpty() ? start_ : shown);
}

bool BrowserPane::waitForAnswer(QDialog& dialog) {
    const QPointer<QDialog> alive(&dialog);
    QEventLoop loop;
    connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    // Window-modal: the page's dialog holds the pane's window, not the tray
    // menu or the client's other windows.
    dialog.open();
    // A copy: the pane may go away while the loop runs.
    const DialogLoop run = runDialogLoop_;
    if (run)
        run(loop);
    else
        loop.exec();
    if (alive.isNull()) return false;
    if (dialog.isVisible()) {
        // The program's end came first.
        dialog.hide();
        return false;
    }
    return true;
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
