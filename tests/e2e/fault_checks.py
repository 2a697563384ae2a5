"""What the fault and disk-write tests share: taking a service of the desktop
away before the client starts, starting the client without waiting for a
tray icon, the way out through the exit confirmation, the web engine's
renderer processes, and starting the client under a tracer that keeps its
process id."""

import os
import socket
import subprocess
import threading

from Xlib import X, error as xerror

import harness
import tray_checks as checks

# Window-relative points of the way out: MainWindow's close button opens the
# exit confirmation, whose OK ends the client.
MAIN_CLOSE_BUTTON = checks.CLOSE_BUTTON_CENTRE
EXIT_OK_BUTTON = checks.EXIT_OK_BUTTON_CENTRE
EXIT_CANCEL_BUTTON = checks.EXIT_CANCEL_BUTTON_CENTRE
EXIT_CONFIRM_WINDOW = checks.EXIT_CONFIRM_WINDOW

LEFTOVER_TIMEOUT = 15


# ---------------------------------------------------------------------------
# Services of the desktop taken away

def stop_service(session, name):
    """Stops one of the session's services (trayer, pulseaudio, site) for good."""
    service = next(s for s in session.services if s.name == name)
    service.stop()
    return service


def stop_tray_host(session):
    stop_service(session, "trayer")
    harness.wait_until(lambda: not session.selection_owner("_NET_SYSTEM_TRAY_S0"), harness.START_TIMEOUT,
                       "the notification area to have no owner")


class SilentSoundServer:
    """A socket where the sound server's was that takes every connection and
    keeps it open without a word: a sound server that hangs. Counts the
    connections it took."""

    def __init__(self, path):
        if os.path.exists(path):
            os.unlink(path)
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.bind(path)
        self.socket.listen(64)
        self.connections = []
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.socket.accept()
            except OSError:
                return
            self.connections.append(connection)

    def close(self):
        self.socket.close()
        for connection in self.connections:
            connection.close()


def client_processes(client):
    """(pid, command line) of the client's running descendants."""
    table = harness.all_processes()
    return [(pid, harness.process_name(pid)) for pid in harness.descendants(client.pid, table)
            if table[pid][0] != "Z"]


def renderer_pids(client):
    """The web engine's renderer processes below the client: those its zygote
    forked (they keep the zygote's command line) or started by name."""
    table = harness.all_processes()
    commands = {pid: command for pid, command in client_processes(client)}

    def zygote(pid):
        return "QtWebEngineProcess" in commands.get(pid, "") and "--type=zygote" in commands[pid]
    return [pid for pid, command in commands.items()
            if "QtWebEngineProcess" in command
            and ("--type=renderer" in command or zygote(table[pid][1]))]


def main_page_loads(session):
    """How often the main pane's page was fetched from the stand-in site."""
    return sum(1 for line in session.site_requests()
               if line.split(" ")[1:2] == ["GET"] and line.endswith("/Brasko/ship.asp"))


# ---------------------------------------------------------------------------
# The client

def start_up(session, env=None, client=None):
    """Waits until a client (started here unless given) is up: MainWindow
    mapped with its caption and the start-up fade over. The tray icon is not
    waited for, so this works without a notification area. Returns a Desk."""
    if client is None:
        client = session.start_client(env=env)
    main = client.wait_for_main_window()
    harness.wait_until(lambda: session.window_caption(main) == harness.MAIN_WINDOW_CAPTION,
                       harness.CLIENT_START_TIMEOUT, "MainWindow's caption")
    # The fade's last step (253 of 255) lies above every earlier one (up to 250).
    harness.wait_until(lambda: (session.opacity(main) or 0xFFFFFFFF) > 0xFFFFFFFF // 255 * 250,
                       harness.CLIENT_START_TIMEOUT, "the start-up fade to end")
    return checks.Desk(session, client, main)


def mapped_top_levels(desk):
    """The client's mapped windows that are not pop-ups (menus, tips)."""
    found = []
    for window in desk.client.windows():
        try:
            attributes = window.get_attributes()
        except (xerror.BadWindow, xerror.BadDrawable):
            continue
        if attributes.map_state == X.IsViewable and not attributes.override_redirect:
            found.append(window)
    return found


def open_exit_confirmation(desk):
    desk.click_in(desk.main, MAIN_CLOSE_BUTTON)
    return desk.wait_for_window(EXIT_CONFIRM_WINDOW)


def exit_through_confirmation(test, desk):
    """The user's way out: MainWindow's close button opens the exit
    confirmation; Cancel closes it (the client answers and stays); the close
    button opens it again and OK ends the client with code 0. Nothing the
    client started may outlive it."""
    confirm = open_exit_confirmation(desk)
    desk.click_in(confirm, EXIT_CANCEL_BUTTON)
    desk.wait_window_gone(EXIT_CONFIRM_WINDOW)
    test.assertTrue(desk.client.running(), "Cancel ended the client:\n" + desk.client.service.log_tail())
    confirm = open_exit_confirmation(desk)
    desk.click_in(confirm, EXIT_OK_BUTTON)
    test.assertEqual(desk.client.wait_exit(), 0, desk.client.service.log_tail())
    assert_nothing_left(test, desk.client)


def assert_nothing_left(test, client):
    try:
        harness.wait_until(lambda: not client.leftovers(), LEFTOVER_TIMEOUT, "the client's processes to end")
    except harness.WaitTimeout:
        test.fail(f"still running after the client ended: {client.leftovers()}")


def start_client_under(session, prefix, env=None):
    """Starts the client behind a launcher (a tracer) that ends by running the
    client in its own process, so the client keeps the process id the session
    knows it by (its windows carry it in _NET_WM_PID)."""
    if not session.client_path or not os.access(session.client_path, os.X_OK):
        raise RuntimeError(f"no client to run (MV_CLIENT={session.client_path!r})")
    children_before = set(session._own_children())
    service = harness.Service(f"client-{len(session.clients) + 1}", [*prefix, session.client_path],
                              env or session.client_env(), session.logs)
    session.services.append(service)
    client = harness.Client(session, service, children_before)
    session.clients.append(client)
    return client


def is_sanitizer_build(client_path):
    """Whether the client is built with AddressSanitizer (it links its runtime)."""
    result = subprocess.run(["ldd", client_path], capture_output=True, text=True, check=False)
    return "libasan" in result.stdout
