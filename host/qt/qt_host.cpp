#include "host/qt/qt_host.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMenu>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWindow>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "host/qt/hover_tips.h"
#include "host/qt/menu_launcher.h"
#include "host/qt/picture_decoding.h"
#include "host/qt/platform_choice.h"
#include "host/qt/round_rect_region.h"
#include "host/qt/sound_player.h"
#include "host/qt/termination_signals.h"
#include "host/qt/tray_icon.h"
#include "host/qt/url_opener.h"
#include "host/qt/web_engine_setup.h"
#include "host/qt/window_builder.h"
#include "host/qt/window_placement.h"
#include "host/qt/x11_window_system.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace mv {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void LeaveControlUnderPointer(QWidget* window) {
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    if (under == nullptr || under->window() != window) return;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(under, &leave);
}

// Shows a window the client shows. One that is hidden comes up normal, never
// iconified, whatever Qt left behind from an earlier minimising (as it does
// without a window manager, where hiding ends the host's own iconifying). A
// window the manager keeps minimised is visible already and stays so.
void ShowWindow(QWidget* window) {
    if (!window->isVisible()) x11::MapNormallyNextTime(window);
    window->show();
}

// A window's browser panes start once the window has been drawn; if it never
// is (iconified before its first paint), they start after this long anyway.
constexpr int kBrowserStartFallbackMs = 1000;

}  // namespace

QtHost::QtHost(int& argc, char** argv, DefinitionLookup lookup, EventDispatcher dispatch)
    : lookup_(lookup), dispatch_(dispatch) {
    if (QCoreApplication::instance() == nullptr) {
        PrepareWebEngine();
        // In a Wayland session with an X display, on X11 (platform_choice.h).
        arguments_ = std::make_unique<ArgumentVector>(ApplicationArgumentsForThisProcess(argc, argv));
        ownedApplication_ = std::make_unique<QApplication>(arguments_->argc(), arguments_->argv());
    }
    // Hiding or closing windows never ends the client; only EndProgram does.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    queue_ = std::make_unique<QObject>();
    tray_ = std::make_unique<TrayIcon>(static_cast<EventSink&>(*this));
    // Only Qt's X platform reports a lost focus late (menu_launcher.h).
    menuLauncher_ = std::make_unique<MenuLauncher>(
        x11::Available(), [this](const QWindow* window) { return leftTheScreen(window); });
    signals_ = std::make_unique<TerminationSignals>();
    QObject::connect(signals_.get(), &TerminationSignals::received, queue_.get(), [this](int) { requestEnd(); });
    if (x11::Available()) {
        closeFilter_ = std::make_unique<x11::CloseRequestFilter>(
            [this](std::uint32_t xWindow) { return onDesktopDeleteRequest(xWindow); });
        qApp->installNativeEventFilter(closeFilter_.get());
    }
}

QtHost::~QtHost() {
    queue_.reset();
    if (closeFilter_) qApp->removeNativeEventFilter(closeFilter_.get());
    while (!open_.empty()) CloseWindow(open_.begin()->first);
    for (QPointer<QObject>& object : closing_) delete object.data();
    closing_.clear();
    tray_.reset();
    menuLauncher_.reset();
    tips_.reset();
    sound_.reset();
    // The profile goes after the last page that used it.
    profile_.reset();
    signals_.reset();
}

// --- events -------------------------------------------------------------------

std::int32_t QtHost::raiseNow(const Event& event) { return dispatch_ ? dispatch_(*this, event) : 0; }

void QtHost::raiseLater(const Event& event) {
    const BuiltWindow* window = find(event.source.window);
    if (window == nullptr || queue_ == nullptr || endRequested_) return;
    const std::uint64_t serial = window->serial;
    QMetaObject::invokeMethod(
        queue_.get(),
        [this, event, serial] {
            if (!endRequested_ && find(event.source.window, serial) != nullptr) raiseNow(event);
        },
        Qt::QueuedConnection);
}

// --- windows --------------------------------------------------------------------

BuiltWindow* QtHost::find(ControlIdentity window) const {
    const auto it = open_.find(window);
    return it == open_.end() ? nullptr : it->second.get();
}

BuiltWindow* QtHost::find(ControlIdentity window, std::uint64_t serial) const {
    BuiltWindow* built = find(window);
    return built != nullptr && built->serial == serial ? built : nullptr;
}

