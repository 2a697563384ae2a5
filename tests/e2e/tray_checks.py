"""What the tray, menu, web-link and title-bar tests share: the client's tray
icon and its pop-ups, choosing command-menu entries from the keyboard, reading
a menu's rows from a screenshot, MainWindow's state as the X server shows it,
hover tips, windows mapped meanwhile, and the sounds that reached the null
sink."""

import array
import os
import re
import wave

from Xlib import X, error as xerror
from Xlib import display as xdisplay

import harness

# Upper bound for anything the client does in answer to one user action.
ACTION_TIMEOUT = 30

ASSET_FILES = os.path.join(harness.REPO_ROOT, "assets", "files")

# ---------------------------------------------------------------------------
# The command menu, top to bottom below its separator line. Qt menus put
# nothing of their items on the X server, so entries are reached from the
# keyboard: the first Down selects the first entry (it skips the separator),
# Right opens a submenu with its first entry selected.

MENU_ENTRIES = ("打开主窗口", "官方网站", "Tarnwick论坛", "反馈建议", "官方腾讯微博", "官方新浪微博",
                "联系Tarnwick网", "软件升级", "关于我们", "最小化托盘", "退出系统")
SUBMENU = "软件升级"
SUBMENU_ENTRIES = ("更新升级", "官方下载")

TRAY_TIP = "Velmora乐团官方MV全集Tarnwick影音客户端"
MINIMIZE_TIP = "最小化托盘"
CLOSE_TIP = "退出Tarnwick音乐盒"
HOVER_TIP_ROLE = "mv-hover-tip"

# The windows the menu commands open: (size, caption).
ABOUT_WINDOW = ((325, 246), "关于Tarnwick音乐盒")
EXIT_CONFIRM_WINDOW = ((325, 228), "退出Tarnwick音乐盒？")
UPDATE_WINDOW = ((566, 271), "在线更新升级")

# Window-relative points. The title-bar buttons lie on the banner at the top of
# MainWindow; every other window has a close button of its own.
MINIMIZE_BUTTON_CENTRE = (779 + 18, 2 + 18)
CLOSE_BUTTON_CENTRE = (816 + 18, 5 + 18)
BANNER_BESIDE_BUTTONS = {
    "left of the minimise button": (760, 20),
    "below the minimise button": (797, 55),
    "right of the close button": (855, 20),
    "below the close button": (834, 55),
}
OTHER_CLOSE_BUTTON_CENTRES = {
    ABOUT_WINDOW: (288 + 18, -2 + 18),
    EXIT_CONFIRM_WINDOW: (287 + 18, 0 + 18),
    UPDATE_WINDOW: (529 + 18, 1 + 18),
}
EXIT_OK_BUTTON_CENTRE = (78 + 36, 176 + 15)
EXIT_CANCEL_BUTTON_CENTRE = (176 + 36, 176 + 15)

# A point away from every window the client shows and from the tray, where the
# pointer rests while the keyboard drives a menu.
POINTER_REST = (0, harness.SCREEN_SIZE[1] - 1)

# ICCCM WM_STATE values.
WM_STATE_NORMAL = 1
WM_STATE_ICONIC = 3


# ---------------------------------------------------------------------------
# The addresses the web commands open, from the build's own settings

DEFAULT_SETTINGS = {
    "MV_MAIN_HOST": "www.tarnwick.example",
    "MV_FORUM_HOST": "bbs.tarnwick.example",
    "MV_DOWNLOAD_HOST": "down.tarnwick.example",
    "MV_MESSAGING_HOST": "chat.messenger.example",
    "MV_CONTACT_ACCOUNT": "800012345",
}


def build_settings(client_path):
    """The built-in hosts and account of the build the client comes from: its
    CMake cache, the defaults for anything the cache does not name."""
    settings = dict(DEFAULT_SETTINGS)
    cache = os.path.join(os.path.dirname(os.path.abspath(client_path)), "CMakeCache.txt")
    try:
        with open(cache, encoding="utf-8") as f:
            for line in f:
                match = re.match(r"(MV_[A-Z_]+):[A-Z]+=(.*)$", line.rstrip("\n"))
                if match and match.group(1) in settings:
                    settings[match.group(1)] = match.group(2)
    except FileNotFoundError:
        pass
    return settings


