"""End-to-end harness: the real client on a private virtual desktop.

A Session starts, in a private temporary folder:
  - Xvfb on a display number it picks itself (-displayfd), 1280x1024x24;
  - a D-Bus session bus of its own, as every desktop session has one (so no
    library ever starts one for want of it);
  - trayer as the notification-area host, xcompmgr as the compositor;
  - PulseAudio with a null sink as the default sink, in a private
    XDG_RUNTIME_DIR and HOME, so a test can check what played;
  - the stand-in web site (site/serve.py) on a port the system picks;
  - a fake xdg-open first on PATH that records the addresses it is given;
and then the client itself (Session.start_client), pointed at the stand-in
site through the web engine's proxy setting.

Everything it starts runs in a process group of its own and dies with the
harness (parent-death signal); the session stops it all on exit, also when a
test fails. Tests wait for conditions with generous bounds, never for a fixed
time.
"""

import contextlib
import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X, error as xerror, protocol
from Xlib import display as xdisplay

HERE = os.path.dirname(os.path.abspath(__file__))
REPO_ROOT = os.path.dirname(os.path.dirname(HERE))
SITE_SERVER = os.path.join(REPO_ROOT, "site", "serve.py")
FAKE_BIN = os.path.join(HERE, "fake_bin")
PYTHON = "/usr/bin/python3"

SCREEN_SIZE = (1280, 1024)
MAIN_WINDOW_SIZE = (858, 641)
MAIN_WINDOW_CAPTION = "Velmora乐团"
NULL_SINK = "mv_null"

# Bounds for waits. They are upper limits for slow machines and sanitizer
# builds, not expected durations: every wait ends as soon as its condition holds.
START_TIMEOUT = 30
CLIENT_START_TIMEOUT = 90
EXIT_TIMEOUT = 30