BuiltWindow* QtHost::findWindowRef(ControlRef ref) const {
    BuiltWindow* built = find(ref.window);
    if (built == nullptr || built->widget.isNull() || built->definition->ownRecord().identity != ref.record)
        return nullptr;
    return built;
}

void QtHost::LoadStartWindow(ControlIdentity window) {
    startWindow_ = window;
    OpenWindow(window, std::nullopt, false);
}

bool QtHost::OpenWindow(ControlIdentity window, std::optional<ControlIdentity> owner, bool modal) {
    if (BuiltWindow* built = find(window)) {
        bringBack(*built);
        return true;
    }
    const WindowDefinition* definition = lookup_ ? lookup_(window) : nullptr;
    if (definition == nullptr || definition->records.empty()) return false;
    build(*definition, owner, modal);
    return true;
}

void QtHost::build(const WindowDefinition& definition, std::optional<ControlIdentity> owner, bool modal) {
    BuiltWindow* ownerWindow = owner ? find(*owner) : nullptr;
    QWidget* ownerWidget = ownerWindow ? ownerWindow->widget.data() : nullptr;
    std::unique_ptr<BuiltWindow> built = BuildWindow(definition, *this, handles_, ownerWidget, modal);
    built->serial = nextSerial_++;
    if (ownerWidget != nullptr) built->owner = owner;
    // The native window exists from now on, so opacity and outline set by the
    // creation handler are in place before the window is first mapped.
    built->widget->winId();
    connectWindow(*built);
    const std::uint64_t serial = built->serial;
    open_[definition.window] = std::move(built);
    raiseCreated(definition.window, serial);
}

void QtHost::connectWindow(BuiltWindow& built) {
    TopLevelWindow* widget = built.widget;
    const ControlIdentity id = built.definition->window;
    const std::uint64_t serial = built.serial;
    QObject::connect(widget, &TopLevelWindow::closeRequested, widget,
                     [this, id, serial] { onCloseRequest(id, serial); });
    QObject::connect(widget, &TopLevelWindow::resized, widget, [this, id, serial] {
        const BuiltWindow* window = find(id, serial);
        if (window == nullptr || !window->createdRaised) return;
        Event resized;
        resized.source = window->definition->ref();
        resized.kind = EventKind::WindowResized;
        raiseLater(resized);
    });
    if (built.panes.empty()) return;
    auto start = [this, id, serial] { startBrowserPanes(id, serial); };
    // Queued, so the first picture reaches the screen before the web engine
    // starts.
    QObject::connect(widget, &TopLevelWindow::firstPainted, widget, start, Qt::QueuedConnection);
    QObject::connect(widget, &TopLevelWindow::firstShown, widget,
                     [widget, start] { QTimer::singleShot(kBrowserStartFallbackMs, widget, start); });
}

void QtHost::raiseCreated(ControlIdentity window, std::uint64_t serial) {
    BuiltWindow* built = find(window, serial);
    // Size changes from here on are reported; none was before.
    built->createdRaised = true;
    built->inCreation = true;
    Event created;
    created.source = built->definition->ref();
    created.kind = EventKind::WindowCreated;
    raiseNow(created);
    // The handler may have closed the window, or closed and opened it anew.
    built = find(window, serial);
    if (built == nullptr) return;
    built->inCreation = false;
    if (built->definition->ownRecord().visible() && !built->visibilityChosen) built->widget->show();
    // A window's own sound plays once per build, when the window is ready and
    // showing: after its creation handler, so it never overlaps the handler's
    // own start-up steps and never plays for a window the handler hid.
    const WindowSettings* settings = built->definition->ownRecord().window;
    if (settings != nullptr && !settings->sound.empty() && built->widget->isVisible())
        PlaySoundFromMemory(settings->sound);
}

void QtHost::startBrowserPanes(ControlIdentity window, std::uint64_t serial) {
    BuiltWindow* built = find(window, serial);
    if (built == nullptr) return;
    if (!profile_) profile_ = std::make_unique<QWebEngineProfile>();  // no storage name: off the record
    for (QPointer<BrowserPane>& pane : built->panes)
        if (pane) pane->start(profile_.get(), [this](QEventLoop& loop) { runLoop(loop); });
}

