"""What the window and effect tests share: a log of what reached the X server
for the client's windows, the streams that reached the null sink, the command
menu driven from the tray icon, the four windows photographed one by one, and
the pictures the windows should show.

XWatch keeps three extra connections to the session's X server. One uses the
RECORD extension to see the requests the server executes, in its order, with
what they carry: every opacity value the client sets, every outline, every
map. A PropertyNotify says only that the property changed, and by the time it
has been read back the next fade level may already be there. Another selects
SubstructureNotify on the root window, so it hears of every top-level window
as it is created and then selects property, structure and SHAPE events on it,
to see the changes arrive as events too.
"""

import collections
import os
import select
import struct
import subprocess
import sys
import threading
import time
import wave

from PIL import Image, ImageChops
from Xlib import X, error as xerror
from Xlib import display as xdisplay
from Xlib.ext import record

import harness

REPO_ROOT = harness.REPO_ROOT
ASSETS = os.path.join(REPO_ROOT, "assets", "files")

OPACITY = "_NET_WM_WINDOW_OPACITY"

# The client's windows by their size (all four differ).
MAIN_SIZE = harness.MAIN_WINDOW_SIZE
ABOUT_SIZE = (325, 246)
EXIT_SIZE = (325, 228)
UPDATE_SIZE = (566, 271)

# Places within each window, in its own coordinates.
MAIN_CLOSE_BUTTON = (816, 5, 37, 37)
MAIN_HIDDEN_BUTTON = (824, -40, 80, 32)     # 图形按钮1, wholly above the window
ABOUT_CLOSE_BUTTON = (288, -2, 37, 37)
EXIT_OK_BUTTON = (78, 176, 72, 31)
EXIT_CANCEL_BUTTON = (176, 176, 72, 31)
EXIT_CLOSE_BUTTON = (287, 0, 37, 37)
UPDATE_CLOSE_BUTTON = (529, 1, 37, 37)
UPDATE_PANE = (0, 40, 566, 199)             # the part of the 587-wide pane inside the window

VIOLET = (0x90, 0x00, 0xFF)                 # 0x00FF0090 as drawn: red 0x90, blue 0xFF
UPDATE_PAGE_BUTTON = (0xE4, 0x7A, 0x2E)     # the stand-in update page's button
MAIN_PAGE_BACKGROUND = (0x1D, 0x1A, 0x22)   # the stand-in start page's background

UPDATE_PAGE_PATH = "/Brasko/gengxin/updade1.2.html"


# ---------------------------------------------------------------------------
# Opacity as it reaches the X server

def opacity_property_value(level):
    """What Qt writes for an opacity level: the level's fraction of 255
    scaled to 32 bits and rounded (qRound64(level / 255.0 * 0xFFFFFFFF))."""
    return int(level / 255 * 0xFFFFFFFF + 0.5)


def fade_levels(bound):
    """The levels a fade sets: 1, 4, ... up to the bound, then the low byte of
    the bound minus the first level past it."""
    levels = list(range(1, bound + 1, 3))
    past = levels[-1] + 3
    return levels + [(bound - past) & 0xFF]


MAIN_FADE = fade_levels(250)     # 1 ... 250, then -3 seen as 253
UPDATE_FADE = fade_levels(255)   # 1 ... 253, then -1 seen as 255


# ---------------------------------------------------------------------------
# Rounded outlines

# How many pixels an 11 x 11 corner ellipse takes from each end of the first
# rows (and, mirrored, the last rows) of a window: the pixels whose centres lie
# outside the ellipse. Every other row is whole.
CORNER_11_INSETS = (3, 2, 1)


def rounded_rows(width, height, insets=CORNER_11_INSETS):
    """Row by row, the span [x0, x1) a rounded outline of this size covers."""
    rows = []
    for y in range(height):
        edge = min(y, height - 1 - y)
        inset = insets[edge] if edge < len(insets) else 0
        rows.append([(inset, width - inset)])
    return rows


