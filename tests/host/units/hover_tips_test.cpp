#include "host/qt/hover_tips.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "allocation_counter.h"

namespace mv {
namespace {

const std::string kMinimiseTip = "最小化托盘";
const std::string kCloseTip = "退出Tarnwick音乐盒";

int VisibleTipWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == "mv-hover-tip") ++n;
    }
    return n;
}

QString TipText(const HoverTips& tips) { return static_cast<QLabel*>(tips.tipWindow())->text(); }

// A window with two 37 x 37 buttons side by side, as on the title banner, and
// room beside them where the pointer is over neither.
class HoverTipsTest : public testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        window_->setGeometry(100, 100, 300, 100);
        minimise_ = new QWidget(window_.get());
        minimise_->setGeometry(200, 2, 37, 37);
        close_ = new QWidget(window_.get());
        close_->setGeometry(237, 5, 37, 37);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    void TearDown() override {
        QTest::mouseMove(window_.get(), QPoint(10, 90));   // leave no control hovered for the next test
        window_.reset();
    }

    void PointAt(QWidget* w, QPoint at = QPoint(18, 18)) { QTest::mouseMove(w, at); }
    void PointBesideTheButtons() { QTest::mouseMove(window_.get(), QPoint(20, 60)); }

    HoverTips tips_;
    std::unique_ptr<QWidget> window_;
    QWidget* minimise_ = nullptr;
    QWidget* close_ = nullptr;
};

TEST_F(HoverTipsTest, ShowsTheTextTitledWithItWhilePointerIsOver) {
    PointAt(minimise_);
    tips_.show(minimise_, kMinimiseTip);
    ASSERT_EQ(VisibleTipWindows(), 1);
    EXPECT_EQ(tips_.showingFor(), minimise_);
    EXPECT_EQ(TipText(tips_), QString::fromStdString(kMinimiseTip));
    // End-to-end tests find the tip window by its title.
    EXPECT_EQ(tips_.tipWindow()->windowTitle(), QString::fromStdString(kMinimiseTip));
    // Beside the pointer, never under it.
    EXPECT_FALSE(tips_.tipWindow()->geometry().contains(QCursor::pos()));
}

TEST_F(HoverTipsTest, RepeatedCallsKeepOneTipAndAllocateNothing) {
    PointAt(minimise_);
    // The first call stores the text (long enough to need the heap), and the
    // counter sees it: a zero below is not a counter that counts nothing.
    EXPECT_GT(test::CountAllocations([&] { tips_.show(minimise_, kMinimiseTip); }), 0u);
    const QWidget* tipWindow = tips_.tipWindow();
    const QRect placed = tipWindow->geometry();

    const std::size_t allocations = test::CountAllocations([&] {
        for (int i = 0; i < 200; ++i) tips_.show(minimise_, kMinimiseTip);
    });
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(VisibleTipWindows(), 1);
    EXPECT_EQ(tips_.tipWindow(), tipWindow);
    EXPECT_EQ(tipWindow->geometry(), placed);

    // Pointer movements over the button between the calls change nothing either.
    for (int x = 5; x < 35; x += 3) {
        PointAt(minimise_, QPoint(x, 20));
        tips_.show(minimise_, kMinimiseTip);
    }
    EXPECT_EQ(VisibleTipWindows(), 1);
    EXPECT_EQ(tipWindow->geometry(), placed);
}

TEST_F(HoverTipsTest, PointerLeavingHidesAndComingBackShowsAgain) {
    PointAt(minimise_);
    tips_.show(minimise_, kMinimiseTip);
    ASSERT_EQ(VisibleTipWindows(), 1);

    PointBesideTheButtons();
    EXPECT_EQ(VisibleTipWindows(), 0);
    EXPECT_EQ(tips_.showingFor(), nullptr);

    PointAt(minimise_);
    EXPECT_EQ(VisibleTipWindows(), 1);
    EXPECT_EQ(TipText(tips_), QString::fromStdString(kMinimiseTip));
}

TEST_F(HoverTipsTest, NewTextReplacesTheShownOne) {
    PointAt(minimise_);
    tips_.show(minimise_, kMinimiseTip);
    tips_.show(minimise_, kCloseTip);
    EXPECT_EQ(VisibleTipWindows(), 1);
    EXPECT_EQ(TipText(tips_), QString::fromStdString(kCloseTip));
    EXPECT_EQ(tips_.tipWindow()->windowTitle(), QString::fromStdString(kCloseTip));
}

TEST_F(HoverTipsTest, EachButtonHasItsOwnTip) {
    PointAt(minimise_);
    tips_.show(minimise_, kMinimiseTip);
    // Straight across to the touching button: its own tip, still one window.
    PointAt(close_);
    tips_.show(close_, kCloseTip);
    EXPECT_EQ(VisibleTipWindows(), 1);
    EXPECT_EQ(tips_.showingFor(), close_);
    EXPECT_EQ(TipText(tips_), QString::fromStdString(kCloseTip));

    PointAt(minimise_);
    EXPECT_EQ(TipText(tips_), QString::fromStdString(kMinimiseTip));
}

TEST_F(HoverTipsTest, NoTipWhenThePointerIsElsewhere) {
    PointBesideTheButtons();
    tips_.show(minimise_, kMinimiseTip);
    EXPECT_EQ(VisibleTipWindows(), 0);
}

TEST_F(HoverTipsTest, HiddenOrDestroyedControlTakesItsTipAway) {
    PointAt(close_);
    tips_.show(close_, kCloseTip);
    ASSERT_EQ(VisibleTipWindows(), 1);
    window_->hide();   // as when the window is minimised
    EXPECT_EQ(VisibleTipWindows(), 0);

    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    PointAt(close_);
    tips_.show(close_, kCloseTip);
    ASSERT_EQ(VisibleTipWindows(), 1);
    delete close_;
    close_ = nullptr;
    EXPECT_EQ(VisibleTipWindows(), 0);
    EXPECT_EQ(tips_.showingFor(), nullptr);

    // The other button goes on working.
    PointAt(minimise_);
    tips_.show(minimise_, kMinimiseTip);
    EXPECT_EQ(VisibleTipWindows(), 1);
}

TEST_F(HoverTipsTest, TipStaysInsideTheScreenAtItsCorner) {
    // The close button's bottom-right corner at the screen's: no room below
    // the pointer, nor to its right.
    const QRect screen = window_->screen()->geometry();
    window_->setGeometry(screen.right() + 1 - 274, screen.bottom() + 1 - 42, 274, 42);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    PointAt(close_, QPoint(35, 35));
    tips_.show(close_, kCloseTip + kCloseTip + kCloseTip);
    ASSERT_EQ(VisibleTipWindows(), 1);
    EXPECT_TRUE(screen.contains(tips_.tipWindow()->frameGeometry()))
        << "screen " << screen.x() << "," << screen.y() << " " << screen.width() << "x" << screen.height();
    EXPECT_FALSE(tips_.tipWindow()->geometry().contains(QCursor::pos()));
}

}  // namespace
}  // namespace mv