void QtHost::bringBack(BuiltWindow& built) {
    TopLevelWindow* widget = built.widget;
    if (built.iconified) {
        built.iconified = false;
        x11::Deiconify(widget);
    }
    if (widget->isMinimized()) widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
    ShowWindow(widget);
    widget->raise();
    // The windows it owns go back above it, the owners' before their own and
    // each in the order they opened. Without a window manager nothing else
    // keeps them there, and a modal dialog under its owner could never be
    // answered: the owner takes no input while the dialog is open.
    std::vector<const BuiltWindow*> above{&built};
    for (std::size_t next = 0; next < above.size(); ++next) {
        std::vector<const BuiltWindow*> owned;
        for (const auto& entry : open_)
            if (entry.second->owner == above[next]->definition->window) owned.push_back(entry.second.get());
        std::sort(owned.begin(), owned.end(),
                  [](const BuiltWindow* a, const BuiltWindow* b) { return a->serial < b->serial; });
        above.insert(above.end(), owned.begin(), owned.end());
    }
    for (std::size_t i = 1; i < above.size(); ++i)
        if (above[i]->widget) above[i]->widget->raise();
    widget->activateWindow();
}

bool QtHost::CloseWindow(ControlIdentity window) {
    if (find(window) == nullptr) return false;
    // Windows owned by this one go with it.
    std::vector<ControlIdentity> owned;
    for (const auto& [id, built] : open_)
        if (built->owner == window) owned.push_back(id);
    for (ControlIdentity id : owned) CloseWindow(id);

    const auto it = open_.find(window);
    std::unique_ptr<BuiltWindow> built = std::move(it->second);
    open_.erase(it);
    handles_.dropWindow(window);
    retire(*built);
    return true;
}

void QtHost::retire(BuiltWindow& built) {
    built.menus.retire(closing_);
    if (TopLevelWindow* widget = built.widget) {
        if (built.iconified) x11::ClearState(widget);
        widget->hide();
        // Not deleted here: the window's own input event may be on the stack.
        closing_.emplace_back(widget);
        widget->deleteLater();
    }
    std::erase_if(closing_, [](const QPointer<QObject>& object) { return object.isNull(); });
}

bool QtHost::leftTheScreen(const QWindow* window) const {
    if (!window->isVisible() || !window->isExposed()) return true;
    // Iconified by the host, the window is unmapped while Qt still counts it
    // as shown, and exposed until Qt has read the server's word on it.
    return std::any_of(open_.begin(), open_.end(), [window](const auto& entry) {
        const BuiltWindow& built = *entry.second;
        return built.iconified && built.widget && built.widget->windowHandle() == window;
    });
}

void QtHost::onCloseRequest(ControlIdentity window, std::uint64_t serial) {
    if (find(window, serial) == nullptr) return;
    if (startWindow_ == window)
        requestEnd();
    else
        CloseWindow(window);
}

bool QtHost::onDesktopDeleteRequest(std::uint32_t xWindow) {
    const BuiltWindow* start = startWindow_ ? find(*startWindow_) : nullptr;
    if (start == nullptr || start->widget.isNull() || static_cast<std::uint32_t>(start->widget->winId()) != xWindow)
        return false;
    requestEnd();
    return true;
}

// --- event loop and end ----------------------------------------------------------

void QtHost::requestEnd() {
    endRequested_ = true;
    for (const RunningLoop& running : loops_) running.loop->exit(0);
    // A loop the host did not start (a menu's, a dialog's that Qt or the web
    // engine runs) may be running inside the host's own and would hold them
    // until the user closed it. Only ending every loop of the thread reaches
    // those; afterwards no loop of the thread runs any more, which nothing
    // needs once the end is requested: the program ends when the host's
    // outermost loop returns.
    if (loops_.empty()) return;
    const int runningInsideOutermost = QThread::currentThread()->loopLevel() - loops_.front().level + 1;
    if (runningInsideOutermost > static_cast<int>(loops_.size())) QCoreApplication::exit(0);
}

void QtHost::runLoop(std::int32_t milliseconds) {
    if (endRequested_) return;
    QEventLoop loop;
    QTimer timer;
    if (milliseconds >= 0) {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(milliseconds);
    }
    runLoop(loop);
}

void QtHost::runLoop(QEventLoop& loop) {
    if (endRequested_) return;
    // The thread's loop level while this loop runs, to tell the loops of
    // others inside it.
    loops_.push_back({&loop, QThread::currentThread()->loopLevel() + 1});
    loop.exec();
    std::erase_if(loops_, [&](const RunningLoop& running) { return running.loop == &loop; });
}