def shape_rows(rectangles, height):
    """Row by row, the merged spans that SHAPE rectangles cover."""
    rows = [[] for _ in range(height)]
    for x, y, w, h in rectangles:
        for row in range(max(y, 0), min(y + h, height)):
            rows[row].append((x, x + w))
    merged = []
    for spans in rows:
        out = []
        for start, end in sorted(spans):
            if out and start <= out[-1][1]:
                out[-1] = (out[-1][0], max(out[-1][1], end))
            else:
                out.append((start, end))
        merged.append(out)
    return merged


def shape_mismatches(session, window, size):
    """Rows where the window's bounding shape differs from a rounded outline
    of this size, as text; empty when they agree."""
    width, height = size
    have = shape_rows(session.shape_rectangles(window), height)
    want = rounded_rows(width, height)
    return [f"row {y}: shape {h}, rounded outline {w}" for y, (h, w) in enumerate(zip(have, want))
            if h != w]


# ---------------------------------------------------------------------------
# The log of what reached the X server

Note = collections.namedtuple("Note", "seq kind window detail server_time")

# Core requests RECORD looks out for.
_CHANGE_WINDOW_ATTRIBUTES = 2
_MAP_WINDOW = 8
_CHANGE_PROPERTY = 18
_DELETE_PROPERTY = 19
_EVENT_MASK_ATTRIBUTE = 0x800
# SHAPE requests that set a window's shape, by minor opcode: what they do,
# and where their destination window and shape kind (0 = bounding) sit.
_SHAPE_REQUESTS = {1: ("rectangles", 8, 5), 2: ("mask", 8, 5), 3: ("combine", 8, 5), 4: ("offset", 8, 4)}


def _ignore_missing_windows(error, request):
    if not isinstance(error, (xerror.BadWindow, xerror.BadDrawable)):
        print(f"X protocol error: {error}", file=sys.stderr)


