// The few things the host asks of the X server directly, where Qt offers no
// way: iconifying a window when no window manager runs, mapping a window
// normally that Qt would map iconified, flushing requests before the process
// ends, and hearing a desktop close request that Qt would hold back. On any
// other platform plugin these do nothing.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace mv::x11 {

// True when Qt runs on the xcb platform plugin.
bool Available();

// True when a window manager runs on the screen of `window`: it owns the
// screen's WM_Sn selection (ICCCM), announces itself through the root's
// _NET_SUPPORTING_WM_CHECK (EWMH), or, like the older managers that do
// neither, holds SubstructureRedirect on the root. Only reads.
bool WindowManagerRunning(QWidget* window);

// Without a window manager nobody acts on a request to iconify, so the window
// does it itself, as a manager would: unmaps it and sets WM_STATE to
// IconicState. Deiconify maps it again with NormalState. ClearState removes
// WM_STATE from a window that is being withdrawn (hidden).
void Iconify(QWidget* window);
void Deiconify(QWidget* window);
void ClearState(QWidget* window);

// Makes the next map of a withdrawn (hidden) window a normal one. Qt marks a
// window's next map as iconic in WM_HINTS when it asks the manager to
// minimise it, and leaves that mark when the manager restores the window or
// when the window is hidden while minimised: mapped again, it would come up
// iconified though nothing asked for it.
void MapNormallyNextTime(QWidget* window);

// Sends every request still buffered to the X server.
void Flush();

// Calls `onDeleteRequest` with the X window that the desktop asks to close
// (WM_DELETE_WINDOW). Qt drops that request for a window that a modal window
// blocks; a host that wants it anyway installs this filter. The callback
// returns true when it has handled the request, which then goes no further.
class CloseRequestFilter : public QAbstractNativeEventFilter {
public:
    explicit CloseRequestFilter(std::function<bool(std::uint32_t xWindow)> onDeleteRequest);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<bool(std::uint32_t)> onDeleteRequest_;
};

}  // namespace mv::x11
