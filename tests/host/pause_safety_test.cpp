// The client's pauses run the event loop, so a click can be handled while a
// handler waits in a fade or a settle pause. These tests let exactly that
// happen on the real Qt host with the client's own windows and handlers:
// nothing may crash, nothing may act on a window that has closed, and OK must
// still end the program with exit code 0.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>

#include "app/dispatch.h"
#include "host/qt/qt_host.h"
#include "host/qt/round_rect_region.h"
#include "host/qt/top_level_window.h"
#include "tests/host/probe_host.h"
#include "windows/identities.h"
#include "windows/window_registry.h"

namespace mv::test {
namespace {

// Controls and menu items the tests click or choose.
constexpr ControlIdentity kUpdateClose = 0x1601032e;
constexpr ControlIdentity kExitOk = 0x160102b3;
constexpr ControlIdentity kExitCancel = 0x160102b2;
constexpr ControlIdentity kExitClose = 0x160102af;
constexpr ControlIdentity kOpenMainWindowItem = 0x26010511;  // 打开主窗口
constexpr ControlIdentity kUpdateItem = 0x26010205;          // 更新升级
constexpr ControlIdentity kAskToExitItem = 0x2601000a;       // 退出系统

// Where the tests step in: a level well inside each fade, and the pauses as
// the handlers make them.
constexpr std::int32_t kMidFadeLevel = 40;
constexpr std::int32_t kUpdateSettlePause = 1000;
constexpr std::int32_t kMainSettlePause = 10;
constexpr std::int32_t kExitPause = 500;

ProbeHost*& Current() {
    static ProbeHost* probe = nullptr;
    return probe;
}

// The real dispatcher, called with the probe in place of the Qt host, so the
// handlers' calls pass through it.
std::int32_t ProbeDispatch(Host&, const Event& event) {
    ProbeHost* probe = Current();
    if (probe == nullptr) return 0;
    probe->noteEvent(event);
    return Dispatch(*probe, event);
}

bool WaitUntil(const std::function<bool()>& condition, int boundMs = 20000) {
    if (condition()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(boundMs, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

class PauseSafety : public ::testing::Test {
protected:
    void SetUp() override {
        int argc = 0;
        real_ = std::make_unique<QtHost>(argc, nullptr, &FindWindowDefinition, &ProbeDispatch);
        probe_ = std::make_unique<ProbeHost>(*real_);
        Current() = probe_.get();
    }
    void TearDown() override {
        Current() = nullptr;
        probe_.reset();
        real_.reset();
    }

    ProbeHost& host() { return *probe_; }
    QtHost& qt() { return *real_; }

    // Start-up as the client runs it: MainWindow built, faded in and rounded.
    void startClient() { host().LoadStartWindow(kMainWindow.window); }

    // What the host does when the user chooses a command; the command's
    // handler (and the creation handler of the window it opens) has ended
    // when this returns.
    void choose(ControlIdentity menuItem) {
        Event chosen;
        chosen.source = {kMainWindow.window, menuItem};
        chosen.kind = EventKind::MenuChosen;
        ProbeDispatch(qt(), chosen);
    }

    QWidget* window(ControlRef which) { return qt().WindowWidget(which.window); }

    // A left click on a graphic button as the pointer would give it; the host
    // raises ButtonClicked from the event loop, so the handler runs in
    // whichever loop or pause runs next.
    void click(ControlRef button) {
        QWidget* widget = qt().ControlWidgetOf(button);
        ASSERT_NE(widget, nullptr) << "no such button open";
        const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }

    // The window is open, drawn at this opacity and rounded to its size.
    void expectFinished(ControlRef which, qreal opacity, QSize size) {
        QWidget* widget = window(which);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isVisible());
        EXPECT_EQ(widget->size(), size);
        const auto* built = qobject_cast<const TopLevelWindow*>(widget);
        ASSERT_NE(built, nullptr);
        EXPECT_DOUBLE_EQ(built->opacityLevel(), opacity);
        EXPECT_EQ(widget->mask(), RoundRectRegion(0, 0, size.width(), size.height(), 11, 11));
    }

    void expectNoViolations() {
        for (const std::string& violation : host().violations()) ADD_FAILURE() << violation;
    }

private:
    std::unique_ptr<QtHost> real_;
    std::unique_ptr<ProbeHost> probe_;
};

constexpr qreal kMainOpacity = 253 / 255.0;  // the final level -3, low byte 253
constexpr qreal kUpdateOpacity = 1.0;        // the final level -1, low byte 255
constexpr QSize kMainSize(858, 641);
constexpr QSize kUpdateSize(566, 271);

// --- UpdateWindow closed while its creation handler still runs --------------------

enum class Moment { MidFade, SettlePause };
enum class Closer { CloseButton, CloseWindowCall };

struct CloseCase {
    const char* name;
    Moment moment;
    Closer closer;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class UpdateWindowClosedWhileItsHandlerWaits : public PauseSafety,
                                                public ::testing::WithParamInterface<CloseCase> {};

TEST_P(UpdateWindowClosedWhileItsHandlerWaits, LeavesTheClosedWindowAlone) {
    const CloseCase& c = GetParam();
    startClient();
    const std::size_t handlesWithMainOnly = qt().LiveHandleCount();

    QPointer<QWidget> updateWidget;
    auto close = [&] {
        updateWidget = window(kUpdateWindow);
        if (c.closer == Closer::CloseButton)
            click({kUpdateWindow.window, kUpdateClose});
        else
            host().CloseWindow(kUpdateWindow.window);
    };
    bool armed = true;
    int stepsWithoutWindow = 0;
    host().onOpacity = [&](ControlRef which, NativeHandle handle, std::int32_t level) {
        if (handle == 0) ++stepsWithoutWindow;
        if (armed && c.moment == Moment::MidFade && which == kUpdateWindow && level == kMidFadeLevel) {
            armed = false;
            QTimer::singleShot(0, close);
        }
    };
    host().onPause = [&](std::int32_t milliseconds) {
        if (armed && c.moment == Moment::SettlePause && milliseconds == kUpdateSettlePause) {
            armed = false;
            QTimer::singleShot(100, close);
        }
    };

    choose(kUpdateItem);

    EXPECT_FALSE(armed) << "the close was never injected";
    EXPECT_EQ(window(kUpdateWindow), nullptr);
    if (c.closer == Closer::CloseButton) {
        EXPECT_EQ(host().count(EventKind::ButtonClicked, {kUpdateWindow.window, kUpdateClose}), 1u);
    }
    // The close came where intended: with most of the fade still to go, or
    // with only the final level left after the settle pause. Each step after
    // the close asked for the window's handle and got none.
    if (c.moment == Moment::MidFade) {
        EXPECT_GT(stepsWithoutWindow, 60);
    } else {
        EXPECT_EQ(stepsWithoutWindow, 1);
    }
    expectNoViolations();
    EXPECT_EQ(qt().LiveHandleCount(), handlesWithMainOnly);
    EXPECT_EQ(qt().RegionCount(), 0u) << "a region made for the closed window was left behind";
    EXPECT_TRUE(WaitUntil([&] { return updateWidget.isNull(); })) << "the closed window's widget was never deleted";
    // MainWindow went through it all untouched.
    expectFinished(kMainWindow, kMainOpacity, kMainSize);
}

INSTANTIATE_TEST_SUITE_P(
    PauseSafety, UpdateWindowClosedWhileItsHandlerWaits,
    ::testing::Values(CloseCase{"CloseButtonMidFade", Moment::MidFade, Closer::CloseButton},
                      CloseCase{"CloseWindowMidFade", Moment::MidFade, Closer::CloseWindowCall},
                      CloseCase{"CloseButtonInSettlePause", Moment::SettlePause, Closer::CloseButton},
                      CloseCase{"CloseWindowInSettlePause", Moment::SettlePause, Closer::CloseWindowCall}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// --- A window opened again while its own fade runs ---------------------------------

struct ReopenCase {
    const char* name;
    ControlRef window;
    ControlIdentity command;   // the menu item that opens the window
    bool closeFirst;           // closed by its close button's handler before the command
    qreal opacity;
    QSize size;
    std::size_t builds;        // how often the window is built in all
};

void PrintTo(const ReopenCase& c, std::ostream* out) { *out << c.name; }

class WindowOpenedAgainDuringItsFade : public PauseSafety, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(WindowOpenedAgainDuringItsFade, EndsOpaqueAndRounded) {
    const ReopenCase& c = GetParam();
    QPointer<QWidget> first;
    NativeHandle firstHandle = 0;
    bool armed = true;
    host().onOpacity = [&](ControlRef which, NativeHandle handle, std::int32_t level) {
        if (!armed || which != c.window || level != kMidFadeLevel) return;
        armed = false;
        first = window(c.window);
        firstHandle = handle;
        QTimer::singleShot(0, [&] {
            if (c.closeFirst) host().CloseWindow(c.window.window);
            // The new window's own fade runs to its end inside this pause of
            // the first fade, which then goes on with the window now open.
            choose(c.command);
        });
    };

    startClient();
    if (c.window != kMainWindow) choose(c.command);

    EXPECT_FALSE(armed) << "the command was never chosen during the fade";
    EXPECT_EQ(host().count(EventKind::WindowCreated, c.window), c.builds);
    expectNoViolations();
    expectFinished(c.window, c.opacity, c.size);
    EXPECT_EQ(qt().RegionCount(), 0u);
    if (c.closeFirst) {
        EXPECT_NE(host().GetWindowHandle(c.window), firstHandle) << "a handle was given out twice";
        EXPECT_TRUE(WaitUntil([&] { return first.isNull(); }));
    } else {
        EXPECT_EQ(window(c.window), first.data()) << "an open window was built a second time";
    }
}

INSTANTIATE_TEST_SUITE_P(
    PauseSafety, WindowOpenedAgainDuringItsFade,
    ::testing::Values(
        ReopenCase{"MainWindowShownAgain", kMainWindow, kOpenMainWindowItem, false, kMainOpacity, kMainSize, 1},
        ReopenCase{"UpdateWindowChosenAgain", kUpdateWindow, kUpdateItem, false, kUpdateOpacity, kUpdateSize, 1},
        ReopenCase{"UpdateWindowClosedAndChosenAgain", kUpdateWindow, kUpdateItem, true, kUpdateOpacity,
                   kUpdateSize, 2}),
    [](const ::testing::TestParamInfo<ReopenCase>& info) { return std::string(info.param.name); });

// --- MainWindow resized while it fades in ------------------------------------------

struct ResizeCase {
    const char* name;
    Moment moment;
};

void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }

class MainWindowResizedDuringItsFade : public PauseSafety, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(MainWindowResizedDuringItsFade, OutlineFollowsTheNewSize) {
    const QSize newSize(700, 500);
    bool armed = true;
    auto resize = [&] { window(kMainWindow)->resize(newSize); };
    host().onOpacity = [&](ControlRef which, NativeHandle, std::int32_t level) {
        if (armed && GetParam().moment == Moment::MidFade && which == kMainWindow && level == kMidFadeLevel) {
            armed = false;
            QTimer::singleShot(0, resize);
        }
    };
    host().onPause = [&](std::int32_t milliseconds) {
        if (armed && GetParam().moment == Moment::SettlePause && milliseconds == kMainSettlePause) {
            armed = false;
            QTimer::singleShot(0, resize);
        }
    };

    startClient();

    EXPECT_FALSE(armed);
    ASSERT_TRUE(WaitUntil([&] { return host().count(EventKind::WindowResized, kMainWindow) >= 1; }))
        << "the size change never reached the client";
    expectNoViolations();
    expectFinished(kMainWindow, kMainOpacity, newSize);
    EXPECT_EQ(qt().RegionCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(PauseSafety, MainWindowResizedDuringItsFade,
                         ::testing::Values(ResizeCase{"MidFade", Moment::MidFade},
                                           ResizeCase{"InSettlePause", Moment::SettlePause}),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

// --- Clicks during the exit pause ----------------------------------------------------

struct ExitCase {
    const char* name;
    ControlIdentity clickedDuringPause;  // 0: nothing
    // What the ending process writes, in this order, among whatever else it
    // writes (see ProbeHost::trace).
    const char* trace;
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class ExitPause : public PauseSafety, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitPause, OkStillEndsTheProgramWithCodeZero) {
    const ExitCase& c = GetParam();
    startClient();
    choose(kAskToExitItem);
    ASSERT_NE(window(kExitConfirmWindow), nullptr);

    EXPECT_EXIT(
        {
            host().trace = true;
            bool armed = true;
            host().onPause = [&](std::int32_t milliseconds) {
                if (!armed || milliseconds != kExitPause || c.clickedDuringPause == 0) return;
                armed = false;
                QTimer::singleShot(100, [&] { click({kExitConfirmWindow.window, c.clickedDuringPause}); });
            };
            click({kExitConfirmWindow.window, kExitOk});
            // Neither of these may ever be reached.
            QTimer::singleShot(30000, [] {
                std::fputs("the program did not end\n", stderr);
                std::_Exit(3);
            });
            host().RunEventLoop();
            std::fputs("the event loop returned\n", stderr);
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(0), c.trace);
}

INSTANTIATE_TEST_SUITE_P(
    PauseSafety, ExitPause,
    ::testing::Values(
        ExitCase{"NothingElse", 0,
                 "Pause\\(500\\) begins.*Pause\\(500\\) ends.*"
                 "EndProgram\\(0\\); open windows: 0x52010001 0x5201013e; violations: 0"},
        ExitCase{"CancelDuringThePause", kExitCancel,
                 "Pause\\(500\\) begins.*CloseWindow\\(0x5201013e\\).*Pause\\(500\\) ends.*"
                 "EndProgram\\(0\\); open windows: 0x52010001; violations: 0"},
        ExitCase{"CloseButtonDuringThePause", kExitClose,
                 "Pause\\(500\\) begins.*CloseWindow\\(0x5201013e\\).*Pause\\(500\\) ends.*"
                 "EndProgram\\(0\\); open windows: 0x52010001; violations: 0"},
        // The second OK's own pause ends the program from inside the first.
        ExitCase{"OkAgainDuringThePause", kExitOk,
                 "Pause\\(500\\) begins.*Pause\\(500\\) begins.*Pause\\(500\\) ends.*"
                 "EndProgram\\(0\\); open windows: 0x52010001 0x5201013e; violations: 0"}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mv::test
