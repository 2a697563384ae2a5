"""The Xfce panel as the notification area, and what the tests of the
client's status-notifier item need from it.

XfceSession is a harness session whose tray host is xfce4-panel with one
panel holding the systray plugin alone. That plugin runs the session bus's
StatusNotifierWatcher and draws status-notifier items itself (no X window per
icon); it docks XEmbed icons too. Its configuration is the session's own
(an xfconf channel in the session's XDG_CONFIG_HOME, read by xfconfd, which
the session bus starts on demand), so it never asks which layout to use.

PanelDesk drives a client on that panel as a user would: it finds the icon
from the panel's pixels, clicks it, opens the panel's own menu of the item
and chooses entries from the keyboard. CallRecorder records the calls the
panel makes to the client over the bus (a bus monitor), which tells when the
panel has acted and which menu item it asked for.

XfwmSession is the whole Xfce desktop as its users have it: the same panel,
with xfwm4 managing the windows (it reparents each into a frame of its own)
and compositing the screen in xcompmgr's place.
"""

import os
import re

import dbus
from Xlib import X, error as xerror, protocol

import fault_checks as faults
import harness
import reparenting
import tray_checks as checks
from notifier_bus import ITEM_INTERFACE, MENU_INTERFACE, WATCHER, WATCHER_PATH, PanelBus

# One panel across the top of the screen, 30 pixels high, with the
# notification area as its only plugin.
PANEL_CHANNEL = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""


# xfwm4's settings, read from the same xfconf folder. Its compositor on, as
# Xfce has it out of the box; no waiting for a vertical blank, which a virtual
# framebuffer has none of (and its GL probe would only complain about the
# software renderer). Focus follows clicks and goes to new windows, a click
# raises, and nothing is held back as focus stealing. One workspace, so every
# window is on the one shown. Placement is no setting's: a window that names
# its place as the user's (USPosition, as the client's windows do) keeps it.
XFWM_CHANNEL = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfwm4" version="1.0">
  <property name="general" type="empty">
    <property name="use_compositing" type="bool" value="true"/>
    <property name="vblank_mode" type="string" value="off"/>
    <property name="click_to_focus" type="bool" value="true"/>
    <property name="focus_new" type="bool" value="true"/>
    <property name="prevent_focus_stealing" type="bool" value="false"/>
    <property name="raise_on_click" type="bool" value="true"/>
    <property name="workspace_count" type="int" value="1"/>
  </property>
