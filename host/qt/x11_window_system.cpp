#include "host/qt/x11_window_system.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace mv::x11 {

namespace {

// ICCCM WM_STATE values, also the initial states of WM_HINTS.
constexpr std::uint32_t kNormalState = 1;
constexpr std::uint32_t kIconicState = 3;

// ICCCM WM_HINTS: nine 32-bit fields; the initial state is the third, and
// counts only where the flags (the first) carry StateHint.
constexpr std::uint32_t kWmHintsFields = 9;
constexpr std::uint32_t kStateHint = 1U << 1;
constexpr std::size_t kInitialStateField = 2;

xcb_connection_t* Connection() {
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The window that a WINDOW-typed property of `window` names, or XCB_NONE.
xcb_window_t WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const auto cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return XCB_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

struct ScreenOf {
    xcb_window_t root = XCB_NONE;
    int number = 0;
};

// The screen a window is on: its root, and that root's place among the
// server's screens. Without a window, the first screen.
std::optional<ScreenOf> FindScreen(xcb_connection_t* connection, QWidget* window) {
    xcb_window_t root = XCB_NONE;
    if (window != nullptr) {
        const auto cookie = xcb_get_geometry(connection, static_cast<xcb_window_t>(window->winId()));
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, cookie, nullptr));
        if (!geometry) return std::nullopt;
        root = geometry->root;
    }
    int number = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0; xcb_screen_next(&it), ++number)
        if (root == XCB_NONE || it.data->root == root) return ScreenOf{it.data->root, number};
    return std::nullopt;
}

void SetWmState(xcb_connection_t* connection, xcb_window_t window, std::uint32_t state) {
    const xcb_atom_t wmState = Atom(connection, "WM_STATE");
    const std::uint32_t data[2] = {state, XCB_NONE};  // state, icon window
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, data);
}

}  // namespace

bool Available() { return Connection() != nullptr; }

bool WindowManagerRunning(QWidget* window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) return false;
    const std::optional<ScreenOf> screen = FindScreen(connection, window);
    if (!screen) return false;
    // ICCCM 2.0: the manager of screen n owns the selection WM_Sn.
    const std::string selection = "WM_S" + std::to_string(screen->number);
    const auto owner = xcb_get_selection_owner(connection, Atom(connection, selection.c_str()));
    Reply<xcb_get_selection_owner_reply_t> owned(xcb_get_selection_owner_reply(connection, owner, nullptr));
    if (owned && owned->owner != XCB_NONE) return true;
    // EWMH: the root names a window that names itself. A manager that has
    // gone away may leave the root's property behind; the window it names
    // then no longer names itself.
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t announced = WindowProperty(connection, screen->root, check);
    if (announced != XCB_NONE && WindowProperty(connection, announced, check) == announced) return true;
    // Older managers (twm) do neither, but every manager redirects the
    // requests of the root's children to itself, and only one client at a
    // time can: SubstructureRedirect among the masks selected on the root.
    const auto attributes = xcb_get_window_attributes(connection, screen->root);
    Reply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(connection, attributes, nullptr));
    return reply && (reply->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
}

void Iconify(QWidget* window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || window == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    SetWmState(connection, id, kIconicState);
    xcb_unmap_window(connection, id);
    xcb_flush(connection);
}

void Deiconify(QWidget* window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || window == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    SetWmState(connection, id, kNormalState);
    xcb_map_window(connection, id);
    xcb_flush(connection);
}

void ClearState(QWidget* window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || window == nullptr) return;
    xcb_delete_property(connection, static_cast<xcb_window_t>(window->winId()), Atom(connection, "WM_STATE"));
    xcb_flush(connection);
}

void MapNormallyNextTime(QWidget* window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || window == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const auto cookie = xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kWmHintsFields);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32) return;  // no hints: the window maps normally
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    if (count <= kInitialStateField) return;
    std::uint32_t hints[kWmHintsFields] = {};
    std::memcpy(hints, xcb_get_property_value(reply.get()), std::min<std::size_t>(count, kWmHintsFields) * 4);
    if ((hints[0] & kStateHint) == 0 || hints[kInitialStateField] == kNormalState) return;
    hints[kInitialStateField] = kNormalState;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        static_cast<std::uint32_t>(std::min<std::size_t>(count, kWmHintsFields)), hints);
    xcb_flush(connection);
}

void Flush() {
    if (xcb_connection_t* connection = Connection()) xcb_flush(connection);
}

CloseRequestFilter::CloseRequestFilter(std::function<bool(std::uint32_t)> onDeleteRequest)
    : onDeleteRequest_(std::move(onDeleteRequest)) {}

bool CloseRequestFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32) return false;
    // Atoms are looked up once per connection; a client message is rare.
    static xcb_connection_t* atomsOf = nullptr;
    static xcb_atom_t protocols = XCB_ATOM_NONE;
    static xcb_atom_t deleteWindow = XCB_ATOM_NONE;
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) return false;
    if (atomsOf != connection) {
        protocols = Atom(connection, "WM_PROTOCOLS");
        deleteWindow = Atom(connection, "WM_DELETE_WINDOW");
        atomsOf = connection;
    }
    if (client->type != protocols || client->data.data32[0] != deleteWindow) return false;
    return onDeleteRequest_(client->window);
}

}  // namespace mv::x11