_PR_SET_PDEATHSIG = 1
_PR_SET_CHILD_SUBREAPER = 36
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    """Runs in each child before exec: take the child down if the harness dies."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def become_subreaper():
    """Orphaned descendants of our children are re-parented to this process,
    so processes the client leaves behind can still be found after it ends."""
    _libc.prctl(_PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


class WaitTimeout(AssertionError):
    pass


def wait_until(predicate, timeout, what, interval=0.05):
    """Polls predicate until it returns a true value and returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise WaitTimeout(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


# ---------------------------------------------------------------------------
# Processes

def read_proc_stat(pid):
    """(state, ppid, pgid, start time) of a process, or None if it is gone."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            stat = f.read().decode("latin-1")
    except OSError:
        return None
    fields = stat[stat.rindex(")") + 2:].split()
    return fields[0], int(fields[1]), int(fields[2]), int(fields[19])


def process_name(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
    except OSError:
        return "?"


def all_processes():
    """{pid: (state, ppid, pgid, start time)} of every process."""
    table = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            stat = read_proc_stat(int(entry))
            if stat is not None:
                table[int(entry)] = stat
    return table


def descendants(pid, table=None):
    table = all_processes() if table is None else table
    found, frontier = [], [pid]
    while frontier:
        parent = frontier.pop()
        for child, stat in table.items():
            if stat[1] == parent:
                found.append(child)
                frontier.append(child)
    return found


class Service:
    """A process the session started, in a process group of its own."""

    def __init__(self, name, argv, env, log_dir, pass_fds=()):
        self.name = name
        self.log_path = os.path.join(log_dir, f"{name}.log")
        self._log = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            argv, env=env, stdin=subprocess.DEVNULL, stdout=self._log,
            stderr=subprocess.STDOUT, pass_fds=pass_fds, start_new_session=True,
            preexec_fn=_die_with_parent)
        self.pid = self.process.pid

    def running(self):
        return self.process.poll() is None

    def wait_until(self, predicate, what, timeout=START_TIMEOUT):
        """wait_until(predicate), failing at once with the service's log if
        the service ends meanwhile."""
        def holds():
            if not self.running():
                raise RuntimeError(f"{self.name} ended before {what}:\n" + self.log_tail())
            return predicate()
        return wait_until(holds, timeout, what)

    def stop(self, grace=5.0):
        """SIGTERM to the whole group, then SIGKILL what is left after grace."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            if self.process.poll() is not None:
                break
            with contextlib.suppress(ProcessLookupError, PermissionError):
                os.killpg(self.pid, sig)
            try:
                self.process.wait(timeout=grace)
                break
            except subprocess.TimeoutExpired:
                continue
        # Stragglers in the group (children that outlived the leader).
        if any(stat[2] == self.pid for stat in all_processes().values()):
            with contextlib.suppress(ProcessLookupError, PermissionError):
                os.killpg(self.pid, signal.SIGKILL)
        self._log.close()

    def output(self):
        """Everything the service has written to stdout and stderr so far."""
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def log_tail(self, lines=40):
        try:
            text = self.output()
        except OSError:
            return ""
        return "\n".join(text.splitlines()[-lines:])


# ---------------------------------------------------------------------------
# The client

class Client:
    """The client process, as started by Session.start_client."""

    def __init__(self, session, service, children_before):
        self.session = session
        self.service = service
        self.pid = service.pid
        # Orphans left by earlier clients are theirs, not this one's.
        self._children_before = children_before

    @property
    def exit_code(self):
        return self.service.process.returncode

    def running(self):
        return self.service.running()

    def signal(self, sig):
        os.kill(self.pid, sig)

    def stop(self):
        """Ends the client if it still runs (SIGTERM to its group, SIGKILL
        after a grace)."""
        if self.running():
            self.service.stop(grace=10)

    def wait_exit(self, timeout=EXIT_TIMEOUT):
        """Waits for the client to end and returns its exit code (negative for a signal)."""
        try:
            return self.service.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise WaitTimeout(f"the client did not end within {timeout} s:\n"
                              + self.service.log_tail()) from None

    def windows(self):
        """The client's top-level X windows (found by _NET_WM_PID)."""
        return [w for w in self.session.top_level_windows()
                if self.session.get_cardinals(w, "_NET_WM_PID") == [self.pid]]

    def find_window(self, size=None, caption=None, mapped=True):
        for window in self.windows():
            try:
                if mapped and window.get_attributes().map_state != X.IsViewable:
                    continue
                if size is not None:
                    geometry = window.get_geometry()
                    if (geometry.width, geometry.height) != tuple(size):
                        continue
                if caption is not None and self.session.window_caption(window) != caption:
                    continue
            except (xerror.BadWindow, xerror.BadDrawable):
                continue
            return window
        return None

    def wait_for_window(self, size=None, caption=None, mapped=True, timeout=CLIENT_START_TIMEOUT):
        def found():
            if not self.running():
                raise AssertionError(
                    f"the client ended with {self.exit_code} before its window appeared:\n"
                    + self.service.log_tail())
            return self.find_window(size=size, caption=caption, mapped=mapped)
        return wait_until(found, timeout,
                          f"a client window (size {size}, caption {caption!r}, mapped {mapped})",
                          interval=0.1)

    def wait_for_main_window(self, timeout=CLIENT_START_TIMEOUT):
        return self.wait_for_window(size=MAIN_WINDOW_SIZE, timeout=timeout)

    def leftovers(self):
        """Processes the client started that are still running: members of its
        process group and its descendants, also those re-parented to us after it
        ended. Zombies do not count; those re-parented to us are reaped here."""
        table = all_processes()
        ours = {s.pid for s in self.session.services}
        found = []
        for pid, (state, ppid, pgid, _) in table.items():
            if pid == self.pid and self.running():
                continue
            orphan = ppid == os.getpid() and pid not in ours and pid not in self._children_before
            if orphan and state == "Z":
                with contextlib.suppress(ChildProcessError):
                    os.waitpid(pid, os.WNOHANG)
                continue
            if state != "Z" and (pgid == self.pid or orphan):
                found.append((pid, process_name(pid)))
        if self.running():
            found.extend((pid, process_name(pid)) for pid in descendants(self.pid, table)
                         if table[pid][0] != "Z" and all(pid != f[0] for f in found))
        return found


# ---------------------------------------------------------------------------
# The session

class Session:
    """The private desktop the client runs on. Use as a context manager."""

    # The virtual screen in device pixels; a desktop of a test's own may
    # want another, as may a single test (screen_size=).
    screen_size = SCREEN_SIZE

    def __init__(self, client_path=None, session_bus=True, screen_size=None):
        self.client_path = client_path or os.environ.get("MV_CLIENT")
        if screen_size is not None:
            self.screen_size = screen_size
        self.session_bus = session_bus
        self.bus_address = None
        self.services = []
        self.clients = []
        self.dir = None
        self.display_name = None
        self.x = None
        self.site_port = None

    # -- life cycle ---------------------------------------------------------

    def __enter__(self):
        become_subreaper()
        _stop_cleanly_on_termination()
        self._children_before = set(self._own_children())
        self.dir = tempfile.mkdtemp(prefix="mv-e2e-")
        self.logs = os.path.join(self.dir, "logs")
        self.home = os.path.join(self.dir, "home")
        self.runtime_dir = os.path.join(self.dir, "runtime")
        for folder in (self.logs, self.home, self.runtime_dir):
            os.makedirs(folder, mode=0o700)
        self.site_log = os.path.join(self.logs, "site-requests.log")
        self.xdg_open_log = os.path.join(self.logs, "xdg-open.log")
        try:
            self._start_x_server()
            self._start_session_bus()
            self._start_tray_host()
            self._start_compositor()
            self._start_sound_server()
            self.start_site()
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def __exit__(self, exc_type, exc, tb):
        if exc_type is not None:
            self.dump_logs()
        for client in self.clients:
            client.stop()
        if self.x is not None:
            with contextlib.suppress(Exception):
                self.x.close()
            self.x = None
        for service in reversed(self.services):
            service.stop()
        self._end_orphans()
        if self.dir and not os.environ.get("MV_E2E_KEEP"):
            shutil.rmtree(self.dir, ignore_errors=True)
        elif self.dir:
            print(f"e2e: kept {self.dir}", file=sys.stderr)
        return False

    @staticmethod
    def _own_children():
        me = os.getpid()
        return [pid for pid, stat in all_processes().items() if stat[1] == me]

    def _end_orphans(self):
        """Ends what our services left behind in sessions of their own: as the
        subreaper those processes became our children when their parents ended."""
        for pid in set(self._own_children()) - self._children_before:
            with contextlib.suppress(ProcessLookupError, PermissionError):
                os.kill(pid, signal.SIGKILL)
            with contextlib.suppress(ChildProcessError):
                os.waitpid(pid, 0)

    def dump_logs(self):
        for service in self.services:
            tail = service.log_tail()
            if tail:
                print(f"----- {service.name} (pid {service.pid}) -----\n{tail}", file=sys.stderr)

    def base_env(self):
        """The environment of every process the session starts: our own desktop,
        sound server and home, and nothing of the caller's desktop session."""
        env = dict(os.environ)
        for name in ("DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                     "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "XAUTHORITY", "QT_QPA_PLATFORM",
                     "SESSION_MANAGER", "BROWSER"):
            env.pop(name, None)
        env.update({
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "LANG": "C.UTF-8",
        })
        if self.display_name:
            env["DISPLAY"] = self.display_name
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    def start_service(self, name, argv, env=None, pass_fds=()):
        service = Service(name, argv, env or self.base_env(), self.logs, pass_fds)
        self.services.append(service)
        return service

    def _start_announcing(self, name, argv, what):
        """Starts a service that writes one line (Xvfb its display number,
        dbus-daemon its address) to a pipe it is handed: argv(fd) is its
        command line naming the pipe's descriptor. Returns that line."""
        read_end, write_end = os.pipe()
        try:
            service = self.start_service(name, argv(write_end), pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            return _read_announced_line(service, read_end, what)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def _start_x_server(self):
        width, height = self.screen_size
        number = self._start_announcing(
            "xvfb", lambda fd: ["Xvfb", "-displayfd", str(fd), "-noreset", "-nolisten", "tcp",
                                "-screen", "0", f"{width}x{height}x24"], "its display")
        self.display_name = f":{int(number)}"
        self.x = xdisplay.Display(self.display_name)
        self.root = self.x.screen().root

    def _start_session_bus(self):
        """The session's own D-Bus session bus, listening in its private
        runtime folder; with session_bus=False the session has none."""
        if not self.session_bus:
            return
        address = self._start_announcing(
            "dbus-daemon", lambda fd: ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                       f"--address=unix:dir={self.runtime_dir}", f"--print-address={fd}"],
            "its address")
        self.bus_address = address.decode().strip()

    def _start_tray_host(self):
        self.start_service("trayer", [
            "trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
            "--height", "24", "--SetDockType", "true", "--SetPartialStrut", "true",
            "--transparent", "false", "--tint", "0x303030", "--expand", "true"])
        wait_until(lambda: self.selection_owner("_NET_SYSTEM_TRAY_S0"), START_TIMEOUT,
                   "trayer to own the notification area")

    def _start_compositor(self):
        self.start_service("xcompmgr", ["xcompmgr", "-n"])
        wait_until(lambda: self.selection_owner("_NET_WM_CM_S0"), START_TIMEOUT,
                   "xcompmgr to take over compositing")

    def _start_sound_server(self):
        self.pulse_socket = os.path.join(self.runtime_dir, "pulse", "native")
        os.makedirs(os.path.dirname(self.pulse_socket), mode=0o700)
        self.start_service("pulseaudio", [
            "pulseaudio", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
            "--disallow-exit", "--disallow-module-loading=no", "-n", "--log-target=stderr",
            f"--load=module-native-protocol-unix auth-anonymous=1 socket={self.pulse_socket}",
            f"--load=module-null-sink sink_name={NULL_SINK} "
            f"sink_properties=device.description=NullSink",
            "--log-level=warning"], env=self.sound_env())
        wait_until(lambda: self.pactl("info", check=False).returncode == 0, START_TIMEOUT,
                   "PulseAudio to answer")
        self.pactl("set-default-sink", NULL_SINK)

    def sound_env(self):
        env = self.base_env()
        env["PULSE_SERVER"] = f"unix:{self.pulse_socket}"
        return env

    def pactl(self, *args, check=True):
        return subprocess.run(["timeout", "-k", "2", "10", "pactl", *args], env=self.sound_env(),
                              capture_output=True, text=True, check=check)

    def start_site(self, name="site", hosts_dir=None):
        """Starts the stand-in site, serving hosts_dir in place of its own
        hosts when given, on a port the system picks; the clients started from
        now on are pointed at it."""
        port_file = os.path.join(self.dir, f"{name}.port")
        argv = [PYTHON, SITE_SERVER, "--port-file", port_file, "--log", self.site_log, "--idle-limit", "900"]
        if hosts_dir is not None:
            argv += ["--hosts-dir", hosts_dir]
        site = self.start_service(name, argv)

        def port():
            with contextlib.suppress(OSError, ValueError):
                with open(port_file) as f:
                    return int(f.read())
            return None
        self.site_port = site.wait_until(port, "the stand-in site's port")

    # -- the client -------------------------------------------------------------

    def client_env(self):
        env = self.sound_env()
        env["PATH"] = FAKE_BIN + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        env["MV_XDG_OPEN_LOG"] = self.xdg_open_log
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QTWEBENGINE_CHROMIUM_FLAGS"] = f"--proxy-server=http://127.0.0.1:{self.site_port}"
        if os.geteuid() == 0:
            # The web engine's sandbox refuses to run as root.
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        return env

    def start_client(self, args=(), env=None):
        if not self.client_path or not os.access(self.client_path, os.X_OK):
            raise RuntimeError(f"no client to run (MV_CLIENT={self.client_path!r})")
        children_before = set(self._own_children())
        service = Service(f"client-{len(self.clients) + 1}", [self.client_path, *args],
                          env or self.client_env(), self.logs)
        self.services.append(service)
        client = Client(self, service, children_before)
        self.clients.append(client)
        return client

    # -- records of what happened ---------------------------------------------

    def site_requests(self):
        """Lines "STATUS METHOD URL" of every request the stand-in site answered."""
        return _read_lines(self.site_log)

    def opened_addresses(self):
        """Every address the client handed to xdg-open, in order."""
        return _read_lines(self.xdg_open_log)

    def sink_inputs(self):
        """The streams currently playing into the null sink (pactl's short form)."""
        return [line for line in self.pactl("list", "short", "sink-inputs").stdout.splitlines()
                if line.strip()]

    # -- the X server ---------------------------------------------------------

    def atom(self, name):
        return self.x.intern_atom(name)

    def selection_owner(self, name):
        owner = self.x.get_selection_owner(self.atom(name))
        return owner if getattr(owner, "id", owner) else None

    def top_level_windows(self):
        return self.root.query_tree().children

    def get_property(self, window, name, type=X.AnyPropertyType):
        try:
            reply = window.get_full_property(self.atom(name), type)
        except (xerror.BadWindow, xerror.BadAtom):
            return None
        return None if reply is None else reply.value

    def get_cardinals(self, window, name):
        value = self.get_property(window, name)
        return None if value is None else [int(v) for v in value]

    def window_caption(self, window):
        value = self.get_property(window, "_NET_WM_NAME")
        if value is None:
            value = self.get_property(window, "WM_NAME")
        if value is None:
            return None
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)

    def geometry(self, window):
        """(x, y, width, height) of the window relative to the root window."""
        geometry = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def parent(self, window):
        return window.query_tree().parent

    def motif_hints(self, window):
        """_MOTIF_WM_HINTS as (flags, functions, decorations, input mode, status), or None."""
        value = self.get_cardinals(window, "_MOTIF_WM_HINTS")
        return None if value is None else tuple(value[:5])

    def wm_state(self, window):
        value = self.get_cardinals(window, "WM_STATE")
        return None if not value else value[0]

    def opacity(self, window):
        """_NET_WM_WINDOW_OPACITY (0..0xffffffff), or None when the window has none."""
        value = self.get_cardinals(window, "_NET_WM_WINDOW_OPACITY")
        return None if not value else value[0]

    def shape_rectangles(self, window):
        """The window's bounding shape as (x, y, width, height) rectangles."""
        reply = window.shape_get_rectangles(0)  # ShapeBounding
        return [(r.x, r.y, r.width, r.height) for r in reply.rectangles]

    def tray_icons(self):
        """Windows docked in the notification area: the embedded windows inside
        the tray host's panel (the only dock window on this desktop)."""
        dock = self.atom("_NET_WM_WINDOW_TYPE_DOCK")
        icons = []
        for top in self.top_level_windows():
            if dock in (self.get_property(top, "_NET_WM_WINDOW_TYPE") or []):
                icons.extend(_subwindows_with(self, top, "_XEMBED_INFO"))
        return icons

    def send_close_request(self, window):
        """A close request as a desktop sends it: WM_DELETE_WINDOW in WM_PROTOCOLS."""
        protocols = self.atom("WM_PROTOCOLS")
        delete = self.atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.x.flush()

    def screenshot(self, path, window=None):
        """Saves the screen (or one window's area of it) 1:1 as PNG and returns path."""
        from PIL import Image
        x, y, width, height = (0, 0, *self.screen_size) if window is None else self.geometry(window)
        x, y = max(x, 0), max(y, 0)
        width, height = min(width, self.screen_size[0] - x), min(height, self.screen_size[1] - y)
        image = self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        picture = Image.frombytes("RGB", (width, height), image.data, "raw", "BGRX")
        picture.save(path)
        return path

    def xdotool(self, *args, timeout=10):
        """Runs xdotool on our display, never without a time limit."""
        result = subprocess.run(["timeout", "-k", "2", str(timeout), "xdotool", *map(str, args)],
                                env=self.base_env(), capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(map(str, args))} failed "
                               f"({result.returncode}): {result.stderr.strip()}")
        return result.stdout

    def move_pointer(self, x, y):
        # The pointer stays on the screen, as the X server keeps it: a place
        # off a smaller screen is its nearest edge.
        x, y = min(max(x, 0), self.screen_size[0] - 1), min(max(y, 0), self.screen_size[1] - 1)
        # xdotool's --sync waits for the pointer to move, for ever if it is
        # there already.
        pointer = self.root.query_pointer()
        if (pointer.root_x, pointer.root_y) != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, button=1, repeat=1):
        self.move_pointer(x, y)
        self.xdotool("click", "--repeat", repeat, button)

    def run_tool(self, *argv, timeout=10):
        """Runs an X tool (xprop, xwininfo, ...) on our display and returns its output."""
        result = subprocess.run(["timeout", "-k", "2", str(timeout), *map(str, argv)],
                                env=self.base_env(), capture_output=True, text=True, check=True)
        return result.stdout