class XWatch:
    """Notes what happens to every top-level window created while it runs.

    From the requests the server executes (RECORD, in the server's order of
    execution, over all clients):
      "opacity-sent"  a value of _NET_WM_WINDOW_OPACITY set (None: deleted)
      "shape-sent"    the bounding shape set: "rectangles" (an outline),
                      "mask" (an outline from a bitmap), "unshaped" (a
                      mask of None: the window's whole rectangle), ...
      "map-sent"      the window asked to map
      "selected"      this watch's own request for the window's events
    From the events this watch receives (in the server's order; their place
    among the RECORD notes is only roughly right):
      "create", "map", "unmap", "configure", "destroy",
      "opacity"       PropertyNotify of the opacity: "new" or "deleted"
      "shape"         ShapeNotify of the bounding shape
    A window's own events can only be selected once its CreateNotify has
    arrived, and the client may change it before then; "selected" tells which
    changes came after. Use as a context manager, started before the windows
    it should see exist."""

    def __init__(self, session):
        self.session = session
        self._lock = threading.Lock()
        self._notes = []
        self._stop = threading.Event()
        self._recording = threading.Event()
        self._errors = []

    def __enter__(self):
        name = self.session.display_name
        self._events = xdisplay.Display(name)
        # A window may be gone again by the time its events are selected.
        self._events.set_error_handler(_ignore_missing_windows)
        self._own_id_base = self._events.display.info.resource_id_base
        self._opacity = self._events.intern_atom(OPACITY)
        self._shape_event = self._events.extension_event.ShapeNotify
        self._shape_opcode = self._events.query_extension("SHAPE").major_opcode
        self._events.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self._events.sync()

        self._record_control = xdisplay.Display(name)
        self._record_data = xdisplay.Display(name)
        nothing = {"core_requests": (0, 0), "core_replies": (0, 0), "ext_requests": (0, 0, 0, 0),
                   "ext_replies": (0, 0, 0, 0), "delivered_events": (0, 0), "device_events": (0, 0),
                   "errors": (0, 0), "client_started": False, "client_died": False}
        ranges = [dict(nothing, core_requests=(_CHANGE_WINDOW_ATTRIBUTES, _CHANGE_WINDOW_ATTRIBUTES)),
                  dict(nothing, core_requests=(_MAP_WINDOW, _MAP_WINDOW)),
                  dict(nothing, core_requests=(_CHANGE_PROPERTY, _DELETE_PROPERTY)),
                  dict(nothing, ext_requests=(self._shape_opcode, self._shape_opcode, 1, 4))]
        self._context = self._record_control.record_create_context(0, [record.AllClients], ranges)
        self._record_control.sync()
        self._record_thread = threading.Thread(target=self._read_record, daemon=True)
        self._record_thread.start()
        if not self._recording.wait(timeout=harness.START_TIMEOUT):
            raise RuntimeError(f"RECORD did not start: {self._errors}")
        self._event_thread = threading.Thread(target=self._read_events, daemon=True)
        self._event_thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._record_control.record_disable_context(self._context)
        self._record_control.sync()
        self._record_thread.join(timeout=10)
        self._record_control.record_free_context(self._context)
        self._record_control.close()
        self._event_thread.join(timeout=10)
        self._events.close()
        self._record_data.close()
        return False

    def _note(self, kind, window, detail=None, server_time=None):
        with self._lock:
            self._notes.append(Note(len(self._notes), kind, window, detail, server_time))

    # -- events -----------------------------------------------------------------

    def _read_events(self):
        display = self._events
        while not self._stop.is_set():
            if not display.pending_events():
                select.select([display.fileno()], [], [], 0.05)
                if not display.pending_events():
                    continue
            event = display.next_event()
            try:
                self._handle(event)
            except (xerror.BadWindow, xerror.BadDrawable):
                pass  # a window that is already gone again

    def _handle(self, event):
        if event.type == X.CreateNotify:
            window = event.window
            window.change_attributes(event_mask=X.PropertyChangeMask | X.StructureNotifyMask)
            window.shape_select_input(1)
            self._events.flush()
            self._note("create", window.id)
        elif event.type == X.MapNotify:
            self._note("map", event.window.id)
        elif event.type == X.UnmapNotify:
            self._note("unmap", event.window.id)
        elif event.type == X.DestroyNotify:
            self._note("destroy", event.window.id)
        elif event.type == X.ConfigureNotify:
            self._note("configure", event.window.id, (event.x, event.y, event.width, event.height))
        elif event.type == X.PropertyNotify and event.atom == self._opacity:
            state = "new" if event.state == X.PropertyNewValue else "deleted"
            self._note("opacity", event.window.id, state, event.time)
        elif event.type == self._shape_event and event.shape_kind == 0:   # bounding
            self._note("shape", event.affected_window.id, bool(event.shaped), event.server_time)

    # -- requests ------------------------------------------------------------------

    def _read_record(self):
        try:
            self._record_data.record_enable_context(self._context, self._recorded)
        except Exception as exc:  # the session's X server went away
            self._errors.append(exc)

    def _recorded(self, reply):
        if reply.category == record.StartOfData:
            self._recording.set()
        if reply.category != record.FromClient:
            return
        data = bytes(reply.data)
        while len(data) >= 4:
            length = struct.unpack("<H", data[2:4])[0] * 4
            if length == 0 and len(data) >= 8:        # BIG-REQUESTS
                length = struct.unpack("<I", data[4:8])[0] * 4
            if length < 8:
                break
            request, data = data[:length], data[length:]
            self._request(request, reply.id_base)

    def _request(self, request, id_base):
        opcode = request[0]
        window = struct.unpack("<I", request[4:8])[0]
        if opcode == _CHANGE_WINDOW_ATTRIBUTES and len(request) >= 12:
            mask = struct.unpack("<I", request[8:12])[0]
            if id_base == self._own_id_base and mask & _EVENT_MASK_ATTRIBUTE:
                self._note("selected", window)
        elif opcode == _MAP_WINDOW:
            self._note("map-sent", window)
        elif opcode in (_CHANGE_PROPERTY, _DELETE_PROPERTY) and len(request) >= 12:
            if struct.unpack("<I", request[8:12])[0] != self._opacity:
                return
            if opcode == _DELETE_PROPERTY:
                self._note("opacity-sent", window, None)
            elif len(request) >= 28:   # one CARD32
                self._note("opacity-sent", window, struct.unpack("<I", request[24:28])[0])
        elif opcode == self._shape_opcode and request[1] in _SHAPE_REQUESTS:
            what, window_at, kind_at = _SHAPE_REQUESTS[request[1]]
            if len(request) < window_at + 4 or request[kind_at] != 0:
                return
            if what == "mask" and len(request) >= 20 and struct.unpack("<I", request[16:20])[0] == X.NONE:
                what = "unshaped"
            self._note("shape-sent", struct.unpack("<I", request[window_at:window_at + 4])[0], what)

    # -- reading the log ------------------------------------------------------

    def notes(self, window=None, kinds=None):
        with self._lock:
            notes = list(self._notes)
        window_id = getattr(window, "id", window)
        return [n for n in notes if (window_id is None or n.window == window_id)
                and (kinds is None or n.kind in kinds)]

    def opacity_sent(self, window):
        """The opacity values sent for the window, in order (None: deleted)."""
        return [n.detail for n in self.notes(window, ("opacity-sent",))]

    def opacity_sent_while_selected(self, window):
        """How many opacity values were sent once this watch was selecting the
        window's events: as many PropertyNotify events must have come."""
        sent = 0
        selected = False
        for note in self.notes(window, ("selected", "opacity-sent")):
            selected = selected or note.kind == "selected"
            sent += selected and note.kind == "opacity-sent"
        return sent

    def first(self, window, kind):
        return next(iter(self.notes(window, (kind,))), None)

    def outlines_sent(self, window):
        """The requests that gave the window an outline (not those that
        removed one)."""
        return [n for n in self.notes(window, ("shape-sent",)) if n.detail != "unshaped"]

    def wait_for(self, predicate, what, timeout=harness.CLIENT_START_TIMEOUT):
        def check():
            if self._errors:
                raise AssertionError(f"recording stopped: {self._errors[0]!r}")
            return predicate()
        return harness.wait_until(check, timeout, what)


