// The host's table of native window handles: 32-bit numbers handed to the
// client for a window or a graphic button. A number is never given out twice
// in a run, and the entries of a closed window are dropped, so a handle kept
// across a pause finds nothing instead of another window.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <unordered_map>

#include "host/host.h"

namespace mv {

// The style word a window starts with: a visible frameless pop-up window
// (WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN).
inline constexpr std::uint32_t kTopLevelStyle = 0x96000000u;
// A graphic button is a visible child window (WS_CHILD | WS_VISIBLE |
// WS_CLIPSIBLINGS | WS_CLIPCHILDREN).
inline constexpr std::uint32_t kChildStyle = 0x56000000u;

struct HandleEntry {
    QPointer<QWidget> widget;
    ControlIdentity window = 0;   // the window the widget belongs to
    bool topLevel = false;
    WinInt style = 0;             // what GetWindowLongA(-16) reads
};

class HandleTable {
public:
    // Even numbers from a start well away from 0, as the platform's handles look.
    static constexpr NativeHandle kFirstHandle = 0x00010010u;

    // first: the number the first handle gets, even and not 0 (tests start
    // near the end of the range).
    explicit HandleTable(NativeHandle first = kFirstHandle) : next_(first) {}

    // A new handle for the widget; 0, the null handle, once every number has
    // been given out: a number is never given out twice.
    NativeHandle add(QWidget* widget, ControlIdentity window, bool topLevel);
    // The live entry of a handle; nullptr for 0, unknown, dropped or a widget
    // that is gone.
    HandleEntry* find(NativeHandle handle);
    // Drops every handle of a window (it is closing).
    void dropWindow(ControlIdentity window);
    std::size_t liveCount() const { return entries_.size(); }

private:
    std::unordered_map<NativeHandle, HandleEntry> entries_;
    NativeHandle next_;
};

}  // namespace mv