</channel>
"""


class XfceSession(PanelBus, harness.Session):
    """A harness session with xfce4-panel in place of trayer."""

    panel = None

    def write_channel(self, name, text):
        """Writes an xfconf channel into the session's own configuration, where
        xfconfd (started by the bus when a program first asks) reads it."""
        channels = os.path.join(self.home, ".config", "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(channels, exist_ok=True)
        with open(os.path.join(channels, f"{name}.xml"), "w", encoding="utf-8") as f:
            f.write(text)

    def xfce_env(self):
        env = self.base_env()
        # GTK's accessibility bridge would start an accessibility bus of its
        # own through the session bus; nothing here needs one.
        env["NO_AT_BRIDGE"] = "1"
        return env

    def _start_tray_host(self):
        self.write_channel("xfce4-panel", PANEL_CHANNEL)
        # The panel need not wait for a window manager: on the bare desktop
        # none runs, and under xfwm4 it is up before the panel starts.
        self.start_service("xfce4-panel", ["xfce4-panel", "--disable-wm-check"], env=self.xfce_env())
        self.open_bus()
        harness.wait_until(self.host_registered, harness.START_TIMEOUT,
                           "xfce4-panel's watcher to have a host")
        self.panel = harness.wait_until(self._panel_window, harness.START_TIMEOUT, "the panel to be mapped")

    def _panel_window(self):
        dock = self.atom("_NET_WM_WINDOW_TYPE_DOCK")
        for window in self.top_level_windows():
            try:
                if dock in (self.get_property(window, "_NET_WM_WINDOW_TYPE") or []) \
                        and window.get_attributes().map_state == X.IsViewable:
                    return window
            except (xerror.BadWindow, xerror.BadDrawable):
                continue
        return None

    # -- the bus ---------------------------------------------------------------

    def host_registered(self):
        try:
            return bool(self.get(WATCHER, WATCHER_PATH, WATCHER, "IsStatusNotifierHostRegistered"))
        except dbus.DBusException:
            return False

    def items_of(self, pid):
        """(service, path) of each registered item whose owner is this process."""
        found = []
        for entry in self.registered_items():
            service, _, path = entry.partition("/")
            if self.owner_pid(service) == pid:
                found.append((service, "/" + path))
        return found

    # -- the panel's pixels ----------------------------------------------------

    def panel_picture(self, name):
        from PIL import Image
        return Image.open(self.screenshot(os.path.join(self.dir, f"{name}.png"), self.panel))

    def icon_box(self, name="panel"):
        """(x, y, width, height) on the screen of what the panel draws over
        its background (its border left out): the icons it shows; None while
        it shows none."""
        picture = self.panel_picture(name).convert("RGB")
        width, height = picture.size
        pixels = picture.load()
        inner = [(x, y) for y in range(2, height - 2) for x in range(2, width - 2)]
        background = checks.background_colour(pixels, inner)
        drawn = [point for point in inner if checks.differs(pixels[point], background)]
        if not drawn:
            return None
        left, top, _, _ = self.geometry(self.panel)
        xs, ys = [x for x, _ in drawn], [y for _, y in drawn]
        return left + min(xs), top + min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


class XfwmSession(reparenting.FramedWindows, XfceSession):
    """The Xfce desktop with its window manager: xfwm4 manages the windows and
    composites the screen in xcompmgr's place, and is up before the panel, as
    an Xfce session starts them."""

    def _start_tray_host(self):
        self.write_channel("xfwm4", XFWM_CHANNEL)
        self.xfwm = self.start_service("xfwm4", ["xfwm4"], env=self.xfce_env())
        self.xfwm.wait_until(lambda: self.selection_owner("WM_S0") is not None and self.manager_name() == "Xfwm4",
                             "xfwm4 to manage the screen")
        super()._start_tray_host()

    def _start_compositor(self):
        harness.wait_until(lambda: self.selection_owner("_NET_WM_CM_S0"), harness.START_TIMEOUT,
                           "xfwm4's compositor to take over")

    # -- what the manager shows ------------------------------------------------

    def manager_name(self):
        """The name of the window the manager announces itself by (EWMH), or None."""
        check = self.get_cardinals(self.root, "_NET_SUPPORTING_WM_CHECK")
        if not check:
            return None
        return self.window_caption(self.x.create_resource_object("window", check[0]))

    def net_wm_state(self, window):
        """The names in the window's _NET_WM_STATE."""
        return {self.x.get_atom_name(atom) for atom in self.get_property(window, "_NET_WM_STATE") or []}

    def workarea(self):
        """(x, y, width, height) of the first workspace's work area: the screen
        less the panel's strut."""
        return tuple(self.get_cardinals(self.root, "_NET_WORKAREA")[:4])

    def active_window(self):
        value = self.get_cardinals(self.root, "_NET_ACTIVE_WINDOW")
        return value[0] if value else None

    def stacked_above(self, upper, lower):
        """Whether the frame of `upper` lies above the frame of `lower` in the
        X server's stacking order."""
        order = [window.id for window in self.root.query_tree().children]
        return order.index(self.frame_of(upper).id) > order.index(self.frame_of(lower).id)

    # -- asking the manager, as pagers and task lists do -----------------------

    def _send_to_manager(self, window, message, data):
        event = protocol.event.ClientMessage(window=window, client_type=self.atom(message),
                                             data=(32, data + [0] * (5 - len(data))))
        self.root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.x.flush()

    def ask_manager_to_close(self, window):
        """_NET_CLOSE_WINDOW, as a task list sends it: the manager passes it on
        to the window as WM_DELETE_WINDOW."""
        self._send_to_manager(window, "_NET_CLOSE_WINDOW", [X.CurrentTime, _SOURCE_PAGER])

    def ask_manager_to_activate(self, window):
        """_NET_ACTIVE_WINDOW, as a task list sends it when its button of a
        minimised window is clicked: the manager restores the window."""
        self._send_to_manager(window, "_NET_ACTIVE_WINDOW", [_SOURCE_PAGER, X.CurrentTime])

    def manager_barrier(self):
        """Returns once xfwm4 has handled every request that reached the X
        server before: it answers _NET_REQUEST_FRAME_EXTENTS for a window of
        ours in its turn, by setting that window's _NET_FRAME_EXTENTS."""
        probe = self.root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent)
        try:
            self._send_to_manager(probe, "_NET_REQUEST_FRAME_EXTENTS", [])
            harness.wait_until(lambda: self.get_property(probe, "_NET_FRAME_EXTENTS") is not None,
                               checks.ACTION_TIMEOUT, "xfwm4 to answer")
        finally:
            probe.destroy()
            self.x.flush()


