"""Times the first map of a top-level window of a given size: an X client of
its own on the root window (SubstructureNotify), started before the program,
stamping each event as it arrives on the monotonic clock. No polling of the
window tree: the X server tells."""

import select
import threading
import time

from Xlib import X, error as xerror
from Xlib import display as xdisplay


class MapWatcher(threading.Thread):
    def __init__(self, display_name, size):
        super().__init__(daemon=True)
        self.size = tuple(size)
        self.mapped_at = None
        self._mapped = threading.Event()
        self._sizes = {}
        self._done = threading.Event()
        self._x = xdisplay.Display(display_name)
        self._root = self._x.screen().root
        self._root.change_attributes(event_mask=X.SubstructureNotifyMask)
        # From here on every map of a top-level reaches us.
        self._x.sync()

    def run(self):
        fd = self._x.fileno()
        try:
            while not self._done.is_set():
                ready, _, _ = select.select([fd], [], [], 0.1)
                arrived = time.monotonic()
                if not ready:
                    continue
                while self._x.pending_events():
                    self._take(self._x.next_event(), arrived)
        finally:
            self._x.close()

    def _take(self, event, arrived):
        if event.type == X.CreateNotify:
            self._sizes[event.window.id] = (event.width, event.height)
        elif event.type == X.ConfigureNotify:
            self._sizes[event.window.id] = (event.width, event.height)
        elif event.type == X.MapNotify and self.mapped_at is None:
            size = self._sizes.get(event.window.id)
            if size is None:
                try:
                    geometry = event.window.get_geometry()
                    size = (geometry.width, geometry.height)
                except (xerror.BadWindow, xerror.BadDrawable):
                    return
            if size == self.size:
                self.mapped_at = arrived
                self._mapped.set()

    def wait(self, timeout):
        """The monotonic time of the first map, or None if none came in time."""
        self._mapped.wait(timeout)
        return self.mapped_at

    def stop(self):
        self._done.set()
        self.join(timeout=5)
