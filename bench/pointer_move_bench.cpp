// The cost of one pointer movement over the main window's minimise button:
// the mouse event through Qt's delivery, the host's PointerMoved, the
// client's dispatcher and hover handler, and ShowHoverTip, with the client's
// real window definitions on the offscreen platform. Prints "key value" lines
// for bench/compare.py:
//   allocations_counted                0 where allocations cannot be counted
//   first_move_allocations             heap allocations of the first movement
//   {delivered,handled}_us_median/...  one later movement, in microseconds:
//                                      delivered as input is (QApplication::
//                                      notify onward) or handed to the widget
//   {delivered,handled}_malloc_calls, _operator_new_calls
//                                      allocations of all the later movements
//   later_moves                        how many later movements there were
//   tip_shown                          1 when the button's tip shows
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

#include "app/dispatch.h"
#include "bench/counting_allocator.h"
#include "host/qt/qt_host.h"
#include "windows/identities.h"
#include "windows/window_registry.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMoves = 20000;
// Time for the fade-in and the pane's start to finish before anything is
// timed; the figure is about a window at rest.
constexpr int kSettleMs = 3000;

void RunEventsFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool TipShown() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) {
        return w->objectName() == QStringLiteral("mv-hover-tip") && w->isVisible();
    });
}

double Percentile(const std::vector<double>& sorted, double fraction) {
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

struct Measured {
    std::vector<double> sortedMicroseconds;
    mv::bench::AllocationCount allocations;
};

// Times every movement after the first on its own; counts the allocations of
// them all together.
template <typename Deliver>
Measured Measure(const std::vector<std::unique_ptr<QMouseEvent>>& moves, Deliver deliver) {
    Measured measured;
    std::vector<double>& microseconds = measured.sortedMicroseconds;
    microseconds.resize(moves.size() - 1);
    mv::bench::StartCountingAllocations();
    for (std::size_t i = 1; i < moves.size(); ++i) {
        const Clock::time_point start = Clock::now();
        deliver(moves[i].get());
        microseconds[i - 1] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    measured.allocations = mv::bench::StopCountingAllocations();
    std::sort(microseconds.begin(), microseconds.end());
    return measured;
}

void Print(const char* how, const Measured& measured) {
    const std::vector<double>& sorted = measured.sortedMicroseconds;
    const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
    std::printf("%s_us_median %.3f\n", how, Percentile(sorted, 0.5));
    std::printf("%s_us_p10 %.3f\n", how, Percentile(sorted, 0.1));
    std::printf("%s_us_p90 %.3f\n", how, Percentile(sorted, 0.9));
    std::printf("%s_us_mean %.3f\n", how, mean);
    std::printf("%s_malloc_calls %zu\n", how, measured.allocations.malloc);
    std::printf("%s_operator_new_calls %zu\n", how, measured.allocations.operatorNew);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    mv::QtHost host(argc, argv, &mv::FindWindowDefinition, &mv::Dispatch);
    host.LoadStartWindow(mv::kMainWindow.window);
    RunEventsFor(kSettleMs);

    QWidget* button = host.ControlWidgetOf(mv::kMinimizeButton);
    if (button == nullptr || !button->isVisible()) {
        std::fprintf(stderr, "pointer_move_bench: the minimise button is not showing\n");
        host.EndProgram(1);
    }
    // The pointer rests over the button, as it does while someone hovers it.
    const QPoint centre = button->rect().center();
    QCursor::setPos(button->mapToGlobal(centre));

    // Movements back and forth inside the button, made beforehand so that
    // making them is neither timed nor counted.
    std::vector<std::unique_ptr<QMouseEvent>> moves;
    moves.reserve(kMoves + 1);
    for (int i = 0; i <= kMoves; ++i) {
        const QPointF at(centre.x() + (i % 5) - 2, centre.y() + (i % 3) - 1);
        moves.push_back(std::make_unique<QMouseEvent>(QEvent::MouseMove, at, button->mapToGlobal(at), Qt::NoButton,
                                                      Qt::NoButton, Qt::NoModifier));
    }

    mv::bench::StartCountingAllocations();
    QCoreApplication::sendEvent(button, moves.front().get());
    const mv::bench::AllocationCount first = mv::bench::StopCountingAllocations();
    std::printf("allocations_counted %d\n", first.counted ? 1 : 0);
    std::printf("first_move_allocations %zu\n", first.total());

    // Delivered as input is (QApplication::notify, filters, the widget), and
    // handed to the widget directly: the difference is Qt's delivery alone.
    const Measured delivered = Measure(moves, [button](QMouseEvent* move) { QCoreApplication::sendEvent(button, move); });
    const Measured handled = Measure(moves, [button](QMouseEvent* move) { static_cast<QObject*>(button)->event(move); });
    Print("delivered", delivered);
    Print("handled", handled);
    std::printf("later_moves %d\n", kMoves);
    std::printf("tip_shown %d\n", TipShown() ? 1 : 0);
    // As the client ends: at once, without tearing the web engine down.
    host.EndProgram(0);
}