# EWMH source indication of a request from a pager or task list: the user's own.
_SOURCE_PAGER = 2


# ---------------------------------------------------------------------------
# The calls the panel makes to the client

_CALL_HEADER = re.compile(r"^method call time=\S+ sender=(\S+) -> destination=(\S+) serial=\d+ "
                          r"path=([^;]*); interface=([^;]*); member=(\S+)")


class CallRecorder:
    """A bus monitor that records every call of the item's and the menu's
    interfaces, with its arguments as the monitor prints them."""

    def __init__(self, session):
        self.session = session
        self.service = session.start_service("dbus-monitor", [
            "dbus-monitor", "--address", session.bus_address,
            f"type='method_call',interface='{ITEM_INTERFACE}'",
            f"type='method_call',interface='{MENU_INTERFACE}'"])
        # The monitor reports its own name going once it has become a monitor.
        harness.wait_until(lambda: "member=NameLost" in self._text(), harness.START_TIMEOUT,
                           "the bus monitor to start")

    def _text(self):
        if not self.service.running():
            raise AssertionError("dbus-monitor ended:\n" + self.service.log_tail())
        return self.service.output()

    def calls(self):
        """(sender, member, argument lines) of each call recorded so far."""
        found = []
        for line in self._text().splitlines():
            header = _CALL_HEADER.match(line)
            if header:
                found.append((header.group(1), header.group(5), []))
            elif line.startswith(" ") and found:
                found[-1][2].append(line.strip())
            elif line.strip():
                found.append((None, None, []))     # a message of another kind
        return [call for call in found if call[1] is not None]

    def count(self, member):
        return sum(1 for _, name, _ in self.calls() if name == member)

    def wait_for(self, member, before):
        """Waits for a call of member beyond the `before` seen earlier."""
        harness.wait_until(lambda: self.count(member) > before, checks.ACTION_TIMEOUT,
                           f"the panel to call {member}")

    def clicked(self):
        """The ids of the menu items the panel said were clicked, in order,
        from Event and EventGroup alike."""
        ids = []
        for _, member, arguments in self.calls():
            if member not in ("Event", "EventGroup"):
                continue
            last_id = None
            for argument in arguments:
                if argument.startswith("int32 ") and last_id is None:
                    last_id = int(argument.split()[1])
                elif argument == 'string "clicked"' and last_id is not None:
                    ids.append(last_id)
                elif argument.startswith("uint32 "):
                    last_id = None          # the end of one event
        return ids

    def senders_of(self, member):
        return {sender for sender, name, _ in self.calls() if name == member}


# ---------------------------------------------------------------------------
# The client on the panel

