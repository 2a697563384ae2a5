#include "tests/host/soak_counts.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <vector>

#include "host/qt/sound_player.h"

// Qt's table of hooks for object-inspection tools: a callback for every
// QObject constructed and for every one destroyed, anywhere in the process.
// Exported by QtCore for exactly this use; the indices are fixed by its
// version field, which Install checks.
extern quintptr qtHookData[];

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator serves every allocation in these builds.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace mv::test {
namespace {

enum HookIndex : std::size_t { kHookVersion = 0, kHookCount = 1, kHookQtVersion = 2, kAddObject = 3, kRemoveObject = 4 };

// The set of live QObjects, kept by Qt's object hooks. Objects made on other
// threads (the audio thread, the web engine's) are counted but never looked
// into: only objects made on the main thread are inspected.
class ObjectCensus {
public:
    static bool Install() {
        if (qtHookData[kHookVersion] < 1 || qtHookData[kHookCount] <= kRemoveObject ||
            (qtHookData[kHookQtVersion] >> 16) != 6 || qtHookData[kAddObject] != 0 || qtHookData[kRemoveObject] != 0)
            return false;
        mainThread() = std::this_thread::get_id();
        qtHookData[kAddObject] = reinterpret_cast<quintptr>(&Added);
        qtHookData[kRemoveObject] = reinterpret_cast<quintptr>(&Removed);
        return true;
    }

    // Calls visit(object, madeOnMainThread) for every live object, with new
    // objects held back meanwhile.
    template <typename Visit>
    static void ForEach(Visit visit) {
        std::lock_guard lock(mutex());
        for (const auto& [object, onMain] : live()) visit(object, onMain);
    }

private:
    static void Added(QObject* object) {
        const bool onMain = std::this_thread::get_id() == mainThread();
        std::lock_guard lock(mutex());
        live()[object] = onMain;
    }
    static void Removed(QObject* object) {
        std::lock_guard lock(mutex());
        live().erase(object);
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::unordered_map<QObject*, bool>& live() {
        static auto* objects = new std::unordered_map<QObject*, bool>();  // outlives every QObject
        return *objects;
    }
    static std::thread::id& mainThread() {
        static std::thread::id id;
        return id;
    }
};

}  // namespace

bool InstallObjectCensus() { return ObjectCensus::Install(); }

namespace {

// The web engine's classes are built without run-time type information, so
// the sanitizer's check of a member call's dynamic type cannot tell its
// objects from broken ones. The few functions that look into every live
// object skip that one check; everything else keeps it.
#define MV_ANY_LIVE_OBJECT __attribute__((no_sanitize("vptr")))

MV_ANY_LIVE_OBJECT const char* ClassName(const QObject* object) { return object->metaObject()->className(); }

MV_ANY_LIVE_OBJECT bool LivesOnMainThread(const QObject* object) { return object->thread() == qApp->thread(); }

// What the toolkit makes and ends on its own clock, whatever the client does,
// is left out: the global thread pool's threads (image scaling and conversion
// run there; an idle one ends after 30 s) and the web engine's scheduler timer
// (Chromium's delayed tasks come and go on their own schedule). Objects made
// on other threads (the web engine's, the audio thread's) are the libraries'
// and are printed, not compared.
bool ToolkitsOwnClock(const QObject* object) {
    const char* name = ClassName(object);
    return std::strcmp(name, "QThreadPoolThread") == 0 || std::strcmp(name, "QWebEngineMessagePumpScheduler") == 0 ||
           // Qt Quick's process-wide picture store, made the first time a
           // page's drawing needs it (which on a slow machine can be after
           // the first round) and kept for the life of the process.
           std::strcmp(name, "QQuickPixmapStore") == 0;
}

// Qt's desktop widget and its window: made once, the first time the pointer
// is seen to leave every window, and kept for the life of the application.
std::set<const QObject*> DesktopObjects() {
    std::set<const QObject*> desktop;
    for (const QWidget* widget : QApplication::allWidgets()) {
        if (widget->windowType() != Qt::Desktop) continue;
        desktop.insert(widget);
        if (widget->windowHandle() != nullptr) desktop.insert(widget->windowHandle());
    }
    return desktop;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << "widgets " << c.widgets << ", handles " << c.handles << ", regions " << c.regions
               << ", timer objects " << c.timerObjects << ", registered timers " << c.registeredTimers
               << ", sound players " << c.soundPlayers << ", audio sinks " << c.audioSinks << ", QObjects "
               << c.qobjects << " (and " << c.otherThreadObjects << " made on other threads)";
}

Counts TakeCounts(const QtHost& host) {
    Counts counts;
    const std::set<const QObject*> desktop = DesktopObjects();
    counts.widgets = QApplication::allWidgets().size() - static_cast<qsizetype>(std::count_if(
        desktop.begin(), desktop.end(), [](const QObject* object) { return object->isWidgetType(); }));
    counts.handles = host.LiveHandleCount();
    counts.regions = host.RegionCount();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
    ObjectCensus::ForEach([&](QObject* object, bool onMain) {
        if (!onMain) {
            ++counts.otherThreadObjects;
            return;
        }
        if (ToolkitsOwnClock(object) || desktop.count(object) != 0) return;
        ++counts.qobjects;
        if (qobject_cast<QTimer*>(object) != nullptr) ++counts.timerObjects;
        if (const auto* player = qobject_cast<SoundPlayer*>(object)) {
            ++counts.soundPlayers;
            counts.audioSinks += player->activeSinks();
        }
        if (LivesOnMainThread(object))
            counts.registeredTimers += static_cast<int>(dispatcher->registeredTimers(object).size());
    });
    return counts;
}

std::map<std::string, int> ObjectsByClass() {
    std::map<std::string, int> classes;
    const std::set<const QObject*> desktop = DesktopObjects();
    ObjectCensus::ForEach([&](QObject* object, bool onMain) {
        if (onMain && !ToolkitsOwnClock(object) && desktop.count(object) == 0) ++classes[ClassName(object)];
    });
    return classes;
}

std::string ClassDifference(const std::map<std::string, int>& before, const std::map<std::string, int>& after) {
    std::map<std::string, int> difference;
    for (const auto& [name, count] : after) difference[name] += count;
    for (const auto& [name, count] : before) difference[name] -= count;
    std::string text;
    for (const auto& [name, count] : difference)
        if (count != 0) text += " " + name + (count > 0 ? " +" : " ") + std::to_string(count);
    return text.empty() ? " none" : text;
}

std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;  // every arena, the audio thread's too
#endif
}

namespace {

long RollupField(const std::string& pid, const std::string& field) {
    std::ifstream in("/proc/" + pid + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return 0;
}

}  // namespace

Memory TreeMemory() {
    std::unordered_map<long, std::vector<long>> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in("/proc/" + name + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        long ppid = 0;
        rest >> state >> ppid;
        children[ppid].push_back(std::stol(name));
    }
    Memory memory;
    std::vector<long> frontier{static_cast<long>(::getpid())};
    while (!frontier.empty()) {
        const long pid = frontier.back();
        frontier.pop_back();
        memory.rssKib += RollupField(std::to_string(pid), "Rss");
        memory.pssKib += RollupField(std::to_string(pid), "Pss");
        ++memory.processes;
        for (long child : children[pid]) frontier.push_back(child);
    }
    return memory;
}

}  // namespace mv::test
