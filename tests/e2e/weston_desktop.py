"""Wayland desktops from weston, the Wayland reference compositor, for the
client to run on as it would in a Wayland session.

WestonXwaylandSession: weston on its headless backend with Xwayland, the
  default of a Wayland session: WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland and
  DISPLAY all set, QT_QPA_PLATFORM not. The harness reaches the X side of it
  as it reaches Xvfb; weston's own X window manager frames the windows.

WestonOnlySession: a session with no X display for the client at all. Weston
  runs on its X11 backend as one window on the harness's private Xvfb, so its
  output can be photographed and the pointer driven with xdotool from
  outside; the client gets WAYLAND_DISPLAY only.

WestonPanelSession: the same with a panel that shows status-notifier items
  on the session bus (fake_watcher.py), the notification area a Wayland
  client can have; the test plays the panel's part over the bus.

Both start weston in the session's own XDG_RUNTIME_DIR on a socket of their
own and stop it with the rest of the session.
"""

import os
import re

from PIL import Image, ImageChops
from Xlib import X
from Xlib import display as xdisplay

import harness
import notifier_bus
import reparenting
import window_checks as checks

WAYLAND_SOCKET = "mv-wayland"
OUTPUT_SIZE = (1200, 980)           # weston's window on Xvfb, inside the screen
OUTPUT_BACKGROUND = (0x20, 0x40, 0x60)
# Weston keeps drawing its pointer where the pointer left its window, so the
# pointer rests in the output's bottom-right corner, where only a few pixels
# of it show; what the client shows is looked for outside that corner.
REST_CORNER = 8

# What Qt writes at every opacity change on a plugin that draws none.
OPACITY_COMPLAINT = "does not support setting window opacity"

EXIT_VIOLET = (126, 92, 176)        # the panel of ExitPanelImage

_XSERVER_LINE = re.compile(rb"xserver listening on display (:\d+)")


def client_output(client):
    """Everything the client has written to stdout and stderr."""
    return client.service.output()


