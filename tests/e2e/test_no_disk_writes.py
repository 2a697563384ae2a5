"""The client stores nothing: a whole session under strace (start, every
command of the tray menu, the way out through OK) creates or changes no file
outside the places the web engine and the libraries keep their transient
state, and leaves nothing in a HOME of its own."""

import os
import re
import unittest

import fault_checks as faults
import harness
import tray_checks as checks

# The tracer runs detached (-D) so the client keeps its process id, follows
# every process the client starts (-f) and shows the paths behind file
# descriptors (-y). Failed calls are left out when reading: they leave nothing.
TRACE = ["/usr/bin/strace", "-D", "-f", "-qq", "-y", "-s", "4096",
         "-e", "trace=%file,%process,bind", "-e", "signal=none"]

# Calls that create or change a file, and which of their quoted arguments
# are the paths they create or change (a symbolic link's target is not).
CHANGING_CALLS = {
    "open": [0], "openat": [0], "openat2": [0], "creat": [0],
    "mkdir": [0], "mkdirat": [0], "rmdir": [0], "unlink": [0], "unlinkat": [0],
    "rename": [0, 1], "renameat": [0, 1], "renameat2": [0, 1], "link": [1], "linkat": [1],
    "symlink": [1], "symlinkat": [1], "truncate": [0], "mknod": [0], "mknodat": [0],
    "chmod": [0], "fchmodat": [0], "chown": [0], "lchown": [0], "fchownat": [0],
    "utime": [0], "utimes": [0], "utimensat": [0], "futimesat": [0],
    "setxattr": [0], "lsetxattr": [0], "removexattr": [0], "lremovexattr": [0],
}
OPEN_CALLS = {"open", "openat", "openat2", "creat"}
WRITE_FLAGS = re.compile(r"\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b")


def allowed_places(session):
    """What the client's processes may create or change: (pattern, why)."""
    runtime = re.escape(session.runtime_dir)
    return [
        (r"/dev/shm/\.org\.chromium\.Chromium\.[\w.]+",
         "the web engine's shared memory between its processes, unlinked as soon as it is mapped"),
        (r"/tmp/\.org\.chromium\.Chromium\.[\w.]+(/.*)?",
         "the same shared memory where /dev/shm cannot be used"),
        (r"/dev/(null|tty|ptmx|pts/\d+)", "devices, not files"),
        (r"/proc/.*", "process settings the web engine adjusts for its helpers (not on disk)"),
        (r"/sys/.*", "kernel settings (not on disk)"),
        (runtime + r"(/.*)?",
         "the private runtime folder (XDG_RUNTIME_DIR, in memory, gone with the session): "
         "the libraries' sockets and locks"),
        (r"@.*", "abstract sockets, which have no file"),
        (r"/var/cache/fontconfig(/+([0-9a-f]{32}-\w+\.cache-\d+(\.(LCK|NEW|TMP-\w+))?|CACHEDIR\.TAG))?",
         "the font library's cache of the system's fonts: when a font folder has changed since its "
         "cache was written (packages installed since), the library writes it anew on first use; "
         "that is the library's and the system's, not the client's"),
    ]

# What may be found in the client's HOME afterwards, and why.
ALLOWED_IN_HOME = {
    ".config": "the folder of the cookie below",
    ".config/pulse": "the folder of the cookie below",
    ".config/pulse/cookie":
        "the sound library's shared secret with the sound server: the library makes it when the "
        "user has none (on a desktop the sound server made it long before); it is not the client's",
}

# Programs that are the client: the client itself and the web engine's
# helper processes. What the client starts to open a page in a browser is
# the desktop's program, not the client.
CLIENT_PROGRAMS = ("QtWebEngineProcess",)

LINE = re.compile(r"^(\d+)\s+(.*)$")
CALL = re.compile(r"^(\w+)\((.*)\)\s+= (-?\d+|0x[0-9a-f]+)(?:<(.*)>)?(?: .*)?$")
QUOTED_PATH = re.compile(r'(?:(?:AT_FDCWD|\d+)<([^>]*)>, )?"((?:[^"\\]|\\.)*)"')
UNIX_SOCKET = re.compile(r'sun_path=(@?)"((?:[^"\\]|\\.)*)"')


def join_resumed(lines):
    """Yields (pid, call text) with calls the tracer split across other
    processes' lines put back together."""
    pending = {}
    for line in lines:
        match = LINE.match(line)
        if not match:
            continue
        pid, text = int(match.group(1)), match.group(2)
        if text.endswith("<unfinished ...>"):
            pending[pid] = text[:-len("<unfinished ...>")].rstrip()
            continue
        resumed = re.match(r"^<\.\.\. \w+ resumed>(.*)$", text)
        if resumed:
            text = pending.pop(pid, "") + resumed.group(1)
        yield pid, text


