"""What the tests of the client's status-notifier item share, whichever
panel plays the host (xfce4-panel, fake_watcher.py): the names on the bus,
the calls a panel makes there, and the command menu as the client exports
it."""

import dbus

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"
# Seconds for one call on the bus; every party here answers at once.
CALL_TIMEOUT = 10

SEPARATOR = "-"
# The command menu as the client exports it: (id, label) top to bottom,
# with the submenu's entries under "软件升级". The ids are the menu items'
# identities.
MENU = [
    (0x26010007, SEPARATOR),
    (0x26010511, "打开主窗口"),
    (0x26010059, "官方网站"),
    (0x2601005a, "Tarnwick论坛"),
    (0x26010061, "反馈建议"),
    (0x26010221, "官方腾讯微博"),
    (0x26010222, "官方新浪微博"),
    (0x26010223, "联系Tarnwick网"),
    (0x2601005b, "软件升级", [(0x26010205, "更新升级"), (0x26010200, "官方下载")]),
    (0x26010009, "关于我们"),
    (0x2601050d, "最小化托盘"),
    (0x2601000a, "退出系统"),
]
IDS = {entry[1]: entry[0] for entry in MENU}
IDS.update({label: id_ for entry in MENU if len(entry) == 3 for id_, label in entry[2]})


def entry_form(entry):
    """A MENU row as exported(): (id, properties, children)."""
    if entry[1] == SEPARATOR:
        return (entry[0], {"type": "separator"}, [])
    if len(entry) == 3:
        return (entry[0], {"label": entry[1], "children-display": "submenu"},
                [entry_form(child) for child in entry[2]])
    return (entry[0], {"label": entry[1]}, [])


EXPORTED_MENU = [entry_form(entry) for entry in MENU]


def exported(node):
    """The children of a GetLayout node as (id, properties, children)."""
    return [(int(child[0]), {str(k): _plain(v) for k, v in child[1].items()}, exported(child))
            for child in node[2]]


def _plain(value):
    return bool(value) if isinstance(value, dbus.Boolean) else str(value)


class PanelBus:
    """Mixin for a harness.Session whose tests play a panel's part on the
    session's bus: a connection of their own (open_bus(), closed with the
    session) and the calls a panel makes."""

    bus = None

    def __exit__(self, exc_type, exc, tb):
        if self.bus is not None:
            self.bus.close()
            self.bus = None
        return super().__exit__(exc_type, exc, tb)

    def open_bus(self):
        self.bus = dbus.bus.BusConnection(self.bus_address)

    def get(self, service, path, interface, name):
        proxy = self.bus.get_object(service, path, introspect=False)
        return proxy.Get(interface, name, dbus_interface=PROPERTIES, timeout=CALL_TIMEOUT)

    def call(self, service, path, interface, method, *args):
        proxy = self.bus.get_object(service, path, introspect=False)
        return proxy.get_dbus_method(method, interface)(*args, timeout=CALL_TIMEOUT)

    def registered_items(self):
        """The watcher's list of items, in order (xfce4-panel's: one
        "service/path" per item it shows; the fake watcher's: every
        registration, repeats included)."""
        return [str(item) for item in self.get(WATCHER, WATCHER_PATH, WATCHER, "RegisteredStatusNotifierItems")]

    def owner_pid(self, service):
        """The process that owns a bus name; None once nobody does."""
        try:
            return int(self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "GetConnectionUnixProcessID", service))
        except dbus.DBusException:
            return None

    def exported_menu(self, service, path):
        """The whole menu exported at path, read as a panel reads it
        (GetLayout), in exported()'s form."""
        _, root = self.call(service, path, MENU_INTERFACE, "GetLayout", dbus.Int32(0), dbus.Int32(-1),
                            dbus.Array([], signature="s"))
        return exported(root)