def web_items(settings):
    """(menu entry, the one address it must open), one row per web command."""
    main, forum = settings["MV_MAIN_HOST"], settings["MV_FORUM_HOST"]
    return [
        ("官方网站", f"http://{main}"),
        ("Tarnwick论坛", f"http://{forum}"),
        ("反馈建议", f"http://{forum}/Pellixthread-331-1-1.html"),
        ("官方腾讯微博", f"http://{main}/Brasko/weibo/qq.asp"),
        ("官方新浪微博", f"http://{main}/Brasko/weibo/sina.asp"),
        ("联系Tarnwick网", f"http://{settings['MV_MESSAGING_HOST']}/msgrd?v=3&uin="
                          f"{settings['MV_CONTACT_ACCOUNT']}&site=qq&menu=yes"),
        ("官方下载", f"http://{settings['MV_DOWNLOAD_HOST']}"),
    ]


# ---------------------------------------------------------------------------
# The client as the user meets it: tray icon, menu, windows

class Desk:
    """One running client on a session's desktop, driven like a user would."""

    def __init__(self, session, client, main_window):
        self.session = session
        self.client = client
        self.main = main_window

    # -- windows ---------------------------------------------------------------

    def _owned(self, window):
        return self.session.get_cardinals(window, "_NET_WM_PID") == [self.client.pid]

    def tray_icon(self):
        """The client's window docked in the notification area, or None."""
        icons = [w for w in self.session.tray_icons() if self._owned(w)]
        return icons[0] if icons else None

    def wait_for_tray_icon(self):
        return harness.wait_until(self.tray_icon, ACTION_TIMEOUT, "the tray icon to be docked")

    def mapped_popups(self):
        """The client's mapped override-redirect windows: menus and tips."""
        found = []
        for window in self.session.top_level_windows():
            try:
                attributes = window.get_attributes()
                if attributes.override_redirect and attributes.map_state == X.IsViewable \
                        and self._owned(window):
                    found.append(window)
            except (xerror.BadWindow, xerror.BadDrawable):
                continue
        return found

    def is_tip(self, window):
        """A hover tip of ours or a tool tip of the toolkit's."""
        if window_role(self.session, window) == HOVER_TIP_ROLE:
            return True
        types = self.session.get_property(window, "_NET_WM_WINDOW_TYPE") or []
        return self.session.atom("_NET_WM_WINDOW_TYPE_TOOLTIP") in types

    def menus(self):
        return [w for w in self.mapped_popups() if not self.is_tip(w)]

    def state(self):
        """MainWindow as the X server shows it: "shown", "hidden" or "minimised".
        With no window manager the client iconifies by itself: WM_STATE
        Iconic and unmapped."""
        if self.session.wm_state(self.main) == WM_STATE_ICONIC:
            return "minimised"
        mapped = self.main.get_attributes().map_state == X.IsViewable
        return "shown" if mapped else "hidden"

    def wait_for_state(self, state):
        harness.wait_until(lambda: self.state() == state, ACTION_TIMEOUT,
                           f"MainWindow to be {state} (it is {self.state()})")

    def wait_for_window(self, kind):
        size, caption = kind
        return self.client.wait_for_window(size=size, caption=caption, timeout=ACTION_TIMEOUT)

    def wait_window_gone(self, kind):
        size, caption = kind
        harness.wait_until(lambda: self.client.find_window(size=size, caption=caption) is None,
                           ACTION_TIMEOUT, f"the window {caption!r} to close")

    def point_in(self, window, offset):
        x, y, _, _ = self.session.geometry(window)
        return x + offset[0], y + offset[1]

    def click_in(self, window, offset, button=1):
        self.click_at(*self.point_in(window, offset), button=button)

    def move_to(self, x, y):
        self.session.move_pointer(x, y)

    def click_at(self, x, y, button=1, repeat=1):
        self.move_to(x, y)
        self.session.xdotool("click", "--repeat", repeat, button)

    def move_within(self, window, offset):
        self.move_to(*self.point_in(window, offset))

    # -- the tray icon ---------------------------------------------------------

    def icon_centre(self):
        x, y, width, height = self.session.geometry(self.wait_for_tray_icon())
        return x + width // 2, y + height // 2

    def click_icon(self, button=1, repeat=1):
        # xdotool's pause between repeated clicks (100 ms) lies well inside the
        # toolkit's double-click time (400 ms).
        self.click_at(*self.icon_centre(), button=button, repeat=repeat)

    def double_click_icon(self):
        self.click_icon(button=1, repeat=2)

    def open_menu(self):
        """Right-clicks the tray icon and returns the menu it pops up."""
        return self.pop_up(self.menus, lambda: self.click_icon(button=3), "the command menu to pop up")

    def pop_up(self, menus, act, what):
        """Does act and returns the window it adds to menus(); the pointer
        then rests away from it, so that only the keyboard selects."""
        before = {w.id for w in menus()}
        act()
        menu = harness.wait_until(lambda: next((w for w in menus() if w.id not in before), None),
                                  ACTION_TIMEOUT, what)
        self.move_to(*POINTER_REST)
        return menu

    def wait_menus_closed(self):
        harness.wait_until(lambda: not self.menus(), ACTION_TIMEOUT, "the menu to close")

    def close_menu(self):
        self.session.xdotool("key", "Escape")
        self.wait_menus_closed()

    def choose(self, entry):
        """Opens the menu from the tray icon and chooses an entry by its place."""
        menu = self.open_menu()
        if entry in MENU_ENTRIES:
            self.session.xdotool("key", "--delay", 20, *["Down"] * (MENU_ENTRIES.index(entry) + 1))
        else:
            self.open_submenu(menu)
            steps = SUBMENU_ENTRIES.index(entry)
            if steps:
                self.session.xdotool("key", "--delay", 20, *["Down"] * steps)
        self.session.xdotool("key", "Return")
        self.wait_menus_closed()

    def open_submenu(self, menu):
        """In an open menu, opens "软件升级" from the keyboard and returns the
        submenu window (its first entry selected)."""
        self.session.xdotool("key", "--delay", 20, *["Down"] * (MENU_ENTRIES.index(SUBMENU) + 1))
        self.session.xdotool("key", "Right")
        return harness.wait_until(
            lambda: next((w for w in self.menus() if w.id != menu.id), None),
            ACTION_TIMEOUT, "the submenu to open")

    def barrier(self):
        """Returns once the client has handled every input event sent so far.
        Tray actions are handled in order, and a right click's menu is mapped
        after everything the earlier events asked of the X server."""
        self.open_menu()
        self.close_menu()

    # -- hover tips ------------------------------------------------------------

    def shown_hover_tips(self):
        """(window, text) of each of our hover tips mapped now."""
        return [(w, self.session.window_caption(w)) for w in self.mapped_popups()
                if window_role(self.session, w) == HOVER_TIP_ROLE]

    def wait_for_hover_tip(self, text):
        return harness.wait_until(
            lambda: next((w for w, t in self.shown_hover_tips() if t == text), None),
            ACTION_TIMEOUT, f"the hover tip {text!r} (showing: {self.shown_hover_tips()})")

    def toolkit_tip_for(self, window):
        """The toolkit's mapped tool-tip window that belongs to window, or None."""
        tooltip = self.session.atom("_NET_WM_WINDOW_TYPE_TOOLTIP")
        for popup in self.mapped_popups():
            types = self.session.get_property(popup, "_NET_WM_WINDOW_TYPE") or []
            if tooltip in types and transient_for(self.session, popup) == window.id:
                return popup
        return None