def changes(trace_lines, client_path):
    """(pid, program, call, path) of every file change by the client's
    processes, and the number of calls read."""
    calls = []
    for pid, text in join_resumed(trace_lines):
        match = CALL.match(text)
        if match and not match.group(3).startswith("-"):
            calls.append((pid, *match.groups()))

    # Who started whom, and what each process ran from when on. The tracer
    # may write a child's first calls before its parent's fork returns.
    parent, execs = {}, {}
    for index, (pid, name, args, result, _) in enumerate(calls):
        if name in ("clone", "clone3", "fork", "vfork"):
            parent[int(result)] = pid
        elif name == "execve":
            execs.setdefault(pid, []).append((index, re.match(r'"([^"]*)"', args).group(1)))

    def program(pid, index, depth=0):
        ran = [name for at, name in execs.get(pid, []) if at <= index]
        if ran:
            return ran[-1]
        return program(parent[pid], index, depth + 1) if pid in parent and depth < 64 else None

    client_programs = (os.path.realpath(client_path), *CLIENT_PROGRAMS)
    found = []
    for index, (pid, name, args, _, decoration) in enumerate(calls):
        ran = program(pid, index)
        if ran is None or not any(p in ran for p in client_programs):
            continue
        for path in changed_paths(name, args, decoration):
            found.append((pid, ran, name, path))
    return found, len(calls)


def changed_paths(name, args, decoration):
    if name == "bind":
        socket = UNIX_SOCKET.search(args)
        return [("@" if socket.group(1) else "") + socket.group(2)] if socket else []
    if name not in CHANGING_CALLS:
        return []
    if name in OPEN_CALLS and not (name == "creat" or WRITE_FLAGS.search(args)):
        return []
    if name in OPEN_CALLS and decoration:
        return [decoration]  # the file as opened, resolved by the tracer
    quoted = QUOTED_PATH.findall(args)
    paths = []
    for index in CHANGING_CALLS[name]:
        if index < len(quoted):
            folder, path = quoted[index]
            paths.append(os.path.normpath(os.path.join(folder, path)) if folder else path)
    return paths


class NoDiskWritesTest(unittest.TestCase):
    def test_whole_session_writes_nothing(self):
        session = harness.Session().__enter__()
        self.addCleanup(session.__exit__, None, None, None)
        trace_log = os.path.join(session.dir, "client.strace")
        home = os.path.join(session.dir, "client-home")
        os.makedirs(home, mode=0o700)
        env = session.client_env()
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"))

        client = faults.start_client_under(session, [*TRACE, "-o", trace_log], env=env)
        desk = faults.start_up(session, client=client)
        desk.wait_for_tray_icon()
        self.use_every_command(session, desk)
        self.assertEqual(client.wait_exit(), 0, client.service.log_tail())
        harness.wait_until(lambda: not self.tracer_running(trace_log), faults.LEFTOVER_TIMEOUT,
                           "the tracer to finish its log")

        with open(trace_log, encoding="utf-8", errors="replace") as f:
            found, calls = changes(f, session.client_path)
        # The trace is real: the web engine's shared memory is always made.
        self.assertTrue(any(path.startswith("/dev/shm/") for *_, path in found),
                        f"no file change seen at all in {calls} traced calls")
        places = allowed_places(session)
        outside = sorted({(program, call, path) for _, program, call, path in found
                          if not any(re.fullmatch(pattern, path) for pattern, _ in places)
                          and not self.in_home_allowed(home, path)})
        self.assertEqual(outside, [], "the client created or changed files:\n"
                         + "\n".join(f"  {call} {path} ({program})" for program, call, path in outside))

        left = sorted(os.path.relpath(os.path.join(folder, name), home)
                      for folder, folders, files in os.walk(home) for name in folders + files)
        self.assertEqual([entry for entry in left if entry not in ALLOWED_IN_HOME], [],
                         "the client left these in HOME")

    def use_every_command(self, session, desk):
        """Every command of the tray menu, the last one the way out through OK."""
        web = checks.web_items(checks.build_settings(session.client_path))
        for count, (entry, address) in enumerate(web, start=1):
            desk.choose(entry)
            harness.wait_until(lambda: len(session.opened_addresses()) >= count, checks.ACTION_TIMEOUT,
                               f"{entry} to hand {address} to the browser")
        desk.choose("打开主窗口")
        desk.wait_for_state("shown")

        desk.choose("更新升级")
        update = desk.wait_for_window(checks.UPDATE_WINDOW)
        harness.wait_until(lambda: any(line.endswith("/Brasko/gengxin/updade1.2.html")
                                       for line in session.site_requests()),
                           checks.ACTION_TIMEOUT, "the update page to load")
        desk.click_in(update, checks.OTHER_CLOSE_BUTTON_CENTRES[checks.UPDATE_WINDOW])
        desk.wait_window_gone(checks.UPDATE_WINDOW)

        desk.choose("关于我们")
        about = desk.wait_for_window(checks.ABOUT_WINDOW)
        desk.click_in(about, checks.OTHER_CLOSE_BUTTON_CENTRES[checks.ABOUT_WINDOW])
        desk.wait_window_gone(checks.ABOUT_WINDOW)

        desk.choose("最小化托盘")
        desk.wait_for_state("minimised")
        desk.choose("打开主窗口")
        desk.wait_for_state("shown")

        desk.choose("退出系统")
        confirm = desk.wait_for_window(checks.EXIT_CONFIRM_WINDOW)
        desk.click_in(confirm, faults.EXIT_OK_BUTTON)

    @staticmethod
    def in_home_allowed(home, path):
        return os.path.relpath(path, home) in ALLOWED_IN_HOME if path.startswith(home + "/") else False

    @staticmethod
    def tracer_running(trace_log):
        table = harness.all_processes()
        return any(stat[0] != "Z" and "strace" in harness.process_name(pid)
                   and trace_log in harness.process_name(pid) for pid, stat in table.items())


if __name__ == "__main__":
    unittest.main()
