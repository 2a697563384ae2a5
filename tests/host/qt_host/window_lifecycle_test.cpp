// Opening, showing, closing and reopening windows; pauses that let other
// handlers run; the ways the event loop and the program end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "host/qt/graphic_button.h"
#include "tests/host/qt_host/fixture_windows.h"
#include "tests/host/qt_host/host_test_support.h"

namespace mv::test {
namespace {

using namespace fixture;

// Unlike the building fixture, this one opens no window. Each test chooses which windows open,
// with which owner, and when.
class WindowLifecycle : public QtHostTest {
protected:
    void SetUp() override {
        QtHostTest::SetUp();
        Register();
    }
    // Handlers receive a plain Host&. The cast reaches the Qt widget lookups, and it holds because
    // every test here runs against the Qt host.
    QtHost& qt(Host& h) { return static_cast<QtHost&>(h); }
};

TEST_F(WindowLifecycle, WindowCreatedRunsOnceWithEverythingBuiltAndBeforeTheWindowShows) {
    // It starts true so a handler that never reached the panel would fail the visibility check.
    // The button pointer starts null for the same reason.
    bool visibleDuringHandler = true;
    QWidget* buttonDuringHandler = nullptr;
    Log().onEvent = [&](Host& h, const Event& event) {
        if (event.kind != EventKind::WindowCreated) return;
        visibleDuringHandler = qt(h).WindowWidget(kPanel.window)->isVisible();
        buttonDuringHandler = qt(h).ControlWidgetOf({kPanel.window, kButton});
    };
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    ASSERT_EQ(Log().count(EventKind::WindowCreated, kPanel), 1u);
    EXPECT_FALSE(visibleDuringHandler);
    EXPECT_NE(buttonDuringHandler, nullptr);
    // The handler left visibility alone, so the host shows the window.
    EXPECT_TRUE(window(kPanel.window)->isVisible());
}

TEST_F(WindowLifecycle, AFadingHandlerShowsTheWindowFirstAtItsFirstLevel) {
    std::vector<qreal> opacityAtShow;
    // The filter records the opacity level at each Show event. It returns false, so the event
    // still reaches the window.
    struct ShowWatcher : QObject {
        std::vector<qreal>* seen;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show) seen->push_back(OpacityLevel(static_cast<QWidget*>(watched)));
            return false;
        }
    } watcher;
    watcher.seen = &opacityAtShow;
    Log().onEvent = [&](Host& h, const Event& event) {
        if (event.kind != EventKind::WindowCreated) return;
        // The filter is installed inside the handler, after the widget exists but before the
        // host's first show. That way the very first Show is caught.
        qt(h).WindowWidget(kPanel.window)->installEventFilter(&watcher);
        for (std::int32_t level : {1, 4, 7}) {
            h.SetWindowOpacity(h.GetWindowHandle(kPanel), level);
            h.SetVisible(kPanel, true);
            h.StepPause(2);
        }
    };
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    ASSERT_EQ(opacityAtShow.size(), 1u);
    // Only one Show is seen, at level 1. The later SetVisible calls reach an already visible
    // window, while the pauses let the levels 4 and 7 land.
    EXPECT_DOUBLE_EQ(opacityAtShow[0], 1.0 / 255.0);
    EXPECT_DOUBLE_EQ(OpacityLevel(window(kPanel.window)), 7.0 / 255.0);
}

TEST_F(WindowLifecycle, WindowsTheHostLeavesUnshown) {
    // A creation handler that hides its window keeps it hidden...
    Log().onEvent = [](Host& h, const Event& event) {
        // event.source names the window that was just created, so the handler hides exactly that
        // window.
        if (event.kind == EventKind::WindowCreated) h.SetVisible(event.source, false);
    };
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    EXPECT_FALSE(window(kPanel.window)->isVisible());
    // ...and a window stored invisible is not shown.
    Log().onEvent = nullptr;
    ASSERT_TRUE(host().OpenWindow(kUnshown.window, std::nullopt, false));
    EXPECT_FALSE(window(kUnshown.window)->isVisible());
    EXPECT_EQ(Log().count(EventKind::WindowCreated, kUnshown), 1u);
}