void QtHost::RunEventLoop() { runLoop(-1); }

void QtHost::Pause(std::int32_t milliseconds) { runLoop(std::max(0, milliseconds)); }

void QtHost::StepPause(std::int32_t amount) { runLoop(std::max(0, amount)); }

void QtHost::PreExitHostCommand() {
    // What the client has written and what the X server has yet to draw goes
    // out now, before the last pause.
    std::fflush(nullptr);
    x11::Flush();
}

void QtHost::EndProgram(std::int32_t exitCode) {
    if (tray_) tray_->remove();
    x11::Flush();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // _exit skips the leak check a normal end runs; sanitizer test runs ask
    // for it here, while everything still in use is reachable.
    if (qEnvironmentVariableIsSet("MV_LEAK_CHECK_AT_EXIT")) __lsan_do_leak_check();
#endif
    // Nothing of the client's may run after this, and tearing the web engine
    // down in order would take long and run its own event handling.
    ::_exit(exitCode);
}

// --- handles and the window-system functions -------------------------------------

NativeHandle QtHost::GetWindowHandle(ControlRef control) {
    const BuiltWindow* built = find(control.window);
    if (built == nullptr) return 0;
    if (built->definition->ownRecord().identity == control.record) return built->handle;
    const auto it = built->buttonHandles.find(control.record);
    return it == built->buttonHandles.end() ? 0 : it->second;
}

WinInt QtHost::GetWindowLongA(NativeHandle window, WinInt index) {
    const HandleEntry* entry = handles_.find(window);
    return entry != nullptr && index == kGwlStyle ? entry->style : 0;
}

WinInt QtHost::SetWindowLongA(NativeHandle window, WinInt index, WinInt value) {
    HandleEntry* entry = handles_.find(window);
    if (entry == nullptr || index != kGwlStyle) return 0;
    return std::exchange(entry->style, value);
}

RegionHandle QtHost::CreateRoundRectRgn(WinInt left, WinInt top, WinInt right, WinInt bottom, WinInt ellipseWidth,
                                        WinInt ellipseHeight) {
    QRegion region = RoundRectRegion(left, top, right, bottom, ellipseWidth, ellipseHeight);
    return region.isEmpty() ? 0 : regions_.add(std::move(region));
}

WinInt QtHost::SetWindowRgn(NativeHandle window, RegionHandle region, WinInt redraw) {
    // The region is the window's from this call on, whatever becomes of the
    // call: out of the table it goes.
    const std::optional<QRegion> outline = region != 0 ? regions_.take(region) : std::nullopt;
    const HandleEntry* entry = handles_.find(window);
    if (entry == nullptr || (region != 0 && !outline)) return 0;
    if (outline)
        entry->widget->setMask(*outline);
    else
        entry->widget->clearMask();
    if (redraw != 0) entry->widget->update();
    return 1;
}

WinInt QtHost::SetWindowOpacity(NativeHandle window, std::int32_t level) {
    const HandleEntry* entry = handles_.find(window);
    auto* widget = entry != nullptr && entry->topLevel ? qobject_cast<TopLevelWindow*>(entry->widget.data()) : nullptr;
    if (widget == nullptr) return 0;
    // Only the low byte counts: -3 is 253 and -1 is 255.
    widget->setOpacityLevel(static_cast<qreal>(level & 0xFF) / 255.0);
    return 1;
}

// --- window properties -------------------------------------------------------------

std::int32_t QtHost::Width(ControlRef window) {
    const BuiltWindow* built = findWindowRef(window);
    return built ? built->widget->width() : 0;
}

std::int32_t QtHost::Height(ControlRef window) {
    const BuiltWindow* built = findWindowRef(window);
    return built ? built->widget->height() : 0;
}

void QtHost::SetVisible(ControlRef window, bool visible) {
    BuiltWindow* built = findWindowRef(window);
    if (built == nullptr) return;
    if (built->inCreation) built->visibilityChosen = true;
    TopLevelWindow* widget = built->widget;
    if (visible) {
        // An iconified window is visible already; showing it does not restore it.
        if (!built->iconified) ShowWindow(widget);
        return;
    }
    if (built->iconified) {
        built->iconified = false;
        x11::ClearState(widget);
    }
    widget->hide();
}

