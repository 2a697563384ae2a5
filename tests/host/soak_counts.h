// What the soak counts, and the process tree's memory. Every live QObject of
// the process is known through Qt's object hooks, so timers, sound players
// and objects of every kind can be counted, not only those a test can reach
// from a window.
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <map>
#include <ostream>
#include <string>

#include "host/qt/qt_host.h"

namespace mv::test {

// Starts keeping the set of live QObjects. Call before anything makes one;
// false if Qt's hooks are not the ones this knows or are taken already.
bool InstallObjectCensus();

struct Counts {
    qsizetype widgets = 0;      // live widgets but Qt's desktop widget
    std::size_t handles = 0;
    std::size_t regions = 0;
    int timerObjects = 0;       // live QTimer objects made on the main thread
    int registeredTimers = 0;   // timers the main thread's event dispatcher runs
    int soundPlayers = 0;       // the host's player, made at the first clip
    int audioSinks = 0;         // clips handed to the audio thread and not finished
    std::size_t qobjects = 0;   // live QObjects made on the main thread
    std::size_t otherThreadObjects = 0;  // the libraries' own; not compared
    bool operator==(const Counts& other) const {
        return widgets == other.widgets && handles == other.handles && regions == other.regions &&
               timerObjects == other.timerObjects && registeredTimers == other.registeredTimers &&
               soundPlayers == other.soundPlayers && audioSinks == other.audioSinks && qobjects == other.qobjects;
    }
    // Back where `before` was: the same, except that a timer that was running
    // then and has stopped since is no leak.
    bool backTo(const Counts& before) const {
        Counts same = *this;
        if (same.registeredTimers <= before.registeredTimers) same.registeredTimers = before.registeredTimers;
        return same == before;
    }
};

std::ostream& operator<<(std::ostream& out, const Counts& counts);

// The counts now. Takes no event loop of its own, whose timers would count.
Counts TakeCounts(const QtHost& host);

// Live objects made on the main thread by class, and what changed between
// two such tables, to name what a mismatch of counts is made of.
std::map<std::string, int> ObjectsByClass();
std::string ClassDifference(const std::map<std::string, int>& before, const std::map<std::string, int>& after);

// Bytes the process's heap holds for live allocations now (the sanitizer's
// allocator in sanitizer builds, the C library's otherwise).
std::size_t HeapInUse();

// This process and every process below it (the web engine's helpers).
struct Memory {
    long rssKib = 0;
    long pssKib = 0;
    int processes = 0;
};
Memory TreeMemory();

}  // namespace mv::test