def window_role(session, window):
    value = session.get_property(window, "WM_WINDOW_ROLE")
    if value is None:
        return None
    return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)


def transient_for(session, window):
    value = session.get_cardinals(window, "WM_TRANSIENT_FOR")
    return value[0] if value else None


def start_desk(session, env=None):
    """Starts a client and waits until it is up: MainWindow mapped with its
    caption, the tray icon docked, and the start-up fade over."""
    client = session.start_client(env=env)
    main = client.wait_for_main_window()
    desk = Desk(session, client, main)
    desk.wait_for_tray_icon()
    harness.wait_until(lambda: session.window_caption(main) == harness.MAIN_WINDOW_CAPTION,
                       harness.CLIENT_START_TIMEOUT, "MainWindow's caption")
    # The fade's last step (253 of 255) lies above every earlier one (up to 250).
    harness.wait_until(lambda: (session.opacity(main) or 0xFFFFFFFF) > 0xFFFFFFFF // 255 * 250,
                       harness.CLIENT_START_TIMEOUT, "the start-up fade to end")
    return desk


# ---------------------------------------------------------------------------
# Windows mapped while something happens

class MapWatcher:
    """Records every top-level window the X server maps from now on, on a
    connection of its own so that nothing else reads its events, with whether
    it bypasses the window manager (menus, tips): pop-ups may be gone by the
    time anyone looks, so the flag is taken from the map event itself."""

    def __init__(self, session):
        self.session = session
        self.x = xdisplay.Display(session.display_name)
        self.x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.sync()
        self.mapped = []

    def close(self):
        self.x.close()

    def collect_with_override(self):
        """(window id, override redirect) of each map since the start, in order."""
        self.x.sync()
        while self.x.pending_events():
            event = self.x.next_event()
            if event.type == X.MapNotify:
                self.mapped.append((event.window.id, bool(event.override)))
        return list(self.mapped)

    def collect(self):
        """Window ids mapped since the watcher started, in order."""
        return [window for window, _ in self.collect_with_override()]

    def mapped_hover_tips(self):
        ids = self.collect()
        return [i for i in ids
                if window_role(self.session, self.session.x.create_resource_object("window", i))
                == HOVER_TIP_ROLE]