void QtHost::SetCaption(ControlRef window, std::string_view caption) {
    if (BuiltWindow* built = findWindowRef(window)) built->widget->setWindowTitle(Text(caption));
}

void QtHost::SetWindowState(ControlRef window, std::int32_t state) {
    BuiltWindow* built = findWindowRef(window);
    if (built == nullptr) return;
    TopLevelWindow* widget = built->widget;
    switch (state) {
        case kWindowStateMinimised:
            if (built->iconified) return;
            // The pointer is about to be over nothing of this window; the
            // control under it hears so now (its hover picture and tip go).
            LeaveControlUnderPointer(widget);
            // With no window manager nobody would act on Qt's request, so
            // the host iconifies the window itself.
            if (widget->isVisible() && x11::Available() && !x11::WindowManagerRunning(widget)) {
                built->iconified = true;
                x11::Iconify(widget);
            } else {
                widget->setWindowState(widget->windowState() | Qt::WindowMinimized);
            }
            return;
        case kWindowStateNormal:
        case kWindowStateMaximised:
            if (built->iconified) {
                built->iconified = false;
                x11::Deiconify(widget);
            }
            widget->setWindowState(state == kWindowStateMaximised ? Qt::WindowMaximized : Qt::WindowNoState);
            return;
        default: return;
    }
}

void QtHost::SetIcon(ControlRef window, Bytes icon) {
    if (BuiltWindow* built = findWindowRef(window)) built->widget->setWindowIcon(DecodeIcon(icon));
}

// --- tray, menus, sound, tips, links ---------------------------------------------

bool QtHost::SetTrayIcon(ControlRef window, Bytes icon, std::string_view tip) {
    const BuiltWindow* built = findWindowRef(window);
    if (built == nullptr) return false;
    return tray_->place(*built->definition, DecodeIcon(icon), Text(tip),
                        static_cast<std::uint32_t>(built->widget->winId()));
}

bool QtHost::PopupMenu(ControlRef window, ControlIdentity menuItem) {
    const BuiltWindow* built = find(window.window);
    QMenu* menu = built ? built->menus.menuBelow(menuItem) : nullptr;
    if (menu == nullptr) return false;
    // popup, not exec: the event loop and any pause in progress go on as usual.
    // Beside the pointer, never under it: see PlaceBesidePointer. Right after
    // a window with the focus has gone, a moment later (menu_launcher.h).
    menu->ensurePolished();
    const QPoint pointer = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    const QRect available = screen ? screen->availableGeometry() : QRect();
    menuLauncher_->popup(menu, PlaceBesidePointer(pointer, menu->sizeHint(), available));
    return true;
}

bool QtHost::PlaySoundFromMemory(Bytes wav) {
    if (!sound_) sound_ = std::make_unique<SoundPlayer>();
    return sound_->play(wav);
}

void QtHost::ShowHoverTip(NativeHandle control, std::string_view text, bool, bool) {
    const HandleEntry* entry = handles_.find(control);
    if (entry == nullptr) return;
    if (!tips_) tips_ = std::make_unique<HoverTips>();
    tips_->show(entry->widget, text);
}

bool QtHost::OpenUrl(std::string_view address) {
    // The browser gets the user's environment, not the web engine settings
    // the client made for itself.
    return OpenUrlInBrowser(address, EnvironmentAtStart());
}

// --- for tests ---------------------------------------------------------------------

QWidget* QtHost::WindowWidget(ControlIdentity window) const {
    const BuiltWindow* built = find(window);
    return built ? built->widget.data() : nullptr;
}

QWidget* QtHost::ControlWidgetOf(ControlRef control) const {
    const BuiltWindow* built = find(control.window);
    if (built == nullptr) return nullptr;
    const auto it = built->controls.find(control.record);
    return it == built->controls.end() ? nullptr : it->second.data();
}

QMenu* QtHost::MenuBelow(ControlRef menuItem) const {
    const BuiltWindow* built = find(menuItem.window);
    return built ? built->menus.menuBelow(menuItem.record) : nullptr;
}

QSystemTrayIcon* QtHost::NotificationIcon() const { return tray_ ? tray_->icon() : nullptr; }

bool QtHost::IconifiedByHost(ControlIdentity window) const {
    const BuiltWindow* built = find(window);
    return built != nullptr && built->iconified;
}

}  // namespace mv
