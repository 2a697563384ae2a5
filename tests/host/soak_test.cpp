// Soak of the real Qt host with the client's own definitions, dispatcher and
// handlers: the three dialogs opened and closed over and over, MainWindow
// resized, the pointer moved over the title-bar buttons, and tray actions
// arriving while the update window fades and pauses. Whatever a round makes
// must be gone once the rounds are over: live widgets, native handles,
// regions, timers, audio sinks and Qt objects come back to the counts they
// had before the first round.
//
// The short form runs with the tests. The argument --soak-long selects the
// long form (bench/soak.sh): 1,000 of each dialog and of resizes, 10,000
// pointer movements. Both print the process tree's memory before and after each
// activity; memory is printed, never asserted.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QAudioDevice>
#include <QCursor>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/dispatch.h"
#include "assets/assets.h"
#include "host/qt/qt_host.h"
#include "tests/host/offscreen_environment.h"
#include "tests/host/soak_counts.h"
#include "windows/identities.h"
#include "windows/window_registry.h"

namespace mv::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// --- driving the host -------------------------------------------------------------------

// Controls and menu items the rounds use.
constexpr ControlIdentity kAboutClose = 0x160102fd;
constexpr ControlIdentity kExitCancel = 0x160102b2;
constexpr ControlIdentity kExitClose = 0x160102af;
constexpr ControlIdentity kUpdateClose = 0x1601032e;
constexpr ControlIdentity kUpgradeSubmenu = 0x2601005b;  // 软件升级

// The dispatcher the host calls: the client's own, with a note of what ran
// and a hook that runs before a handler starts.
struct DispatchRecord {
    std::unordered_map<int, std::size_t> byKind;
    int updateCreationDepth = 0;   // the update window's creation handler runs now
    std::size_t trayDuringUpdateFade = 0;
    std::function<void(const Event&)> beforeHandler;
};

DispatchRecord& Record() {
    static DispatchRecord record;
    return record;
}

std::int32_t SoakDispatch(Host& host, const Event& event) {
    DispatchRecord& record = Record();
    ++record.byKind[static_cast<int>(event.kind)];
    if (event.kind == EventKind::TrayNotify && record.updateCreationDepth > 0) ++record.trayDuringUpdateFade;
    if (record.beforeHandler) record.beforeHandler(event);
    const bool updateCreated = event.kind == EventKind::WindowCreated && event.source == kUpdateWindow;
    if (updateCreated) ++record.updateCreationDepth;
    const std::int32_t result = Dispatch(host, event);
    if (updateCreated) --record.updateCreationDepth;
    return result;
}

std::size_t Dispatched(EventKind kind) { return Record().byKind[static_cast<int>(kind)]; }