class DesktopTest(unittest.TestCase):
    """Tests that share one desktop, started once for the class. A subclass
    names the desktop (desktop(), a Session by default) and may start more on
    it in prepare_desktop(); if that fails, the desktop is stopped before the
    failure goes on."""

    @classmethod
    def desktop(cls):
        return Session()

    @classmethod
    def prepare_desktop(cls):
        pass

    @classmethod
    def setUpClass(cls):
        cls.session = cls.desktop().__enter__()
        try:
            cls.prepare_desktop()
        except BaseException:
            cls.session.__exit__(*sys.exc_info())
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def start_client(self, env=None):
        """A client of this test's own, ended when the test ends."""
        client = self.session.start_client(env=env)
        self.addCleanup(client.stop)
        return client


def _read_announced_line(service, read_end, what):
    """The first line a starting service writes to the pipe it was handed
    (Xvfb's display number, dbus-daemon's address)."""
    line = b""
    deadline = time.monotonic() + START_TIMEOUT
    while not line.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not service.running():
            raise RuntimeError(f"{service.name} did not report {what}:\n" + service.log_tail())
        ready, _, _ = select.select([read_end], [], [], remaining)
        if ready:
            chunk = os.read(read_end, 256)
            if not chunk:
                raise RuntimeError(f"{service.name} closed its pipe before reporting {what}:\n"
                                   + service.log_tail())
            line += chunk
    return line


def _stop_cleanly_on_termination():
    """Turns SIGTERM (a runner's time limit, say) into an exception, so that the
    sessions' __exit__ runs and stops what they started."""
    if signal.getsignal(signal.SIGTERM) is signal.SIG_DFL:
        with contextlib.suppress(ValueError):  # not the main thread
            signal.signal(signal.SIGTERM, _raise_termination)


def _raise_termination(signum, frame):
    raise SystemExit(128 + signum)


def _subwindows_with(session, window, property_name):
    found = []
    try:
        children = window.query_tree().children
    except xerror.BadWindow:
        return found
    for child in children:
        if session.get_property(child, property_name) is not None:
            found.append(child)
        found.extend(_subwindows_with(session, child, property_name))
    return found


def _read_lines(path):
    try:
        with open(path, encoding="utf-8") as f:
            return [line.rstrip("\n") for line in f if line.strip()]
    except FileNotFoundError:
        return []