# ---------------------------------------------------------------------------
# A menu's rows, read from its picture

def menu_rows(image):
    """Reads a Qt menu's picture: a list of ("line", top, height) for
    separator lines and ("entry", top, height) for entries, top to bottom.
    An entry is a band of text on the menu's background or a highlighted bar;
    a separator is a thin full-width line. The frame's outer pixels are left
    out."""
    picture = image.convert("RGB")
    width, height = picture.size
    pixels = picture.load()
    inner = range(3, width - 3)
    background = background_colour(pixels, [(x, y) for y in range(2, height - 2) for x in inner])

    kinds = []
    for y in range(2, height - 2):
        differing = [pixels[x, y] for x in inner if differs(pixels[x, y], background)]
        if not differing:
            kinds.append(None)
        elif len(differing) >= 0.6 * len(inner):
            kinds.append("wide")
        else:
            kinds.append("text")

    rows = []
    y = 0
    while y < len(kinds):
        if kinds[y] is None:
            y += 1
            continue
        start = y
        while y < len(kinds) and kinds[y] is not None:
            y += 1
        band = kinds[start:y]
        top, band_height = start + 2, y - start
        if all(k == "wide" for k in band) and band_height <= 3:
            rows.append(("line", top, band_height))
        else:
            rows.append(("entry", top, band_height))
    return rows


def background_colour(pixels, points):
    """The colour most of the points of a picture have (the first of those
    as common as it, in the points' order)."""
    counts = {}
    for point in points:
        counts[pixels[point]] = counts.get(pixels[point], 0) + 1
    return max(counts, key=counts.get)


def differs(pixel, background, tolerance=24):
    return max(abs(a - b) for a, b in zip(pixel, background)) > tolerance


# ---------------------------------------------------------------------------
# Sound that reached the null sink

SAMPLE_RATE = 22050
WINDOW = SAMPLE_RATE // 100          # 10 ms
LOUD = 32768 // 100                   # 1 % of full scale
MERGE_GAP = 8                         # windows of quiet inside one sound (the exit
                                      # sound pauses 50 ms between its syllables)
QUIET_AFTER = 50                      # windows of quiet that end a sound