// Runs the event loop until the condition holds or the bound runs out. Both
// timers go with the call: a one-shot timer would stay registered until it
// fired, long after its context is gone, and be counted.
bool Drive(const std::function<bool()>& condition, milliseconds bound = milliseconds(30000)) {
    if (condition()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    poll.start(1);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(bound);
    loop.exec();
    return condition();
}

void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// One step of settling without a running event loop of our own, whose timers
// would be counted: deferred deletions, then whatever is pending.
void SettleStep() {
    CloseMenus();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(5);
}

// --- the soak ------------------------------------------------------------------------------

class Soak;
using RoundFunction = void (*)(Soak&, int round);

struct Activity {
    const char* name;
    int shortRounds;
    int longRounds;
    RoundFunction round;
    // Puts things back after the last round (size, pointer).
    void (*finish)(Soak&) = nullptr;
};

void PrintTo(const Activity& activity, std::ostream* out) { *out << activity.name; }

bool& LongForm() {
    static bool longForm = false;
    return longForm;
}

class Soak : public ::testing::TestWithParam<Activity> {
public:
    QtHost& qt() { return *host_; }

    QWidget* window(ControlRef which) { return qt().WindowWidget(which.window); }
    QWidget* control(ControlRef which) { return qt().ControlWidgetOf(which); }

    // Chooses a command the way the menu does: its action is triggered, and
    // the host dispatches the choice from the event loop.
    void choose(ControlIdentity menu, const char* caption) {
        QMenu* below = qt().MenuBelow({kMainWindow.window, menu});
        ASSERT_NE(below, nullptr);
        for (QAction* action : below->actions()) {
            if (action->text() == QString::fromUtf8(caption)) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no menu entry " << caption;
    }

    // A left click as the pointer gives it; the host dispatches the click
    // from the event loop.
    void click(ControlRef button) {
        QWidget* widget = control(button);
        ASSERT_NE(widget, nullptr);
        const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        const QPointF global = widget->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }

    void awaitOpen(ControlRef which) {
        ASSERT_TRUE(Drive([&] { return window(which) != nullptr && window(which)->isVisible(); }))
            << "window did not open";
    }
    void awaitClosed(ControlRef which) {
        ASSERT_TRUE(Drive([&] { return window(which) == nullptr; })) << "window did not close";
    }

    // The pointer over a title-bar button, as the window system moves it.
    void moveOver(ControlRef button, QPoint at) {
        QWidget* widget = control(button);
        ASSERT_NE(widget, nullptr);
        if (hovered_ != widget) {
            if (hovered_ != nullptr) {
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(hovered_, &leave);
            }
            QEnterEvent enter(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
            QCoreApplication::sendEvent(widget, &enter);
            hovered_ = widget;
        }
        QCursor::setPos(widget->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    void leaveButtons() {
        if (hovered_ == nullptr) return;
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(hovered_, &leave);
        hovered_ = nullptr;
        QCursor::setPos(0, 0);
    }

    // Tray actions from a timer, all four codes in turn, until stopped.
    void startTrayActions(milliseconds interval) {
        trayTimer_ = std::make_unique<QTimer>();
        QObject::connect(trayTimer_.get(), &QTimer::timeout, [this] {
            static constexpr std::array kReasons = {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick,
                                                    QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick};
            if (QSystemTrayIcon* icon = qt().NotificationIcon())
                emit icon->activated(kReasons[trayActions_++ % kReasons.size()]);
        });
        trayTimer_->start(interval);
    }
    void stopTrayActions() { trayTimer_.reset(); }

protected:
    void SetUp() override {
        Record() = DispatchRecord{};
        int argc = 0;
        host_ = std::make_unique<QtHost>(argc, nullptr, &FindWindowDefinition, &SoakDispatch);
        qt().LoadStartWindow(kMainWindow.window);
        ASSERT_NE(window(kMainWindow), nullptr);
    }

    void TearDown() override {
        stopTrayActions();
        Record() = DispatchRecord{};
        host_.reset();
        SettleStep();
    }

    // Counts once nothing changes any more for a while: pending one-shot
    // timers have fired, deletions have happened, clips have finished.
    Counts settledCounts() {
        Counts last = TakeCounts(qt());
        auto stableSince = Clock::now();
        const auto deadline = Clock::now() + milliseconds(30000);
        while (Clock::now() - stableSince < milliseconds(2000) && Clock::now() < deadline) {
            SettleStep();
            const Counts now = TakeCounts(qt());
            if (!(now == last)) {
                last = now;
                stableSince = Clock::now();
            }
        }
        return last;
    }

    // Settles until the counts are back where they were, or the bound runs out.
    Counts countsBackTo(const Counts& before) {
        const auto deadline = Clock::now() + milliseconds(60000);
        Counts now = TakeCounts(qt());
        while (!now.backTo(before) && Clock::now() < deadline) {
            SettleStep();
            now = TakeCounts(qt());
        }
        return now;
    }

private:
    std::unique_ptr<QtHost> host_;
    QWidget* hovered_ = nullptr;
    std::unique_ptr<QTimer> trayTimer_;
    std::size_t trayActions_ = 0;
};

// --- rounds --------------------------------------------------------------------------------

// About: from the menu; closed by its close button or by CloseWindow.
void AboutRound(Soak& soak, int round) {
    soak.choose(kCommandMenuRoot, "关于我们");
    soak.awaitOpen(kAboutWindow);
    if (round % 2 == 0)
        soak.click({kAboutWindow.window, kAboutClose});
    else
        soak.qt().CloseWindow(kAboutWindow.window);
    soak.awaitClosed(kAboutWindow);
}

// The exit confirmation: from the menu or MainWindow's close button; closed by
// Cancel, by its close button or by CloseWindow (OK would end the process).
void ExitConfirmRound(Soak& soak, int round) {
    if (round % 2 == 0)
        soak.choose(kCommandMenuRoot, "退出系统");
    else
        soak.click(kMainCloseButton);
    soak.awaitOpen(kExitConfirmWindow);
    switch (round % 3) {
        case 0: soak.click({kExitConfirmWindow.window, kExitCancel}); break;
        case 1: soak.click({kExitConfirmWindow.window, kExitClose}); break;
        default: soak.qt().CloseWindow(kExitConfirmWindow.window); break;
    }
    soak.awaitClosed(kExitConfirmWindow);
}

// The update window: from the menu, with tray actions arriving all through
// its fade and settle pause. Every other round closes it from inside the fade
// (its handler then runs on to the end with the window gone); the others
// after the handler has ended, by CloseWindow or by its close button.
constexpr milliseconds kTrayInterval(7);
// The fade takes at least 85 steps of 2 ms, so a close this soon after its
// handler starts lands inside it.
constexpr int kCloseInsideFadeMs[] = {10, 40, 70, 100};

void UpdateRound(Soak& soak, int round) {
    const bool insideFade = round % 2 == 0;
    bool closedInsideFade = false;
    Record().beforeHandler = [&](const Event& event) {
        if (!insideFade || event.kind != EventKind::WindowCreated || !(event.source == kUpdateWindow)) return;
        QTimer::singleShot(kCloseInsideFadeMs[(round / 2) % 4], soak.window(kUpdateWindow), [&] {
            closedInsideFade = Record().updateCreationDepth > 0;
            soak.qt().CloseWindow(kUpdateWindow.window);
        });
    };
    const std::size_t createdBefore = Dispatched(EventKind::WindowCreated);
    soak.startTrayActions(kTrayInterval);
    soak.choose(kUpgradeSubmenu, "更新升级");
    // The creation handler has run to its end.
    ASSERT_TRUE(Drive([&] {
        return Dispatched(EventKind::WindowCreated) > createdBefore && Record().updateCreationDepth == 0;
    }));
    soak.stopTrayActions();
    Record().beforeHandler = nullptr;
    if (insideFade) {
        EXPECT_TRUE(closedInsideFade) << "round " << round << ": the close did not land inside the fade";
    } else if (round % 4 == 1) {
        soak.click({kUpdateWindow.window, kUpdateClose});
    } else {
        soak.qt().CloseWindow(kUpdateWindow.window);
    }
    soak.awaitClosed(kUpdateWindow);
}

// MainWindow resized to sizes around its own; each change rounds it anew.
void ResizeRound(Soak& soak, int round) {
    const std::size_t before = Dispatched(EventKind::WindowResized);
    QWidget* main = soak.window(kMainWindow);
    main->resize(858 + (round % 7) * 3 - 9, 641 + (round % 5) * 2 - 4);
    ASSERT_TRUE(Drive([&] { return Dispatched(EventKind::WindowResized) > before; })) << "no resize event";
}

void RestoreMainSize(Soak& soak) {
    const std::size_t before = Dispatched(EventKind::WindowResized);
    QWidget* main = soak.window(kMainWindow);
    if (main->size() == QSize(858, 641)) return;
    main->resize(858, 641);
    ASSERT_TRUE(Drive([&] { return Dispatched(EventKind::WindowResized) > before; }));
}

// Ten movements over one title-bar button, then over the other.
void PointerRound(Soak& soak, int round) {
    const ControlRef button = (round / 10) % 2 == 0 ? kMinimizeButton : kMainCloseButton;
    soak.moveOver(button, QPoint(3 + (round * 7) % 31, 4 + (round * 5) % 29));
    if (round % 10 == 9) SettleStep();
}

void LeaveButtons(Soak& soak) { soak.leaveButtons(); }

const Activity kActivities[] = {
    {"AboutWindow", 50, 1000, &AboutRound},
    {"ExitConfirmWindow", 50, 1000, &ExitConfirmRound},
    {"UpdateWindowWithTrayActions", 50, 1000, &UpdateRound},
    {"MainWindowResizes", 50, 1000, &ResizeRound, &RestoreMainSize},
    {"PointerOverTitleBarButtons", 500, 10000, &PointerRound, &LeaveButtons},
};

TEST_P(Soak, CountsComeBack) {
    const Activity& activity = GetParam();
    const int rounds = LongForm() ? activity.longRounds : activity.shortRounds;

    // One round first, so that what is made once and kept (the hover tip's
    // label, the audio thread, the web profile) is there before counting.
    activity.round(*this, 0);
    if (activity.finish != nullptr) activity.finish(*this);
    ASSERT_FALSE(HasFatalFailure());
    const Counts before = settledCounts();
    // Start-up played the click sound, so the player whose sinks are counted is there.
    ASSERT_EQ(before.soundPlayers, 1) << before;
    const std::map<std::string, int> classesBefore = ObjectsByClass();
    const Memory memoryBefore = TreeMemory();
    const std::size_t dispatchedBefore = Dispatched(EventKind::ButtonClicked) + Dispatched(EventKind::MenuChosen) +
                                         Dispatched(EventKind::WindowResized) + Dispatched(EventKind::PointerMoved);
    const auto started = Clock::now();

    // The tree's RSS after each quarter of the rounds: growth that levels
    // off is warming up, growth that goes on is a leak.
    std::string rssByQuarter;
    for (int round = 1; round <= rounds; ++round) {
        activity.round(*this, round);
        ASSERT_FALSE(HasFatalFailure()) << "in round " << round;
        if (round % std::max(1, rounds / 4) == 0)
            rssByQuarter += (rssByQuarter.empty() ? "" : ",") + std::to_string(TreeMemory().rssKib);
    }
    if (activity.finish != nullptr) activity.finish(*this);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    // The rounds did reach the client's handlers.
    const std::size_t dispatched = Dispatched(EventKind::ButtonClicked) + Dispatched(EventKind::MenuChosen) +
                                   Dispatched(EventKind::WindowResized) + Dispatched(EventKind::PointerMoved) -
                                   dispatchedBefore;
    EXPECT_GE(dispatched, static_cast<std::size_t>(rounds));

    const Counts after = countsBackTo(before);
    EXPECT_EQ(after.widgets, before.widgets);
    EXPECT_EQ(after.handles, before.handles);
    EXPECT_EQ(after.regions, before.regions);
    EXPECT_EQ(after.timerObjects, before.timerObjects);
    EXPECT_LE(after.registeredTimers, before.registeredTimers) << "timers left running";
    EXPECT_EQ(after.soundPlayers, before.soundPlayers);
    EXPECT_EQ(after.audioSinks, before.audioSinks);
    EXPECT_EQ(after.qobjects, before.qobjects)
        << "objects by class, after less before:" << ClassDifference(classesBefore, ObjectsByClass());

    const Memory memoryAfter = TreeMemory();
    std::printf("MV_SOAK activity=%s rounds=%d seconds=%.1f processes=%d rss_before_kib=%ld rss_after_kib=%ld "
                "pss_before_kib=%ld pss_after_kib=%ld rss_by_quarter_kib=%s\n",
                activity.name, rounds, seconds, memoryAfter.processes, memoryBefore.rssKib, memoryAfter.rssKib,
                memoryBefore.pssKib, memoryAfter.pssKib, rssByQuarter.c_str());
    std::ostringstream counts;
    counts << after;
    std::printf("MV_SOAK activity=%s counts: %s\n", activity.name, counts.str().c_str());
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(Activities, Soak, ::testing::ValuesIn(kActivities),
                         [](const ::testing::TestParamInfo<Activity>& info) { return info.param.name; });

// The update window's rounds only soak what they claim if tray actions really
// arrived while its creation handler was fading and pausing.
TEST_F(Soak, TrayActionsArriveDuringTheUpdateFade) {
    for (int round = 0; round < 4; ++round) {
        UpdateRound(*this, round);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_GT(Record().trayDuringUpdateFade, 0u);
}

// Clips played with no audio device end at once in silence, and nothing of
// them may stay behind: a client on a machine without sound plays a click at
// every command for as long as it runs. A finished clip leaves no object to
// count, so the bytes the heap still holds are compared instead; a clip that
// stayed would hold at least its own samples.
TEST_F(Soak, ClipsWithoutAnAudioDeviceLeaveNothingBehind) {
    constexpr int kClips = 2000;
    ASSERT_TRUE(qt().PlaySoundFromMemory(assets::ClickSound));
    ASSERT_TRUE(Drive([&] { return TakeCounts(qt()).audioSinks == 0; }));
    // With a device the clips would really play, and this is not that case.
    if (!QMediaDevices::defaultAudioOutput().isNull()) GTEST_SKIP() << "this machine has an audio device";
    const Counts counts = settledCounts();
    ASSERT_EQ(counts.soundPlayers, 1);
    const std::size_t before = HeapInUse();

    for (int clip = 0; clip < kClips; ++clip) ASSERT_TRUE(qt().PlaySoundFromMemory(assets::ClickSound));
    ASSERT_TRUE(Drive([&] { return TakeCounts(qt()).audioSinks == 0; })) << "the clips did not finish";
    settledCounts();
    const std::size_t after = HeapInUse();

    // Far less than a quarter of a clip per clip played.
    const std::size_t bound = kClips * assets::ClickSound.size() / 4;
    EXPECT_LT(after > before ? after - before : 0, bound)
        << "the heap holds " << (after - before) / 1024 << " KiB more after " << kClips << " clips";
}

}  // namespace
}  // namespace mv::test

int main(int argc, char** argv) {
    // Before anything makes a QObject, so that every one is counted.
    if (!mv::test::InstallObjectCensus()) {
        std::fprintf(stderr, "Qt's object hooks are not what this test knows; cannot count objects\n");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--soak-long") == 0) mv::test::LongForm() = true;
    mv::test::PrepareOffscreenHostProcess();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