TEST_F(WindowLifecycle, OpeningAnOpenWindowBuildsNothingAndBringsItBack) {
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    QWidget* first = window(kPanel.window);
    const NativeHandle handle = host().GetWindowHandle(kPanel);
    // The count is taken now, to prove that reopening adds no handles.
    const std::size_t handles = host().LiveHandleCount();

    // Hidden but still open, the window is shown again by OpenWindow. Nothing is rebuilt.
    host().SetVisible(kPanel, false);
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    EXPECT_TRUE(first->isVisible());

    // On X11 the minimised state comes back from the server: wait for it.
    host().SetWindowState(kPanel, kWindowStateMinimised);
    EXPECT_TRUE(WaitUntil([&] { return first->isMinimized(); }));
    EXPECT_TRUE(first->isVisible());
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    EXPECT_TRUE(WaitUntil([&] { return !first->isMinimized(); }));
    // After the restore, the host no longer counts the window as iconified.
    EXPECT_FALSE(host().IconifiedByHost(kPanel.window));

    EXPECT_EQ(window(kPanel.window), first);
    EXPECT_EQ(host().GetWindowHandle(kPanel), handle);
    EXPECT_EQ(host().LiveHandleCount(), handles);
    EXPECT_EQ(Log().count(EventKind::WindowCreated, kPanel), 1u);
}

TEST_F(WindowLifecycle, MinimisingTakesTheHoverOffTheControlUnderThePointer) {
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    auto* button = qobject_cast<GraphicButton*>(control(kPanel.window, kButton));
    ASSERT_NE(button, nullptr);
    // The real pointer is moved over the button as well as sending a synthetic enter event.
    // Afterwards the pointer truly is where the hover claims it is.
    QCursor::setPos(button->mapToGlobal(QPoint(18, 18)));
    QEnterEvent enter(QPointF(18, 18), QPointF(18, 18), button->mapToGlobal(QPointF(18, 18)));
    QCoreApplication::sendEvent(button, &enter);
    ASSERT_TRUE(button->showsSecondState());
    host().SetWindowState(kPanel, kWindowStateMinimised);
    EXPECT_FALSE(button->showsSecondState());
}