class PanelDesk(checks.Desk):
    """A running client whose icon is a status-notifier item on the Xfce
    panel. Menus are the panel's own pop-up menu of the item and the client's
    own menus alike."""

    def __init__(self, session, client, main_window, item, recorder):
        super().__init__(session, client, main_window)
        self.service, self.path = item
        self.recorder = recorder

    # -- the item over the bus --------------------------------------------------

    def item_property(self, name):
        return self.session.get(self.service, self.path, ITEM_INTERFACE, name)

    def call_item(self, method, *args):
        return self.session.call(self.service, self.path, ITEM_INTERFACE, method, *args)

    def exported_menu(self):
        """The menu the item exports, read as the panel reads it."""
        return self.session.exported_menu(self.service, str(self.item_property("Menu")))

    # -- the icon ------------------------------------------------------------------

    def tray_icon(self):
        return None     # nothing of the client's is docked: the panel draws the icon

    def icon_centre(self):
        x, y, width, height = harness.wait_until(self.session.icon_box, checks.ACTION_TIMEOUT,
                                                 "the panel to draw the icon")
        return x + width // 2, y + height // 2

    def click_icon(self, button=1, repeat=1):
        """A click as the panel hears it; returns once the panel has passed it
        on (Activate for the left button, SecondaryActivate for the middle one)."""
        member = {1: "Activate", 2: "SecondaryActivate"}[button]
        before = self.recorder.count(member)
        self.click_at(*self.icon_centre(), button=button, repeat=repeat)
        self.recorder.wait_for(member, before + repeat - 1)

    # -- menus -----------------------------------------------------------------------

    def panel_menus(self):
        """The panel's mapped pop-up menus."""
        popup = self.session.atom("_NET_WM_WINDOW_TYPE_POPUP_MENU")
        found = []
        for window in self.session.top_level_windows():
            try:
                attributes = window.get_attributes()
                if not attributes.override_redirect or attributes.map_state != X.IsViewable or self._owned(window):
                    continue
                if popup in (self.session.get_property(window, "_NET_WM_WINDOW_TYPE") or []):
                    found.append(window)
            except (xerror.BadWindow, xerror.BadDrawable):
                continue
        return found

    def client_menus(self):
        return super().menus()

    def menus(self):
        return self.panel_menus() + self.client_menus()

    def open_menu(self):
        """Right-clicks the icon and returns the panel's menu of the item."""
        return self.pop_up(self.panel_menus, lambda: self.click_at(*self.icon_centre(), button=3),
                           "the panel's menu of the item to pop up")

    def choose(self, entry):
        """Chooses an entry of the panel's menu by its place, from the
        keyboard; returns once the client has handled what the panel passed
        on, with the id the panel said was clicked."""
        before = len(self.recorder.clicked())
        super().choose(entry)
        harness.wait_until(lambda: len(self.recorder.clicked()) > before, checks.ACTION_TIMEOUT,
                           f"the panel to pass on the choice of {entry!r}")
        self.barrier()
        return self.recorder.clicked()[before]

    def barrier(self):
        """Returns once the client has handled every call the panel made
        before: a panel that asks the item for its menu (ContextMenu) gets the
        client's own pop-up menu, which maps after everything the earlier
        calls asked of the X server. The map is taken from the map event: under
        xfwm4 a menu that opens just as the focus leaves a window the client
        has hidden may close again before anyone looks."""
        watcher = checks.MapWatcher(self.session)
        try:
            self.call_item("ContextMenu", dbus.Int32(0), dbus.Int32(0))
            popped = harness.wait_until(
                lambda: [window for window, override in watcher.collect_with_override()
                         if override and self._made_by_client(window)],
                checks.ACTION_TIMEOUT, "the client's menu to pop up")
        finally:
            watcher.close()
        self.move_to(*checks.POINTER_REST)
        if set(popped) & {w.id for w in self.client_menus()}:
            self.session.xdotool("key", "Escape")
        harness.wait_until(lambda: not set(popped) & {w.id for w in self.client_menus()}, checks.ACTION_TIMEOUT,
                           "the client's menu to close")

    def _made_by_client(self, window_id):
        """Whether the client's connection made the window, which may be gone
        already: its id carries that connection's resource-id base. Tips that
        are still there do not count (a window that is gone reads as none)."""
        mask = self.session.x.display.info.resource_id_mask
        if window_id & ~mask != self.main.id & ~mask:
            return False
        return not self.is_tip(self.session.x.create_resource_object("window", window_id))

    def context_menu(self):
        """Calls ContextMenu as a panel would; returns the client's menu it pops up."""
        return self.pop_up(self.client_menus, lambda: self.call_item("ContextMenu", dbus.Int32(0), dbus.Int32(0)),
                           "the client's menu to pop up")

    def stop(self):
        """Ends the client if it still runs, and waits for the watcher to
        drop its item, so that the next client's is the only one."""
        self.client.stop()
        harness.wait_until(lambda: not self.session.items_of(self.client.pid), checks.ACTION_TIMEOUT,
                           "the watcher to drop the client's item")


def start_panel_desk(session, recorder):
    """Starts a client and waits until it is up (faults.start_up), its item
    registered with the panel's watcher and drawn on the panel."""
    started = faults.start_up(session)
    items = harness.wait_until(lambda: session.items_of(started.client.pid), checks.ACTION_TIMEOUT,
                               "the client's item to be registered with the watcher")
    desk = PanelDesk(session, started.client, started.main, items[0], recorder)
    desk.icon_centre()
    return desk