# ---------------------------------------------------------------------------
# Sound streams on the null sink

def _stream_format(wav_name):
    """The sample format PulseAudio shows for a stream of this WAV."""
    with wave.open(os.path.join(ASSETS, wav_name)) as clip:
        sample = {1: "u8", 2: "s16le"}[clip.getsampwidth()]
        return f"{sample} {clip.getnchannels()}ch {clip.getframerate()}Hz"


CLICK_SOUND = _stream_format("ClickSound.wav")
EXIT_SOUND = _stream_format("ExitSound.wav")
STARTUP_SOUND = _stream_format("StartupSound.wav")


class SinkStreams:
    """Notes each stream that appears on the null sink while it runs, with the
    time it was first seen and its sample format. The client opens one stream per
    clip, so the clips tell themselves apart by their formats. Polls while it
    runs; use as a context manager."""

    POLL = 0.03

    def __init__(self, session):
        self.session = session
        self.seen = []   # (monotonic time, stream index, sample format)
        self._stop = threading.Event()

    def __enter__(self):
        # Streams already playing are older than this watch.
        self._known = {line.split("\t")[0] for line in self.session.sink_inputs()}
        self._thread = threading.Thread(target=self._poll, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join(timeout=15)
        return False

    def _poll(self):
        known = self._known
        while not self._stop.is_set():
            try:
                lines = self.session.sink_inputs()
            except subprocess.SubprocessError:
                lines = []
            now = time.monotonic()
            for line in lines:
                fields = line.split("\t")
                if len(fields) >= 5 and fields[0] not in known:
                    known.add(fields[0])
                    self.seen.append((now, fields[0], fields[4].strip()))
            self._stop.wait(self.POLL)

    def formats_since(self, moment):
        return [fmt for when, _, fmt in list(self.seen) if when >= moment]

    def first_since(self, moment, fmt):
        return next((when for when, _, s in list(self.seen) if when >= moment and s == fmt), None)


# ---------------------------------------------------------------------------
# Driving the client

# Keys that reach a command from the freshly opened tray menu: the first Down
# passes the separator line and lands on "打开主窗口"; "软件升级" opens its
# submenu with Right, on its first entry "更新升级".
MENU_KEYS = {
    "关于我们": ["Down"] * 9 + ["Return"],
    "更新升级": ["Down"] * 8 + ["Right", "Return"],
    "退出系统": ["Down"] * 11 + ["Return"],
}


def choose_from_tray_menu(session, client, command):
    """Right-clicks the tray icon, waits for the menu and chooses the command."""
    icons = harness.wait_until(session.tray_icons, harness.CLIENT_START_TIMEOUT, "the tray icon")
    x, y, width, height = session.geometry(icons[0])
    before = {w.id for w in client.windows() if is_viewable(w)}
    session.click(x + width // 2, y + height // 2, button=3)

    def menu():
        return next((w for w in client.windows() if w.id not in before and is_viewable(w)
                     and w.get_attributes().override_redirect), None)
    harness.wait_until(menu, 20, "the tray menu to open")
    session.xdotool("key", "--delay", "40", *MENU_KEYS[command])


def is_viewable(window):
    try:
        return window.get_attributes().map_state == X.IsViewable
    except (xerror.BadWindow, xerror.BadDrawable):
        return False


def click_in(session, window, place):
    """Clicks the middle of a (x, y, width, height) place of a window."""
    session.click(*middle_of(session.geometry(window)[:2], place))


def middle_of(origin, place):
    """The point on the screen in the middle of a (x, y, width, height)
    place of a window whose top-left corner is at origin; of a place that
    reaches above the window, the middle of its part inside."""
    x, y, width, height = place
    return origin[0] + x + width // 2, origin[1] + max(y, 0) + (height + min(y, 0)) // 2


def park_pointer(session):
    """Moves the pointer to the bottom right corner of the screen, clear of
    the client's windows, so no button shows its second-state picture."""
    width, height = session.screen_size
    spot = (width - 2, height - 2)
    # Not --sync: xdotool would wait for ever if the pointer is there already.
    session.xdotool("mousemove", *spot)
    harness.wait_until(lambda: (session.root.query_pointer().root_x, session.root.query_pointer().root_y) == spot,
                       10, "the pointer to move")


# ---------------------------------------------------------------------------
# Pictures

def grab(session, window=None, area=None):
    """The screen, a window's area of it or an (x, y, width, height) area, 1:1."""
    if area is None:
        area = (0, 0, *harness.SCREEN_SIZE) if window is None else session.geometry(window)
    x, y, width, height = area
    image = session.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
    return Image.frombytes("RGB", (width, height), image.data, "raw", "BGRX")


def asset_picture(name):
    return Image.open(os.path.join(ASSETS, name)).convert("RGB")


def near(colour, wanted, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def matching_pixels(image, colour, tolerance):
    """How many pixels of the image lie within tolerance of the colour in
    every channel."""
    masks = [band.point(lambda v, c=c: 255 if abs(v - c) <= tolerance else 0)
             for band, c in zip(image.split(), colour)]
    both = Image.new("L", image.size, 0)
    both.paste(masks[0], mask=masks[1])
    all_three = Image.new("L", image.size, 0)
    all_three.paste(both, mask=masks[2])
    return all_three.histogram()[255]


def picture_mismatches(shot, picture, at, box, source=(0, 0), step=5, tolerance=8):
    """Compares a grid of pixels of the screenshot inside box = (width,
    height) at window position at with the picture from source on; returns
    the differing points as text."""
    found = []
    x0, y0 = at
    sx, sy = source
    width, height = box
    for dy in range(0, height, step):
        for dx in range(0, width, step):
            have = shot.getpixel((x0 + dx, y0 + dy))
            want = picture.getpixel((sx + dx, sy + dy))
            if not near(have, want, tolerance):
                found.append(f"({x0 + dx}, {y0 + dy}): screen {have}, picture {want}")
    return found


def colour_box(image, colour, tolerance):
    """The bounding box (left, top, right, bottom) of the pixels within
    tolerance of the colour in every channel, or None."""
    masks = [band.point(lambda v, c=c: 255 if abs(v - c) <= tolerance else 0)
             for band, c in zip(image.split(), colour)]
    return ImageChops.multiply(ImageChops.multiply(masks[0], masks[1]), masks[2]).getbbox()


def blend(colour, background, alpha):
    return tuple(round(c * alpha + b * (1 - alpha)) for c, b in zip(colour, background))


# ---------------------------------------------------------------------------
# The four windows, one after the other, as a person would see them

SHOT_FOLDER = "/tmp/mv-window-shots"
FULL_OPACITY = (None, 0xFFFFFFFF)


def main_window_ready(session, client):
    """MainWindow faded in, rounded and showing the start page."""
    window = client.wait_for_main_window()
    final = opacity_property_value(MAIN_FADE[-1])
    harness.wait_until(lambda: session.opacity(window) == final, harness.CLIENT_START_TIMEOUT,
                       "MainWindow's fade to end")
    wait_for_outline(session, window, MAIN_SIZE)
    harness.wait_until(lambda: near(grab(session, window).getpixel((8, 300)), MAIN_PAGE_BACKGROUND, 10),
                       harness.CLIENT_START_TIMEOUT, "the start page in MainWindow's pane")
    return window


def update_page_shown(session, window):
    x, y, width, height = UPDATE_PANE
    pane = grab(session, window).crop((x, y, x + width, y + height))
    return matching_pixels(pane, UPDATE_PAGE_BUTTON, 12) >= 500


def wait_for_outline(session, window, size):
    harness.wait_until(lambda: not shape_mismatches(session, window, size), 30,
                       f"the rounded outline of a {size} window")


def capture_windows(session, client, folder=SHOT_FOLDER):
    """Opens each of the four windows through the client's own UI (tray menu,
    MainWindow's close button), saves each 1:1 as PNG into folder with the
    whole screen beside it, and closes it again with its own button. Returns
    {name: (image, (x, y, width, height) on the screen)}, the screens under
    "screen-" + name."""
    os.makedirs(folder, exist_ok=True)
    shots = {}

    def keep(name, window):
        park_pointer(session)
        geometry = session.geometry(window)
        for key, image in ((name, grab(session, window)), ("screen-" + name, grab(session))):
            image.save(os.path.join(folder, key + ".png"))
            shots[key] = (image, geometry if key == name else (0, 0, *harness.SCREEN_SIZE))

    main = main_window_ready(session, client)
    keep("MainWindow", main)

    dialogs = [
        ("AboutWindow", lambda: choose_from_tray_menu(session, client, "关于我们"), ABOUT_SIZE,
         ABOUT_CLOSE_BUTTON),
        ("UpdateWindow", lambda: choose_from_tray_menu(session, client, "更新升级"), UPDATE_SIZE,
         UPDATE_CLOSE_BUTTON),
        ("ExitConfirmWindow", lambda: click_in(session, main, MAIN_CLOSE_BUTTON), EXIT_SIZE,
         EXIT_CANCEL_BUTTON),
    ]
    for name, open_window, size, close_button in dialogs:
        open_window()
        window = client.wait_for_window(size=size, timeout=30)
        wait_for_outline(session, window, size)
        harness.wait_until(lambda: session.opacity(window) in FULL_OPACITY, harness.CLIENT_START_TIMEOUT,
                           f"{name} at full opacity")
        if name == "UpdateWindow":
            harness.wait_until(lambda: update_page_shown(session, window), harness.CLIENT_START_TIMEOUT,
                               "the update page in UpdateWindow's pane")
        keep(name, window)
        click_in(session, window, close_button)
        # Gone from the server once the client has destroyed the window (or
        # has itself ended).
        harness.wait_until(lambda: is_gone(window), 30, f"{name} to close")
        assert_still_running(client, f"{name} closed")
    park_pointer(session)
    return shots


def is_gone(window):
    try:
        window.get_attributes()
        return False
    except (xerror.BadWindow, xerror.BadDrawable):
        return True


def assert_still_running(client, after):
    """Fails with the client's error reports and the end of its output if it
    has ended."""
    if client.running():
        return
    with open(client.service.log_path, "rb") as f:
        output = f.read().decode("utf-8", "replace").splitlines()
    reports = [line for line in output if "ERROR: AddressSanitizer" in line or "runtime error" in line]
    raise AssertionError(f"the client ended with {client.exit_code} after {after}:\n"
                         + "\n".join(reports + ["..."] + output[-15:]))