def clip_envelope(name):
    """The 10 ms peak envelope of a built-in WAV file, as 16-bit values."""
    with wave.open(os.path.join(ASSET_FILES, f"{name}.wav"), "rb") as clip:
        width, channels = clip.getsampwidth(), clip.getnchannels()
        rate, frames = clip.getframerate(), clip.readframes(clip.getnframes())
    if width == 1:
        samples = [(b - 128) * 256 for b in frames]
    else:
        samples = array.array("h")
        samples.frombytes(frames)
    samples = list(samples)[::channels]
    if rate != SAMPLE_RATE:
        samples = [samples[int(i * rate / SAMPLE_RATE)] for i in range(len(samples) * SAMPLE_RATE // rate)]
    return _envelope(samples)


def _envelope(samples):
    return [max((abs(v) for v in samples[i:i + WINDOW]), default=0)
            for i in range(0, len(samples) - WINDOW + 1, WINDOW)]


def loud_extent(envelope):
    """(first, last + 1) window above the loudness threshold, or None."""
    loud = [i for i, v in enumerate(envelope) if v > LOUD]
    return (loud[0], loud[-1] + 1) if loud else None


class SoundRecorder:
    """Records the null sink's monitor, mono at 22,050 Hz, for the session."""

    def __init__(self, session):
        self.path = os.path.join(session.dir, f"sink-{id(self)}.raw")
        self.service = session.start_service(f"parec-{id(self)}", [
            "parec", "--device", f"{harness.NULL_SINK}.monitor", "--raw", "--format=s16le",
            f"--rate={SAMPLE_RATE}", "--channels=1", "--latency-msec=20", self.path],
            env=session.sound_env())
        harness.wait_until(lambda: self.position() > SAMPLE_RATE // 10, ACTION_TIMEOUT,
                           "the recording of the null sink to start")

    def position(self):
        """Samples recorded so far."""
        if not self.service.running():
            raise AssertionError("parec ended:\n" + self.service.log_tail())
        try:
            return os.path.getsize(self.path) // 2
        except FileNotFoundError:
            return 0

    def mark(self):
        """The position from which to listen for what comes next: taken once
        the recording has gone on quiet for QUIET_AFTER windows since this
        call, so that no earlier sound runs into what follows."""
        begun = self.position()

        def quiet_now():
            now = self.position()
            if now < begun + QUIET_AFTER * WINDOW:
                return None
            tail = self._envelope_since(now - QUIET_AFTER * WINDOW)
            return now if loud_extent(tail) is None else None
        return harness.wait_until(quiet_now, ACTION_TIMEOUT, "the null sink to be quiet")

    def _envelope_since(self, start):
        with open(self.path, "rb") as f:
            f.seek(start * 2)
            data = f.read()
        samples = array.array("h")
        samples.frombytes(data[:len(data) // 2 * 2])
        return _envelope(samples)

    def sounds_since(self, start):
        """The sounds recorded after sample `start` that have ended: a list of
        envelopes, each trimmed to its loud part. A sound has ended once
        QUIET_AFTER windows of quiet follow it."""
        envelope = self._envelope_since(start)
        sounds, i = [], 0
        while i < len(envelope):
            if envelope[i] <= LOUD:
                i += 1
                continue
            first = last = i
            j = i + 1
            while j < len(envelope) and j - last <= MERGE_GAP:
                if envelope[j] > LOUD:
                    last = j
                j += 1
            if len(envelope) - last - 1 < QUIET_AFTER:
                break           # still sounding, or too recent to tell
            sounds.append(envelope[first:last + 1])
            i = last + 1
        return sounds

    def wait_quiet_sounds(self, start):
        """Waits until the recording goes on QUIET_AFTER windows past every
        sound begun after `start`, and returns those sounds."""
        def settled():
            envelope = self._envelope_since(start)
            extent = loud_extent(envelope)
            tail = len(envelope) - (extent[1] if extent else 0)
            return tail >= QUIET_AFTER and (True, self.sounds_since(start))
        return harness.wait_until(settled, ACTION_TIMEOUT, "the null sink to fall quiet")[1]

    def wait_sounds(self, start, count):
        """Waits for `count` sounds after `start`, then for quiet after them;
        returns every sound recorded after start."""
        harness.wait_until(lambda: len(self.sounds_since(start)) >= count, ACTION_TIMEOUT,
                           f"{count} sound(s) on the null sink")
        return self.wait_quiet_sounds(start)


def matches_clip(sound, clip):
    """Whether a recorded sound is the clip: as long within 40 ms, and the
    same loudness contour (correlation of the envelopes at their best
    alignment within 30 ms)."""
    reference = clip[slice(*loud_extent(clip))]
    if abs(len(sound) - len(reference)) > 4:
        return False
    best = max(_correlation(sound[max(0, s):], reference[max(0, -s):]) for s in range(-3, 4))
    return best >= 0.8


def _correlation(a, b):
    n = min(len(a), len(b))
    if n < 3:
        return 0.0
    a, b = a[:n], b[:n]
    mean_a, mean_b = sum(a) / n, sum(b) / n
    cov = sum((x - mean_a) * (y - mean_b) for x, y in zip(a, b))
    var_a = sum((x - mean_a) ** 2 for x in a)
    var_b = sum((y - mean_b) ** 2 for y in b)
    return cov / (var_a * var_b) ** 0.5 if var_a and var_b else 0.0


# ---------------------------------------------------------------------------
# Text widths

# The toolkit's default sans-serif face on this desktop (fonts-dejavu-core).
LATIN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def text_width(text, pixel_size):
    """The advance width of text as the toolkit lays it out: DejaVu Sans for
    Latin letters, one em for each Chinese character (every CJK face has
    square advances). Hinting makes the drawn width differ by a few pixels."""
    from PIL import ImageFont
    latin = ImageFont.truetype(LATIN_FONT, pixel_size)
    return sum(latin.getlength(ch) if ord(ch) < 0x2E80 else pixel_size for ch in text)


class SessionTest(harness.DesktopTest):
    """One harness session for the whole class, with a recorder on the null
    sink; with START_DESK the client is started and up before the tests."""

    START_DESK = False

    @classmethod
    def prepare_desktop(cls):
        cls.sound = SoundRecorder(cls.session)
        cls.click_sound = clip_envelope("ClickSound")
        if cls.START_DESK:
            cls.desk = start_desk(cls.session)
