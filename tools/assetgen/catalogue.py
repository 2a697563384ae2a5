"""Every built-in file, by name, with the function that makes its bytes."""

from .click_sound import click_sound
from .exit_sound import exit_sound
from .icon_files import app_icon, stored_window_icon
from .jpeg_file import jpeg_bytes
from .pictures import pictures
from .pointer_files import (cancel_badge_pointer, close_badge_pointer, minimize_badge_pointer,
                            orange_arrow_pointer, pale_arrow_pointer)
from .startup_sound import startup_sound

_PICTURES = [
    "TitleBannerImage", "FooterImage", "AboutPanelImage", "ExitPanelImage", "UpdateHeaderImage",
    "MinimizeButtonImages.normal", "MinimizeButtonImages.second",
    "MainCloseButtonImages.normal", "MainCloseButtonImages.second",
    "AboutCloseButtonImages.normal", "AboutCloseButtonImages.second",
    "ExitCloseButtonImages.normal", "ExitCloseButtonImages.second",
    "UpdateCloseButtonImages.normal", "UpdateCloseButtonImages.second",
    "OkButtonImages.normal", "OkButtonImages.second",
    "CancelButtonImages.normal", "CancelButtonImages.second",
]

_OTHERS = {
    "ClickSound.wav": click_sound,
    "ExitSound.wav": exit_sound,
    "StartupSound.wav": startup_sound,
    "AppIcon.ico": app_icon,
    "StoredWindowIcon.ico": stored_window_icon,
    "PaleArrowPointer.cur": pale_arrow_pointer,
    "OrangeArrowPointer.cur": orange_arrow_pointer,
    "CloseBadgePointer.cur": close_badge_pointer,
    "MinimizeBadgePointer.cur": minimize_badge_pointer,
    "CancelBadgePointer.cur": cancel_badge_pointer,
}


def build_all():
    """{file name: bytes} for all 29 files."""
    files = {name: make() for name, make in _OTHERS.items()}
    painted = pictures()
    for stem in _PICTURES:
        files[stem + ".jpg"] = jpeg_bytes(painted[stem])
    return files