TEST_F(WindowLifecycle, AModalWindowTakesTheHoverOffTheButtonsOfTheWindowItBlocks) {
    // A blocked window hears nothing of the pointer, not even that it has
    // left: the close button that opened the question must not keep its
    // second-state picture until the question goes.
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    auto* button = qobject_cast<GraphicButton*>(control(kPanel.window, kButton));
    ASSERT_NE(button, nullptr);
    QEnterEvent enter(QPointF(18, 18), QPointF(18, 18), button->mapToGlobal(QPointF(18, 18)));
    QCoreApplication::sendEvent(button, &enter);
    ASSERT_TRUE(button->showsSecondState());
    // The panel is the owner, and true asks for a modal question window over it.
    ASSERT_TRUE(host().OpenWindow(kDialog.window, kPanel.window, true));
    EXPECT_FALSE(button->showsSecondState());
    // Once the question has gone, the pointer over the button brings it back.
    ASSERT_TRUE(host().CloseWindow(kDialog.window));
    // A single move over the button is enough to bring its second-state picture back.
    QMouseEvent move(QEvent::MouseMove, QPointF(18, 18), button->mapToGlobal(QPointF(18, 18)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &move);
    EXPECT_TRUE(button->showsSecondState());
}

TEST_F(WindowLifecycle, ClosedWindowIsGoneAndReopensBuiltAfresh) {
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    // A QPointer turns null when the widget is deleted. The test can then wait for deletion after
    // CloseWindow returns without holding a dangling pointer.
    QPointer<QWidget> first = window(kPanel.window);
    // The changed caption lets the reopen check show that a fresh build takes the stored title
    // again.
    host().SetCaption(kPanel, "changed");
    const NativeHandle oldWindow = host().GetWindowHandle(kPanel);
    const NativeHandle oldButton = host().GetWindowHandle({kPanel.window, kButton});

    ASSERT_TRUE(host().CloseWindow(kPanel.window));
    EXPECT_EQ(window(kPanel.window), nullptr);
    EXPECT_EQ(host().Width(kPanel), 0);
    EXPECT_EQ(host().Height(kPanel), 0);
    EXPECT_EQ(host().GetWindowHandle(kPanel), 0u);
    // Closing a window that is not open reports false.
    EXPECT_FALSE(host().CloseWindow(kPanel.window));
    ASSERT_TRUE(WaitUntil([&] { return first.isNull(); }));

    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    EXPECT_EQ(Log().count(EventKind::WindowCreated, kPanel), 2u);
    EXPECT_EQ(window(kPanel.window)->windowTitle(), QString::fromUtf8("面板"));
    // The handles are new numbers, not the closed window's ones handed out again.
    EXPECT_NE(host().GetWindowHandle(kPanel), oldWindow);
    EXPECT_NE(host().GetWindowHandle({kPanel.window, kButton}), oldButton);
}

TEST_F(WindowLifecycle, OwnedWindowIsModalToItsOwnerAndClosesWithIt) {
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    ASSERT_TRUE(host().OpenWindow(kDialog.window, kPanel.window, true));
    QWidget* dialog = window(kDialog.window);
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_EQ(dialog->parentWidget(), window(kPanel.window));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    ASSERT_NE(dialog->windowHandle(), nullptr);
    EXPECT_EQ(dialog->windowHandle()->transientParent(), window(kPanel.window)->windowHandle());
    EXPECT_TRUE(dialog->isVisible());

    // Closing the owner also closes the owned dialog. No handle of either stays live.
    ASSERT_TRUE(host().CloseWindow(kPanel.window));
    EXPECT_EQ(window(kDialog.window), nullptr);
    EXPECT_EQ(host().LiveHandleCount(), 0u);
}

TEST_F(WindowLifecycle, PauseLetsOtherEventsRunAndTheClosedWindowsHandleGoesDead) {
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    const NativeHandle handle = host().GetWindowHandle(kPanel);
    // The zero-delay timer runs only while Pause processes events. The window therefore closes in
    // the middle of the pause.
    QTimer::singleShot(0, [this] { host().CloseWindow(kPanel.window); });
    host().Pause(100);
    EXPECT_EQ(window(kPanel.window), nullptr);
    // What a paused handler does next with the handle it had does nothing.
    EXPECT_EQ(host().SetWindowOpacity(handle, 255), 0);
    EXPECT_EQ(host().GetWindowLongA(handle, kGwlStyle), 0);
    EXPECT_EQ(host().SetWindowLongA(handle, kGwlStyle, 1), 0);
    // The region is created and then handed to a dead handle. RegionCount 0 shows it was freed
    // anyway.
    const RegionHandle region = host().CreateRoundRectRgn(0, 0, 10, 10, 11, 11);
    EXPECT_EQ(host().SetWindowRgn(handle, region, 1), 0);
    EXPECT_EQ(host().RegionCount(), 0u);
    host().ShowHoverTip(handle, "tip", true, false);
    // SetVisible on a closed window does not rebuild it.
    host().SetVisible(kPanel, true);
    EXPECT_EQ(window(kPanel.window), nullptr);
}

TEST_F(WindowLifecycle, WindowClosedAndReopenedWhileItsCreationHandlerPauses) {
    int creations = 0;
    NativeHandle handleBeforePause = 0;
    Log().onEvent = [&](Host& h, const Event& event) {
        // The reopen inside the pause raises a second WindowCreated. The counter lets only the
        // first run past this line, so the nested one returns at once.
        if (event.kind != EventKind::WindowCreated || ++creations != 1) return;
        handleBeforePause = h.GetWindowHandle(kPanel);
        // h can be captured by reference because the timer fires during this handler's own Pause,
        // while the host is still alive.
        QTimer::singleShot(0, [&h] {
            h.CloseWindow(kPanel.window);
            h.OpenWindow(kPanel.window, std::nullopt, false);
        });
        h.Pause(50);
        // The rest of the first handler: the old handle is dead, a new
        // request finds the new window.
        h.SetWindowOpacity(handleBeforePause, 9);
        h.SetWindowOpacity(h.GetWindowHandle(kPanel), 200);
        h.SetVisible(kPanel, true);
    };
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    // Two creations: the test's OpenWindow and the timer's reopen.
    EXPECT_EQ(creations, 2);
    QWidget* panel = window(kPanel.window);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_NE(host().GetWindowHandle(kPanel), handleBeforePause);
    EXPECT_DOUBLE_EQ(OpacityLevel(panel), 200.0 / 255.0);
}

TEST_F(WindowLifecycle, WindowClosedByItsOwnCreationHandlerIsNotShown) {
    Log().onEvent = [](Host& h, const Event& event) {
        // The handler closes the window during its own creation event. The host must then neither
        // show it nor keep its handles.
        if (event.kind == EventKind::WindowCreated) h.CloseWindow(event.source.window);
    };
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    EXPECT_EQ(window(kPanel.window), nullptr);
    EXPECT_EQ(host().LiveHandleCount(), 0u);
}

TEST_F(WindowLifecycle, CloseRequestClosesAnOrdinaryWindowAndEndsTheLoopOnTheStartWindow) {
    // The panel becomes the start window. Closing it requests the end, whereas closing any other
    // window simply closes it.
    host().LoadStartWindow(kPanel.window);
    ASSERT_TRUE(host().OpenWindow(kDialog.window, std::nullopt, false));
    window(kDialog.window)->close();
    EXPECT_EQ(window(kDialog.window), nullptr);
    EXPECT_FALSE(host().EndRequested());

    window(kPanel.window)->close();
    EXPECT_TRUE(host().EndRequested());
    EXPECT_NE(window(kPanel.window), nullptr);  // the client ends; the window is not closed
    // The end is already requested, so this call returns instead of blocking the test.
    host().RunEventLoop();                      // returns at once
}

TEST_F(WindowLifecycle, TerminationSignalEndsPausesAndTheEventLoop) {
    host().LoadStartWindow(kPanel.window);
    // The signal is raised from inside the pause's event processing. A 60 s pause ending well
    // under 30 s shows the signal cut it short.
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QElapsedTimer clock;
    clock.start();
    host().Pause(60000);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_TRUE(host().EndRequested());
    // From now on neither the loop nor a pause waits.
    clock.restart();
    // Once the end is requested, both calls return promptly, within the same 30 s bound.
    host().RunEventLoop();
    host().Pause(60000);
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST_F(WindowLifecycle, CloseRequestDuringTheEventLoopMakesItReturn) {
    host().LoadStartWindow(kPanel.window);
    // The close runs inside RunEventLoop, so the loop itself must notice the request and return.
    QTimer::singleShot(0, [this] { window(kPanel.window)->close(); });
    host().RunEventLoop();
    EXPECT_TRUE(host().EndRequested());
}

using WindowLifecycleDeathTest = WindowLifecycle;

TEST_F(WindowLifecycleDeathTest, EndProgramEndsTheProcessWithItsCodeAlsoInsideAPause) {
    // The threadsafe style re-runs the test binary for the child instead of forking the running
    // process. This suits a process that already has Qt's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The _Exit(99) below is reached only if Pause returns. Exit code 3 therefore proves
    // EndProgram ended the process from inside the pause.
    EXPECT_EXIT(host().EndProgram(7), ::testing::ExitedWithCode(7), "");
    EXPECT_EXIT(
        {
            host().LoadStartWindow(kPanel.window);
            QTimer::singleShot(0, [this] { host().EndProgram(3); });
            host().Pause(600000);
            std::_Exit(99);
        },
        ::testing::ExitedWithCode(3), "");
}

// Loops the host does not start, running inside its event loop: a modal
// dialog's and a menu's, as Qt or the web engine run them.
struct OthersLoop {
    const char* name;
    // run blocks in a nested event loop of its own until that loop ends.
    void (*run)(QWidget* parent);
};

// Each entry runs an event loop the host did not start: QDialog::exec and QMenu::exec both block
// in one.
constexpr OthersLoop kOthersLoops[] = {
    {"dialog", [](QWidget* parent) { QDialog(parent).exec(); }},
    {"menu",
     [](QWidget* parent) {
         QMenu menu(parent);
         menu.addAction(QStringLiteral("entry"));
         menu.exec(parent->mapToGlobal(QPoint(10, 10)));
     }},
};

// Ending every loop of the thread leaves it unable to run another, so each
// case runs in a process of its own.
TEST_F(WindowLifecycleDeathTest, TerminationSignalEndsTheEventLoopFromInsideALoopOfOthers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each EXPECT_EXIT runs its case in a separate child, so ending one case's loops cannot harm
    // the next.
    for (const OthersLoop& others : kOthersLoops) {
        EXPECT_EXIT(
            {
                host().LoadStartWindow(kPanel.window);
                QTimer::singleShot(0, [&] {
                    // This inner timer is armed before others.run blocks, so it fires 50 ms later
                    // inside the nested loop. The signal therefore arrives while that loop runs.
                    QTimer::singleShot(50, [] { std::raise(SIGTERM); });
                    // The outer timer callback stays blocked here until the nested loop ends.
                    // RunEventLoop can return only after that.
                    others.run(window(kPanel.window));
                });
                // Only the user could end that loop now: nobody will.
                QTimer::singleShot(20000, [] {
                    // The 20 s guard reports a hang and exits with 3. That is distinct from 4,
                    // where the loop returned without an end request, and from the expected 0.
                    std::fputs("the event loop did not return\n", stderr);
                    std::_Exit(3);
                });
                host().RunEventLoop();
                std::_Exit(host().EndRequested() ? 0 : 4);
            },
            ::testing::ExitedWithCode(0), "")
            << others.name;
    }
}

}  // namespace
}  // namespace mv::test
