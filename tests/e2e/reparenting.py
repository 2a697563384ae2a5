"""Desktops whose window manager reparents: the client's top-level windows sit
inside the manager's frame windows, one level below the root."""

from Xlib import error as xerror


class FramedWindows:
    """Mixin for a harness.Session: top_level_windows() also finds the
    windows inside the window manager's frames, and frame_of() tells the
    frame a window sits in."""

    def top_level_windows(self):
        found = []
        for window in self.root.query_tree().children:
            found.append(window)
            try:
                found.extend(window.query_tree().children)
            except xerror.BadWindow:
                continue   # gone meanwhile
        return found

    def frame_of(self, window):
        """The frame the manager keeps the window in, or None while it is the
        root's own child (not managed, or withdrawn)."""
        parent = self.parent(window)
        return None if parent.id == self.root.id else parent
