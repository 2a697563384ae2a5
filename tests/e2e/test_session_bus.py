"""The client on a desktop whose environment names no D-Bus session bus.

The toolkit asks for the session bus on its own (its accessibility bridge
when a window first shows, its tray when an icon is placed), and without an
address the D-Bus library starts a bus for the X display ("autolaunch"). The
client leaves that as it is: such a bus is the display's, not the client's.
It is announced on the X server, every program of the display uses the same
one (the sound server here may well have started it first), and it ends with
the X server. Setting the address to something unusable instead would cost
the desktops whose only bus is this one their accessibility and their
status-notifier panel. These tests hold the client to that: it runs, it
uses the display's bus rather than one of its own, leaves nothing else
behind, and the bus goes with the display.
"""

import os
import pwd
import unittest

import dbus

import fault_checks as faults
import harness
import tray_checks as checks

MACHINE_ID_FILES = ("/var/lib/dbus/machine-id", "/etc/machine-id")


def machine_id():
    for path in MACHINE_ID_FILES:
        try:
            with open(path, encoding="ascii") as f:
                return f.read().strip()
        except OSError:
            continue
    raise unittest.SkipTest("this machine has no D-Bus machine id")


class DisplayBus:
    """The bus the D-Bus library started for the session's X display, as the
    display announces it: the owner of a selection named after the user and
    the machine, with the bus's address and daemon on that owner's window."""

    def __init__(self, session):
        self.session = session
        user = pwd.getpwuid(os.geteuid()).pw_name
        self.selection = f"_DBUS_SESSION_BUS_SELECTION_{user}_{machine_id()}"

    def owner(self):
        return self.session.selection_owner(self.selection)

    def address(self):
        value = self.session.get_property(self.owner(), "_DBUS_SESSION_BUS_ADDRESS")
        return value.decode("ascii").strip("\0") if isinstance(value, bytes) else str(value)

    def daemon_pid(self):
        return self.session.get_cardinals(self.owner(), "_DBUS_SESSION_BUS_PID")[0]

    def connection_pids(self):
        """The processes connected to the bus now."""
        bus = dbus.bus.BusConnection(self.address())
        try:
            daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus", introspect=False)
            pids = set()
            for name in daemon.ListNames(dbus_interface="org.freedesktop.DBus"):
                if name.startswith(":"):
                    try:
                        pids.add(int(daemon.GetConnectionUnixProcessID(name, dbus_interface="org.freedesktop.DBus")))
                    except dbus.DBusException:
                        continue
            return pids
        finally:
            bus.close()

    @staticmethod
    def launchers():
        """The bus launchers of this session: as their subreaper, the harness
        is their parent once the process that started one has moved on."""
        table = harness.all_processes()
        return {pid for pid, stat in table.items()
                if stat[1] == os.getpid() and stat[0] != "Z"
                and harness.process_name(pid).startswith("dbus-launch --autolaunch")}


def running(pid):
    stat = harness.read_proc_stat(pid)
    return stat is not None and stat[0] != "Z"


class NoSessionBusTest(unittest.TestCase):
    def setUp(self):
        self.session = harness.Session(session_bus=False).__enter__()
        self.addCleanup(self.session.__exit__, None, None, None)
        self.assertNotIn("DBUS_SESSION_BUS_ADDRESS", self.session.client_env())

    def start(self):
        desk = faults.start_up(self.session)
        self.addCleanup(desk.client.stop)
        # A bus without a status-notifier panel: the icon docks in the XEmbed tray.
        desk.wait_for_tray_icon()
        return desk

    def test_the_bus_started_for_the_display_is_the_displays(self):
        display_bus = DisplayBus(self.session)
        first = self.start()
        harness.wait_until(display_bus.owner, checks.ACTION_TIMEOUT, "the display to announce its bus")
        daemon = display_bus.daemon_pid()
        self.assertTrue(running(daemon))
        harness.wait_until(lambda: first.client.pid in display_bus.connection_pids(), checks.ACTION_TIMEOUT,
                           "the client to be on the display's bus")

        # The client ends with code 0 and leaves nothing but the display's bus.
        confirm = faults.open_exit_confirmation(first)
        first.click_in(confirm, faults.EXIT_OK_BUTTON)
        self.assertEqual(first.client.wait_exit(), 0, first.client.service.log_tail())
        launchers = display_bus.launchers()
        self.assertEqual(len(launchers), 1, launchers)
        bus_processes = {daemon} | launchers
        try:
            harness.wait_until(lambda: not [p for p in first.client.leftovers() if p[0] not in bus_processes],
                               faults.LEFTOVER_TIMEOUT, "the client's processes to end")
        except harness.WaitTimeout:
            self.fail(f"still running after the client ended: {first.client.leftovers()}")
        self.assertTrue(running(daemon), "the display's bus ended with the client")

        # The next client of the display finds the same bus.
        second = self.start()
        harness.wait_until(lambda: second.client.pid in display_bus.connection_pids(), checks.ACTION_TIMEOUT,
                           "the second client to be on the display's bus")
        self.assertEqual(display_bus.daemon_pid(), daemon)
        second.client.stop()

        # The bus goes with the display.
        self.session.x.close()
        self.session.x = None
        faults.stop_service(self.session, "xvfb")
        harness.wait_until(lambda: not running(daemon), harness.START_TIMEOUT,
                           "the display's bus to end with the X server")
        harness.wait_until(lambda: not any(running(pid) for pid in bus_processes), harness.START_TIMEOUT,
                           "the bus's launcher to end with the X server")


if __name__ == "__main__":
    unittest.main()
