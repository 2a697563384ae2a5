// Building a window from its definition: geometry, parenting, clipping,
// visibility, colours and pictures, stacking, pointers and placement.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>

#include "assets/assets.h"
#include "host/qt/cursor_file.h"
#include "host/qt/graphic_button.h"
#include "host/qt/picture_decoding.h"
#include "tests/host/qt_host/fixture_windows.h"
#include "tests/host/qt_host/host_test_support.h"

namespace mv::test {
namespace {

using namespace fixture;

class WindowBuilding : public QtHostTest {
protected:
    void SetUp() override {
        QtHostTest::SetUp();
        Register();
        ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
        panel = window(kPanel.window);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
    }
    // part looks up one of the panel's controls by its record. shot grabs what the panel has drawn
    // as an image, so the colour checks read real pixels rather than stored settings.
    QWidget* part(ControlIdentity record) const { return control(kPanel.window, record); }
    QImage shot() const { return panel->grab().toImage(); }

    // Set by SetUp. If opening fails, the ASSERT there stops the test before its body runs, so no
    // test body sees it null.
    QWidget* panel = nullptr;
};

// The window is frameless, so its outer size is the whole 200x120 with no frame added. The host's
// Width and Height report the same numbers the widget has.
TEST_F(WindowBuilding, TopLevelIsAFramelessWindowOfTheOuterSizeWithTitle) {
    EXPECT_TRUE(panel->isWindow());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(panel->size(), QSize(200, 120));
    EXPECT_EQ(panel->pos(), QPoint(30, 40));
    EXPECT_EQ(panel->windowTitle(), QString::fromUtf8("面板"));
    EXPECT_FALSE(panel->windowIcon().isNull());
    EXPECT_EQ(host().Width(kPanel), 200);
    EXPECT_EQ(host().Height(kPanel), 120);
}

// The button's geometry is relative to the box. It maps from (20, 3) to (30, 13) in the panel, so
// the box sits at (10, 10). That offset is what the pixel checks below add.
TEST_F(WindowBuilding, ChildStoredBeforeItsParentEndsUpInsideIt) {
    QWidget* button = part(kButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), part(kBox));
    EXPECT_EQ(button->geometry(), QRect(20, 3, 37, 37));
    EXPECT_EQ(button->mapTo(panel, QPoint(0, 0)), QPoint(30, 13));
    EXPECT_TRUE(button->isVisible());
}

TEST_F(WindowBuilding, ControlsAreCutAtTheEdgesOfTheWindow) {
    struct Case {
        const char* what;
        ControlIdentity record;
        QRect visible;  // in the control's own coordinates
    };
    // The box starts at x 10 in a 200-wide panel, so 200 - 10 = 190 of its columns stay visible.
    // For kBare, a visible rect starting at row 20 means its top 20 rows lie above the panel.
    const Case cases[] = {
        {"wider than the window: cut at its right edge", kBox, QRect(0, 0, 190, 60)},
        {"negative top: the rows above the window are gone", kBare, QRect(0, 20, 40, 10)},
        {"wholly above the window: nothing", kAbove, QRect()},
        {"inside: whole", kButton, QRect(0, 0, 37, 37)},
    };
    for (const Case& c : cases) {
        QWidget* widget = part(c.record);
        ASSERT_NE(widget, nullptr) << c.what;
        // A fully clipped widget has an empty visible region, and the bounding rect of an empty
        // region equals QRect().
        EXPECT_EQ(widget->visibleRegion().boundingRect(), c.visible) << c.what;
    }
}

// kSuperMenu must exist as a widget even though it never shows. That is why it is checked with
// ASSERT before its visibility.
TEST_F(WindowBuilding, VisibleFlagDecidesAndTheSuperMenuNeverShows) {
    EXPECT_FALSE(part(kHidden)->isVisible());
    ASSERT_NE(part(kSuperMenu), nullptr);
    EXPECT_FALSE(part(kSuperMenu)->isVisible());
    EXPECT_TRUE(part(kUnderlay)->isVisible());
}

TEST_F(WindowBuilding, ColoursAndPicturesAreDrawnAsStored) {
    const QImage image = shot();
    // The footer picture is decoded here on its own, to give the pixels the box is expected to
    // show at natural size.
    const QImage footer = DecodePicture(assets::FooterImage).toImage();
    ASSERT_FALSE(footer.isNull());
    // The window's own colour 0x00336699 is red 0x99, green 0x66, blue 0x33.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0x99, 0x66, 0x33));
    // The box's picture starts at its top-left corner at natural size...
    EXPECT_EQ(image.pixelColor(10 + 3, 10 + 2), footer.pixelColor(3, 2));
    // Column 170 and row 30 still fall inside the picture. With the box's (10, 10) offset they
    // land at image pixel (180, 40).
    EXPECT_EQ(image.pixelColor(10 + 170, 10 + 30), footer.pixelColor(170, 30));
    // ...and below the picture (36 rows) the box shows its pink.
    EXPECT_EQ(image.pixelColor(10 + 100, 10 + 45), QColor(0xFF, 0x80, 0xC0));
    // The underlay stores the default colour: the palette's window colour.
    EXPECT_EQ(image.pixelColor(100, 100), panel->palette().color(QPalette::Window));
    // A graphic button without pictures draws nothing: the window shows through.
    EXPECT_EQ(image.pixelColor(150 + 20, 5), QColor(0x99, 0x66, 0x33));
}

TEST_F(WindowBuilding, GraphicButtonShowsItsSecondPictureWhileHoveredOrHeld) {
    auto* button = qobject_cast<GraphicButton*>(part(kButton));
    ASSERT_NE(button, nullptr);
    const QImage normal = DecodePicture(assets::MinimizeButtonImages.normal).toImage();
    const QImage second = DecodePicture(assets::MinimizeButtonImages.secondState).toImage();
    // If the two pictures were equal, none of the state checks below could tell the states apart.
    ASSERT_NE(normal, second);
    // The grab is converted to the reference's format because QImage equality also compares
    // formats, not only pixels.
    auto shown = [&] { return button->grab().toImage().convertToFormat(normal.format()); };
    EXPECT_EQ(shown(), normal);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(shown(), second);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_EQ(shown(), normal);

    // The press shows the second picture. The release at (90, 90) is outside the 37x37 button, yet
    // it still clears the state.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    EXPECT_TRUE(button->showsSecondState());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(90, 90), QPointF(90, 90), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &release);
    EXPECT_FALSE(button->showsSecondState());
}

// Each graphic button gets its own native window id, distinct from the panel's. A plain control
// such as the underlay gets none.
TEST_F(WindowBuilding, GraphicButtonsHaveNativeWindowsOfTheirOwn) {
    EXPECT_TRUE(part(kButton)->testAttribute(Qt::WA_NativeWindow));
    EXPECT_NE(part(kButton)->internalWinId(), panel->internalWinId());
    EXPECT_FALSE(part(kUnderlay)->testAttribute(Qt::WA_NativeWindow));
}

// childAt returns the topmost child. In rows 60 to 69 that is the box, which is stored first. Row
// 75 lies only in the underlay.
TEST_F(WindowBuilding, ControlStoredFirstIsDrawnOnTop) {
    // Rows 60 to 69 belong to both the box and the underlay.
    EXPECT_EQ(panel->childAt(100, 65), part(kBox));
    EXPECT_EQ(panel->childAt(100, 75), part(kUnderlay));
}

TEST_F(WindowBuilding, PointersComeFromTheCursorFilesWithTheirHotSpots) {
    struct Case {
        const char* what;
        QWidget* widget;
        Bytes file;
    };
    const Case cases[] = {
        {"window", panel, assets::OrangeArrowPointer},
        {"picture box", part(kBox), assets::PaleArrowPointer},
        {"graphic button", part(kButton), assets::CloseBadgePointer},
    };
    for (const Case& c : cases) {
        // If the cursor file yields no hot spot, that case fails before its cursor is compared.
        const std::optional<CursorHotSpot> hotSpot = ReadCursorHotSpot(c.file);
        ASSERT_TRUE(hotSpot) << c.what;
        EXPECT_EQ(c.widget->cursor().shape(), Qt::BitmapCursor) << c.what;
        EXPECT_EQ(c.widget->cursor().hotSpot(), QPoint(hotSpot->x, hotSpot->y)) << c.what;
    }
    // The default pointer is the arrow, not the pointer of the control around.
    EXPECT_EQ(part(kBare)->cursor().shape(), Qt::ArrowCursor);
}

// Only the absence of any QMenuBar child is checked.
TEST_F(WindowBuilding, HiddenTopLevelMenuItemGivesNoMenuBar) {
    EXPECT_TRUE(panel->findChildren<QMenuBar*>().isEmpty());
}

// The dialog is opened without an owner. Its frame, not just its client area, must fit the
// available area and end exactly at its bottom-right corner.
TEST_F(WindowBuilding, WindowIsPlacedWhollyInsideTheAvailableArea) {
    ASSERT_TRUE(host().OpenWindow(kDialog.window, std::nullopt, false));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed = window(kDialog.window)->frameGeometry();
    EXPECT_TRUE(available.contains(placed)) << placed.x() << "," << placed.y();
    EXPECT_EQ(placed.bottomRight(), available.bottomRight());
}

}  // namespace
}  // namespace mv::test
