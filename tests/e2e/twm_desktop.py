"""A desktop with twm, an older window manager that announces itself neither
through the WM_S0 selection nor through _NET_SUPPORTING_WM_CHECK: the only
sign that it runs is that it holds SubstructureRedirect on the root window.
It frames every window it manages, and iconifies windows on request by
unmapping them with WM_STATE IconicState while keeping them in their frames.
"""

import os

from Xlib import X

import harness
import reparenting

# Debian's twm falls back to fonts this desktop does not have; the X server's
# built-in "fixed" serves every place. UsePPosition: windows go where their
# program puts them instead of waiting for a click that places them.
TWMRC = """\
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
UsePPosition "on"
RandomPlacement
"""


class TwmSession(reparenting.FramedWindows, harness.Session):
    """The harness's desktop (Xvfb, trayer, xcompmgr, sound, site) with twm."""

    def _start_compositor(self):
        super()._start_compositor()
        config = os.path.join(self.dir, "twmrc")
        with open(config, "w") as f:
            f.write(TWMRC)
        env = self.base_env()
        env["LANG"] = "C"   # no font-set warnings for every charset
        self.twm = self.start_service("twm", ["twm", "-f", config], env=env)
        self.twm.wait_until(lambda: self.root.get_attributes().all_event_masks & X.SubstructureRedirectMask,
                            "twm to manage the screen")