class _Weston:
    """What both desktops share: weston in the session's runtime folder."""

    def wayland_env(self, env):
        """The client's environment in a Wayland session."""
        env.pop("QT_QPA_PLATFORM", None)
        env["WAYLAND_DISPLAY"] = WAYLAND_SOCKET
        env["XDG_SESSION_TYPE"] = "wayland"
        return env

    def _start_weston(self, name, arguments, env):
        self.weston_log = os.path.join(self.logs, f"{name}-core.log")
        self.weston = self.start_service(name, [
            "weston", f"--socket={WAYLAND_SOCKET}", "--idle-time=0", f"--log={self.weston_log}",
            *arguments], env=env)
        socket = os.path.join(self.runtime_dir, WAYLAND_SOCKET)
        self.weston.wait_until(lambda: os.path.exists(socket), "weston's Wayland socket")

    def weston_core_log(self):
        try:
            with open(self.weston_log, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""


class WestonXwaylandSession(_Weston, reparenting.FramedWindows, harness.Session):
    """A Wayland session with Xwayland; no tray host and no other compositor."""

    def _start_x_server(self):
        env = self.base_env()
        env.pop("DISPLAY", None)
        self._start_weston("weston", ["--backend=headless-backend.so", "--use-pixman",
                                      f"--width={harness.SCREEN_SIZE[0]}",
                                      f"--height={harness.SCREEN_SIZE[1]}", "--xwayland", "--no-config"], env)

        # Weston picks a free display number itself and starts Xwayland on it
        # at the first connection.
        def display_number():
            match = _XSERVER_LINE.search(self.weston_core_log())
            return match and match.group(1).decode()
        self.display_name = self.weston.wait_until(display_number, "weston to open an X display")
        self.x = xdisplay.Display(self.display_name)
        self.root = self.x.screen().root

    def _start_tray_host(self):
        pass   # weston has no notification area

    def _start_compositor(self):
        pass   # weston composites

    def client_env(self):
        return self.wayland_env(super().client_env())


class WestonOnlySession(_Weston, harness.Session):
    """The client on Wayland alone, photographed through weston's window on
    the harness's Xvfb."""

    def _start_tray_host(self):
        config = os.path.join(self.dir, "weston.ini")
        red, green, blue = OUTPUT_BACKGROUND
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\n"
                    f"[shell]\npanel-position=none\nbackground-color=0xff{red:02x}{green:02x}{blue:02x}\n")
        width, height = OUTPUT_SIZE
        self._start_weston("weston", ["--backend=x11-backend.so", "--use-pixman", f"--width={width}",
                                      f"--height={height}", f"--config={config}"], self.base_env())
        self.output = harness.wait_until(self._output_window, harness.START_TIMEOUT,
                                         "weston's window on the X server")

        # Weston places its pointer only once it has seen the pointer come in,
        # which it may miss while it is still starting.
        def background_alone():
            self.move_pointer(harness.SCREEN_SIZE[0] - 1, harness.SCREEN_SIZE[1] - 1)
            self.move_pointer(*self._rest_place())
            return self.client_area() is None and self._pointer_resting()
        harness.wait_until(background_alone, harness.START_TIMEOUT, "weston's output to show its background alone",
                           interval=0.5)

    def _output_window(self):
        for window in self.top_level_windows():
            attributes = window.get_attributes()
            geometry = window.get_geometry()
            if attributes.map_state == X.IsViewable and (geometry.width, geometry.height) == OUTPUT_SIZE:
                return window
        return None

    def _start_compositor(self):
        pass   # weston composites

    def client_env(self):
        env = self.wayland_env(super().client_env())
        env.pop("DISPLAY", None)
        return env

    # -- what weston shows -----------------------------------------------------

    def output_origin(self):
        x, y, _, _ = self.geometry(self.output)
        return x, y

    def output_image(self):
        """Weston's output as it is drawn now, 1:1."""
        x, y = self.output_origin()
        width, height = OUTPUT_SIZE
        image = self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (width, height), image.data, "raw", "BGRX")

    def client_area(self, image=None):
        """(left, top, right, bottom) on the screen of everything on weston's
        output that is not its background (the pointer's resting corner left
        out), or None."""
        return self.changed_area(Image.new("RGB", OUTPUT_SIZE, OUTPUT_BACKGROUND), image)

    def rest_pointer(self):
        """The pointer in the output's bottom-right corner (REST_CORNER),
        once weston draws it there: until then the output may show it where
        it was."""
        self.move_pointer(*self._rest_place())
        harness.wait_until(self._pointer_resting, harness.START_TIMEOUT,
                           "weston to draw the pointer in the output's corner")

    def _rest_place(self):
        x, y = self.output_origin()
        return x + OUTPUT_SIZE[0] - 1, y + OUTPUT_SIZE[1] - 1

    def _pointer_resting(self):
        return checks.grab(self, area=(*self._rest_place(), 1, 1)).getpixel((0, 0)) != OUTPUT_BACKGROUND

    def changed_area(self, before, image=None):
        """(left, top, right, bottom) on the screen of what differs on the
        output from `before` (an earlier output_image), the pointer's resting
        corner left out; None when nothing does."""
        image = (image or self.output_image()).copy()
        earlier = before.copy()
        width, height = OUTPUT_SIZE
        corner = (width - REST_CORNER, height - REST_CORNER, width, height)
        image.paste(OUTPUT_BACKGROUND, corner)
        earlier.paste(OUTPUT_BACKGROUND, corner)
        box = ImageChops.difference(image, earlier).getbbox()
        if box is None:
            return None
        x, y = self.output_origin()
        return box[0] + x, box[1] + y, box[2] + x, box[3] + y

    def main_window_origin(self):
        """MainWindow's top-left corner on the screen while weston shows the
        858 x 641 window alone, with the start page in its pane; else None."""
        area = self.client_area()
        if area is None or (area[2] - area[0], area[3] - area[1]) != checks.MAIN_SIZE:
            return None
        page = checks.grab(self, area=(area[0] + 8, area[1] + 300, 1, 1)).getpixel((0, 0))
        return area[:2] if checks.near(page, checks.MAIN_PAGE_BACKGROUND, 10) else None

    def exit_confirm_origin(self):
        """The top-left corner of ExitConfirmWindow, placed by weston: its
        violet panel runs from the window's left edge to its bottom."""
        box = checks.colour_box(self.output_image(), EXIT_VIOLET, 12)
        if box is None or box[2] - box[0] != checks.EXIT_SIZE[0]:
            return None
        x, y = self.output_origin()
        return x + box[0], y + box[3] - checks.EXIT_SIZE[1]


class WestonOnlyTest(harness.DesktopTest):
    """Tests on Wayland alone, each with a client of its own."""

    @classmethod
    def desktop(cls):
        return WestonOnlySession()

    def start_shown_client(self, env=None):
        """Starts a client on an empty output; returns it and MainWindow's
        top-left corner on the screen once weston shows the window with its
        start page. When the test ends, so does the client, and the pointer
        rests in its corner again."""
        session = self.session
        # Nothing of an earlier client is left on the output to be taken for
        # this one's window.
        session.rest_pointer()
        harness.wait_until(lambda: session.client_area() is None, 30, "weston's output to be empty")
        self.addCleanup(session.rest_pointer)
        client = self.start_client(env=env)

        def shown():
            checks.assert_still_running(client, "start-up")
            return session.main_window_origin()
        return client, harness.wait_until(shown, harness.CLIENT_START_TIMEOUT,
                                          "MainWindow with its start page on weston")


# ---------------------------------------------------------------------------
# A status-notifier panel on the bus

FAKE_WATCHER = os.path.join(harness.HERE, "fake_watcher.py")


class WestonPanelSession(notifier_bus.PanelBus, WestonOnlySession):
    """Weston alone, with a panel's watcher on the session bus that says a
    host shows items and keeps every registration."""

    def _start_tray_host(self):
        super()._start_tray_host()
        self.watcher = self.start_service("fake-watcher", [harness.PYTHON, FAKE_WATCHER])
        self.watcher.wait_until(lambda: "ready" in self.watcher.output(), "the fake watcher to own its name")
        self.open_bus()
