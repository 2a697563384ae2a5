"""The nineteen JPEG pictures as Pillow images, keyed by file stem."""

from . import glyphs, scenes

# Where each 37 x 37 button sits on the picture behind it, in that
# picture's pixels; the button's picture repeats that background.
BUTTON_PLACES = {
    "MinimizeButtonImages": (779, 2),
    "MainCloseButtonImages": (816, 5),
    "AboutCloseButtonImages": (288, -2),
    "ExitCloseButtonImages": (287, 0),
    "UpdateCloseButtonImages": (529, 1),
}


def _square(scene, name):
    x, y = BUTTON_PLACES[name]
    return scene.crop(x, y, 37, 37)


def _over(background, layer):
    out = background.convert("RGBA")
    out.alpha_composite(layer)
    return out.convert("RGB")


def pictures():
    banner = scenes.title_banner()
    out = {
        "TitleBannerImage": banner.image,
        "FooterImage": scenes.footer().image,
    }
    panels = {
        "AboutPanelImage": ("AboutCloseButtonImages", scenes.about_panel, scenes.ABOUT_SIZE),
        "ExitPanelImage": ("ExitCloseButtonImages", scenes.exit_panel, scenes.EXIT_SIZE),
        "UpdateHeaderImage": ("UpdateCloseButtonImages", scenes.update_header, scenes.UPDATE_SIZE),
    }
    for picture, (button, paint, size) in panels.items():
        # The panel carries the close glyph with a black x; the button's
        # second state is the same square with the x in yellow.
        normal = paint(glyphs.BLACK)
        out[picture] = normal.crop(0, 0, *size)
        out[button + ".normal"] = _square(normal, button)
        out[button + ".second"] = _square(paint(glyphs.YELLOW), button)
    for state, bar in (("normal", glyphs.SILVER), ("second", glyphs.RED_ORANGE)):
        out["MinimizeButtonImages." + state] = _over(_square(banner, "MinimizeButtonImages"),
                                                     glyphs.minimize_button(bar))
    for state, cross in (("normal", glyphs.GREEN), ("second", glyphs.YELLOW)):
        out["MainCloseButtonImages." + state] = _over(_square(banner, "MainCloseButtonImages"),
                                                      glyphs.red_ball(cross))
    for pair, label in (("OkButtonImages", "确定"), ("CancelButtonImages", "取消")):
        for state in ("normal", "second"):
            out[f"{pair}.{state}"] = glyphs.ok_button(label, state)
    return out

