// The four constant window definitions: their invariants, the whole table of
// bindings looked up by identity, the menu tree and the declared libraries.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <variant>

#include "app/dispatch.h"
#include "app/support_libraries.h"
#include "assets/assets.h"
#include "tray/build_settings.h"
#include "windows/window_registry.h"

namespace mv {
namespace {

// Checks the constant window definitions from AllWindowDefinitions and FindWindowDefinition
// against fixed expectations. It covers identity layout and uniqueness, the falling order of
// sequence numbers, parent and child links, kind-specific settings, stored geometry, pictures and
// pointers, bindings reached through FindHandler, the main window's menu tree and the declared
// support libraries. Controls and MenuItems split a definition's mixed record list by variant
// alternative and keep stored order, so indexes and order checks reflect the definition itself.
// Pictures and pointers are compared by data() address, so a record must refer to the very asset
// the assets header exposes, not an equal copy. kBindingTable is the one expected list of
// bindings, used both for lookup by identity and for the completeness check.
std::vector<const ControlRecord*> Controls(const WindowDefinition& definition) {
    std::vector<const ControlRecord*> result;
    for (const Record& record : definition.records)
        if (const auto* control = std::get_if<ControlRecord>(&record)) result.push_back(control);
    return result;
}

// Collects the menu-item records in stored order; the menu test relies on this order matching the
// tree's listing, where each item's level gives its depth.
std::vector<const MenuItemRecord*> MenuItems(const WindowDefinition& definition) {
    std::vector<const MenuItemRecord*> result;
    for (const Record& record : definition.records)
        if (const auto* item = std::get_if<MenuItemRecord>(&record)) result.push_back(item);
    return result;
}

// Both record alternatives have an identity member, so one generic lambda reads it whichever
// alternative is held; an alternative without identity would not compile here.
ControlIdentity IdentityOf(const Record& record) {
    return std::visit([](const auto& r) { return r.identity; }, record);
}

// Each identity splits into a top byte, a second byte and a low 16-bit sequence number. Windows
// have top byte 0x52, the first record of each list 0x06, other controls 0x16 and menu items 0x26,
// all with second byte 0x01. A single set spans all four definitions, so no sequence may repeat
// across windows or between a window and its records. Example: window 0x5201001e has sequence
// 0x001e, and its own record 0x0601001d has 0x001d, one below.
TEST(Definitions, IdentitiesFollowTheirLayoutAndNoSequenceNumberRecurs) {
    std::set<std::uint16_t> sequences;
    for (const WindowDefinition* definition : AllWindowDefinitions()) {
        EXPECT_EQ(definition->window >> 24, 0x52u);
        EXPECT_EQ((definition->window >> 16) & 0xFF, 0x01u);
        // set::insert sets .second to false when the value is already present, which is how a
        // repeat is caught.
        EXPECT_TRUE(sequences.insert(definition->window & 0xFFFF).second) << std::hex << definition->window;
        const ControlRecord& own = definition->ownRecord();
        EXPECT_EQ(own.kind, ControlKind::Window);
        EXPECT_EQ(own.identity & 0xFFFF, (definition->window & 0xFFFF) - 1) << "own record is numbered one below its window";
        for (const Record& record : definition->records) {
            const ControlIdentity id = IdentityOf(record);
            const std::uint32_t top = id >> 24;
            // The first record is the own record, so it gets 0x06 although it is a ControlRecord
            // like the others; the address comparison identifies it by position, not content.
            const std::uint32_t expectedTop = std::holds_alternative<MenuItemRecord>(record) ? 0x26u
                                              : &record == &definition->records.front()     ? 0x06u
                                                                                            : 0x16u;
            EXPECT_EQ(top, expectedTop) << std::hex << id;
            EXPECT_EQ((id >> 16) & 0xFF, 0x01u);
            EXPECT_TRUE(sequences.insert(id & 0xFFFF).second) << std::hex << id;
        }
    }
}

// Apart from the own record and nested menu items, sequence numbers must strictly fall in stored
// order. previous starts at 0x10000, one above any 16-bit value, so the first compared record
// always passes. The level-0 menu root is not skipped, so it must fit the falling run where it
// sits; only items above level 0 are exempt. inMenu notes whether any nested item exists, which
// must hold for the main window 0x52010001 alone.
TEST(Definitions, SequenceNumbersFallAlongEachListWithTheMenuBlockWhereItsRootFalls) {
    for (const WindowDefinition* definition : AllWindowDefinitions()) {
        std::uint32_t previous = 0x10000;
        bool inMenu = false;
        for (const Record& record : definition->records) {
            const auto* item = std::get_if<MenuItemRecord>(&record);
            if (item != nullptr && item->level > 0) {
                inMenu = true;
                continue;  // items follow menu order, not number order
            }
            const std::uint32_t sequence = IdentityOf(record) & 0xFFFF;
            // The skip comes before previous is updated, so the falling run starts at the second
            // record.
            if (&record == &definition->records.front()) continue;  // the own record is numbered from the window
            EXPECT_LT(sequence, previous) << std::hex << IdentityOf(record);
            previous = sequence;
        }
        EXPECT_EQ(inMenu, definition->window == 0x52010001);
    }
}

// Checks the link both ways: a control naming a parent must be among that parent's children, and
// each listed child must name the control back. position maps identities to indexes among controls
// only, so a child must sit at a lower index than its parent. The own window record is a root with
// no parent or children, so top-level controls carry parent 0 rather than the window's identity.
TEST(Definitions, ParentsAndChildrenAgreeAndChildrenComeBeforeTheirParents) {
    for (const WindowDefinition* definition : AllWindowDefinitions()) {
        const auto controls = Controls(*definition);
        std::map<ControlIdentity, std::size_t> position;
        for (std::size_t i = 0; i < controls.size(); ++i) position[controls[i]->identity] = i;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const ControlRecord& control = *controls[i];
            if (control.parent != 0) {
                // ASSERT stops on a dangling parent, because the next line's operator[] would
                // otherwise insert index 0 and compare against the wrong control.
                ASSERT_TRUE(position.count(control.parent)) << control.name;
                const ControlRecord& parent = *controls[position[control.parent]];
                EXPECT_NE(std::find(parent.children.begin(), parent.children.end(), control.identity),
                          parent.children.end())
                    << control.name;
                EXPECT_LT(i, position[control.parent]) << control.name << " is stored before its parent";
            }
            for (ControlIdentity child : control.children) {
                ASSERT_TRUE(position.count(child));
                EXPECT_EQ(controls[position[child]]->parent, control.identity);
            }
        }
        EXPECT_EQ(definition->ownRecord().parent, 0u);
        EXPECT_TRUE(definition->ownRecord().children.empty());
    }
}

// Window, picture-box and browser settings must be present exactly when the control has that kind.
// Button settings are checked one way only, so a graphic button may have none. Example: button
// 0x160101a2 is listed below with no pointer and no picture; a non-null button there would fail
// the non-empty first picture check, so its settings must be null.
TEST(Definitions, KindSettingsMatchTheKind) {
    for (const WindowDefinition* definition : AllWindowDefinitions()) {
        for (const ControlRecord* control : Controls(*definition)) {
            SCOPED_TRACE(std::string(control->name));
            EXPECT_EQ(control->window != nullptr, control->kind == ControlKind::Window);
            EXPECT_EQ(control->pictureBox != nullptr, control->kind == ControlKind::PictureBox);
            EXPECT_EQ(control->browser != nullptr, control->kind == ControlKind::HtmlBrowser);
            if (control->kind != ControlKind::GraphicButton) {
                EXPECT_EQ(control->button, nullptr);
            }
            // Every control, window records included, needs a positive size, even one placed
            // partly outside, such as a negative top.
            EXPECT_GT(control->width, 0);
            EXPECT_GT(control->height, 0);
            if (control->button) {
                // All graphic buttons share these four words and fill only the first two picture
                // slots; slot 1 is matched to its image set in a later test.
                EXPECT_EQ(control->button->words, (std::array<std::uint32_t, 4>{1, 0, 0, 0xFF000000}));
                EXPECT_FALSE(control->button->pictures[0].empty());
                EXPECT_FALSE(control->button->pictures[1].empty());
                EXPECT_TRUE(control->button->pictures[2].empty());
                EXPECT_TRUE(control->button->pictures[3].empty());
            }
            if (control->pictureBox) {
                const auto& words = control->pictureBox->words;
                EXPECT_EQ(words[0], 2u);
                EXPECT_EQ(words[1], 0u);
                EXPECT_EQ(words[3], 0u);
                EXPECT_EQ(words[4], 1u);
                EXPECT_EQ(control->pictureBox->trailingWords, (std::array<std::uint32_t, 2>{0, 0}));
                // The only per-window difference among picture boxes: in the main window
                // backgroundColour() must give 0x00C080FF, elsewhere 0xFF000000.
                EXPECT_EQ(control->pictureBox->backgroundColour(),
                          definition->window == 0x52010001 ? 0x00C080FFu : 0xFF000000u);
            }
            if (control->browser) {
                // Flags follow kind: 5 for a browser, 0 for a super menu, and 1 for every other
                // control, window records included.
                EXPECT_EQ(control->browser->words, (std::array<std::uint32_t, 4>{1, 2, 0, 0}));
                EXPECT_EQ(control->flags, 5u);
            } else if (control->kind == ControlKind::SuperMenu) {
                EXPECT_EQ(control->flags, 0u);
            } else {
                EXPECT_EQ(control->flags, 1u);
            }
        }
    }
}

// One expected row for a window's own record; controls excludes the own record, matching the minus
// one taken when counting below.
struct WindowCase {
    ControlIdentity window;
    std::int32_t left, top, width, height;
    std::array<std::uint32_t, 20> words;
    std::string_view title;
    Bytes background, icon, sound, pointer;
    std::size_t controls, menuItems;
};

// Looks each window up by identity and compares its own record with the row: geometry, the twenty
// stored words, title, pictures and pointer by address, and counts. Only the main window has an
// icon, a sound and menu items, and word 3 differs only for the exit window, which has 0xFF000000.
TEST(Definitions, WindowRecordsHoldTheirStoredSettings) {
    const WindowCase cases[] = {
        {0x52010001, 100, 500, 858, 641, {6, 0, 1, 0x00FF0090, 0, 1, 1, 1, 1, 2, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}, "",
         {}, assets::StoredWindowIcon, assets::StartupSound, assets::OrangeArrowPointer, 7, 15},
        {0x5201001e, 50, 50, 325, 246, {6, 0, 1, 0x00FF0090, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0},
         "关于Tarnwick音乐盒", assets::AboutPanelImage, {}, {}, assets::PaleArrowPointer, 1, 0},
        {0x5201013e, 50, 50, 325, 228, {6, 0, 1, 0xFF000000, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0},
         "退出Tarnwick音乐盒？", assets::ExitPanelImage, {}, {}, assets::PaleArrowPointer, 3, 0},
        {0x520101e0, 50, 50, 566, 271, {6, 0, 1, 0x00FF0090, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0},
         "在线更新升级", {}, {}, {}, assets::PaleArrowPointer, 4, 0},
    };
    for (const WindowCase& expected : cases) {
        const WindowDefinition* definition = FindWindowDefinition(expected.window);
        ASSERT_NE(definition, nullptr);
        SCOPED_TRACE(expected.title);
        const ControlRecord& own = definition->ownRecord();
        EXPECT_EQ(own.left, expected.left);
        EXPECT_EQ(own.top, expected.top);
        EXPECT_EQ(own.width, expected.width);
        EXPECT_EQ(own.height, expected.height);
        EXPECT_EQ(own.flags, 1u);
        EXPECT_TRUE(own.name.empty());
        ASSERT_NE(own.window, nullptr);
        EXPECT_EQ(own.window->words, expected.words);
        EXPECT_EQ(own.window->title, expected.title);
        EXPECT_TRUE(own.window->fifthText.empty());
        EXPECT_EQ(own.window->backgroundPicture.data(), expected.background.data());
        EXPECT_EQ(own.window->icon.data(), expected.icon.data());
        EXPECT_EQ(own.window->sound.data(), expected.sound.data());
        EXPECT_EQ(own.pointer.data(), expected.pointer.data());
        // Controls includes the own record, hence the minus one; the main window's 8 control
        // records give 7.
        EXPECT_EQ(Controls(*definition).size() - 1, expected.controls);
        EXPECT_EQ(MenuItems(*definition).size(), expected.menuItems);
    }
    // 0x52010002 lies next to the main window's identity but is no window, so the lookup must
    // match exact identities only.
    EXPECT_EQ(FindWindowDefinition(0x52010002), nullptr);
}

// picture is a graphic button's first picture or a picture box's picture; address is checked only
// when the control is a browser.
struct ControlCase {
    ControlIdentity window, identity;
    ControlKind kind;
    std::string_view name;
    std::int32_t left, top, width, height;
    ControlIdentity parent;
    Bytes pointer;
    Bytes picture;  // normal picture or picture-box picture
    std::string_view address;
};

// Besides each control's fields, the rows fix order: they list each window's non-window controls
// in stored order, and the final loop requires the stored list to equal the rows exactly, so
// adding, removing or moving a control means changing the rows too. mainPane is joined at compile
// time from string literals around the MV_MAIN_HOST macro.
TEST(Definitions, ControlsAreStoredInOrderWithTheirGeometryPointersAndPictures) {
    const std::string_view mainPane = "http://" MV_MAIN_HOST "/Brasko/ship.asp";
    const ControlCase cases[] = {
        {0x52010001, 0x1601028f, ControlKind::GraphicButton, "主窗口最小化按钮", 779, 2, 37, 37, 0x1601024b,
         assets::MinimizeBadgePointer, assets::MinimizeButtonImages.normal, ""},
        {0x52010001, 0x1601028e, ControlKind::GraphicButton, "图形按钮关闭", 816, 5, 37, 37, 0x1601024b,
         assets::CloseBadgePointer, assets::MainCloseButtonImages.normal, ""},
        {0x52010001, 0x1601024e, ControlKind::PictureBox, "图片框2", 0, 611, 866, 30, 0, assets::PaleArrowPointer,
         assets::FooterImage, ""},
        {0x52010001, 0x1601024b, ControlKind::PictureBox, "主窗口顶部图片框", 0, 0, 866, 71, 0,
         assets::PaleArrowPointer, assets::TitleBannerImage, ""},
        {0x52010001, 0x160101a2, ControlKind::GraphicButton, "图形按钮1", 824, -40, 80, 32, 0, {}, {}, ""},
        {0x52010001, 0x1601000b, ControlKind::SuperMenu, "超级菜单1", 824, 72, 24, 32, 0, {}, {}, ""},
        {0x52010001, 0x16010005, ControlKind::HtmlBrowser, "超文本浏览框1", -2, 70, 862, 544, 0,
         assets::PaleArrowPointer, {}, mainPane},
        {0x5201001e, 0x160102fd, ControlKind::GraphicButton, "图形按钮关闭", 288, -2, 37, 37, 0,
         assets::CloseBadgePointer, assets::AboutCloseButtonImages.normal, ""},
        {0x5201013e, 0x160102b3, ControlKind::GraphicButton, "图形按钮确定", 78, 176, 72, 31, 0,
         assets::OrangeArrowPointer, assets::OkButtonImages.normal, ""},
        {0x5201013e, 0x160102b2, ControlKind::GraphicButton, "图形按钮1", 176, 176, 72, 31, 0,
         assets::CancelBadgePointer, assets::CancelButtonImages.normal, ""},
        {0x5201013e, 0x160102af, ControlKind::GraphicButton, "图形按钮关闭", 287, 0, 37, 37, 0,
         assets::CloseBadgePointer, assets::ExitCloseButtonImages.normal, ""},
        {0x520101e0, 0x16010331, ControlKind::PictureBox, "图片框2", 0, 239, 568, 32, 0, assets::PaleArrowPointer,
         assets::FooterImage, ""},
        {0x520101e0, 0x1601032e, ControlKind::GraphicButton, "图形按钮关闭", 529, 1, 37, 37, 0x1601032b,
         assets::CloseBadgePointer, assets::UpdateCloseButtonImages.normal, ""},
        {0x520101e0, 0x1601032b, ControlKind::PictureBox, "图片框1", 0, 0, 568, 40, 0, assets::PaleArrowPointer,
         assets::UpdateHeaderImage, ""},
        {0x520101e0, 0x16010324, ControlKind::HtmlBrowser, "在线更新升级", 0, 40, 587, 199, 0,
         assets::OrangeArrowPointer, {}, "http://" MV_MAIN_HOST "/Brasko/gengxin/updade1.2.html"},
    };
    std::map<ControlIdentity, std::vector<ControlIdentity>> expectedOrder;
    for (const ControlCase& expected : cases) {
        expectedOrder[expected.window].push_back(expected.identity);
        const WindowDefinition* definition = FindWindowDefinition(expected.window);
        ASSERT_NE(definition, nullptr);
        const ControlRecord* found = nullptr;
        for (const ControlRecord* control : Controls(*definition))
            if (control->identity == expected.identity) found = control;
        ASSERT_NE(found, nullptr) << std::hex << expected.identity;
        SCOPED_TRACE(std::string(expected.name));
        EXPECT_EQ(found->kind, expected.kind);
        EXPECT_EQ(found->name, expected.name);
        EXPECT_EQ(found->left, expected.left);
        EXPECT_EQ(found->top, expected.top);
        EXPECT_EQ(found->width, expected.width);
        EXPECT_EQ(found->height, expected.height);
        EXPECT_EQ(found->parent, expected.parent);
        EXPECT_EQ(found->pointer.data(), expected.pointer.data());
        // Picks the single picture a row describes: a button's first slot, else a picture box's
        // picture, else empty, as rows for browsers and unpictured buttons expect.
        const Bytes picture = found->button       ? found->button->pictures[0]
                              : found->pictureBox ? found->pictureBox->picture
                                                  : Bytes{};
        EXPECT_EQ(picture.data(), expected.picture.data());
        if (found->browser) {
            EXPECT_EQ(found->browser->startAddress, expected.address);
        }
    }
    // The map iterates windows by ascending identity, but each vector keeps the rows' sequence,
    // and that sequence is what is compared.
    for (const auto& [window, order] : expectedOrder) {
        std::vector<ControlIdentity> stored;
        for (const ControlRecord* control : Controls(*FindWindowDefinition(window)))
            if (control->kind != ControlKind::Window) stored.push_back(control->identity);
        EXPECT_EQ(stored, order) << std::hex << window;
    }
}

// Slot 1 of each graphic button must be the second-state image of the same set whose normal image
// the control table matched, so a button's two states cannot come from different sets. A listed
// button absent from its window is passed over by this loop; its presence is required by the
// control table test.
TEST(Definitions, EverySecondStatePictureBelongsToItsPair) {
    struct Pair {
        ControlIdentity window, button;
        assets::ButtonImages images;
    };
    const Pair pairs[] = {{0x52010001, 0x1601028f, assets::MinimizeButtonImages},
                          {0x52010001, 0x1601028e, assets::MainCloseButtonImages},
                          {0x5201001e, 0x160102fd, assets::AboutCloseButtonImages},
                          {0x5201013e, 0x160102b3, assets::OkButtonImages},
                          {0x5201013e, 0x160102b2, assets::CancelButtonImages},
                          {0x5201013e, 0x160102af, assets::ExitCloseButtonImages},
                          {0x520101e0, 0x1601032e, assets::UpdateCloseButtonImages}};
    for (const Pair& pair : pairs)
        for (const ControlRecord* control : Controls(*FindWindowDefinition(pair.window)))
            if (control->identity == pair.button) {
                ASSERT_NE(control->button, nullptr);
                EXPECT_EQ(control->button->pictures[1].data(), pair.images.secondState.data());
            }
}

// One expected binding: the window and record identities raising the event, and the handler name
// FindHandler must return.
struct BindingRow {
    ControlIdentity window, record;
    EventKind event;
    std::string_view handler;
};

// Every binding of the client, row by row, looked up by identity.
const BindingRow kBindingTable[] = {
    {0x52010001, 0x06010000, EventKind::WindowCreated, "OnMainWindowCreated"},
    {0x52010001, 0x06010000, EventKind::WindowResized, "OnMainWindowResized"},
    {0x52010001, 0x06010000, EventKind::TrayNotify, "OnTrayEvent"},
    {0x52010001, 0x1601028f, EventKind::ButtonClicked, "OnMinimizeButtonClick"},
    {0x52010001, 0x1601028f, EventKind::PointerMoved, "OnMinimizeButtonHover"},
    {0x52010001, 0x1601028e, EventKind::ButtonClicked, "OnCloseButtonClick"},
    {0x52010001, 0x1601028e, EventKind::PointerMoved, "OnCloseButtonHover"},
    {0x52010001, 0x1601024b, EventKind::MouseDown, "OnTopPictureMouseDown"},
    {0x52010001, 0x26010511, EventKind::MenuChosen, "ShowMainWindow"},
    {0x52010001, 0x26010059, EventKind::MenuChosen, "OpenHomePage"},
    {0x52010001, 0x2601005a, EventKind::MenuChosen, "OpenForumPage"},
    {0x52010001, 0x26010061, EventKind::MenuChosen, "OpenFeedbackPage"},
    {0x52010001, 0x26010221, EventKind::MenuChosen, "OpenTencentWeiboPage"},
    {0x52010001, 0x26010222, EventKind::MenuChosen, "OpenSinaWeiboPage"},
    {0x52010001, 0x26010223, EventKind::MenuChosen, "OpenContactLink"},
    {0x52010001, 0x26010205, EventKind::MenuChosen, "ShowUpdateWindow"},
    {0x52010001, 0x26010200, EventKind::MenuChosen, "OpenDownloadPage"},
    {0x52010001, 0x26010009, EventKind::MenuChosen, "ShowAboutWindow"},
    {0x52010001, 0x2601050d, EventKind::MenuChosen, "MinimizeToTray"},
    {0x52010001, 0x2601000a, EventKind::MenuChosen, "AskToExit"},
    {0x5201001e, 0x0601001d, EventKind::WindowCreated, "OnAboutWindowCreated"},
    {0x5201001e, 0x160102fd, EventKind::ButtonClicked, "OnAboutCloseClick"},
    {0x5201013e, 0x0601013d, EventKind::WindowCreated, "OnExitConfirmWindowCreated"},
    {0x5201013e, 0x160102b3, EventKind::ButtonClicked, "OnExitConfirmOk"},
    {0x5201013e, 0x160102b2, EventKind::ButtonClicked, "OnExitConfirmCancel"},
    {0x5201013e, 0x160102af, EventKind::ButtonClicked, "OnExitConfirmClose"},
    {0x520101e0, 0x060101df, EventKind::WindowCreated, "OnUpdateWindowCreated"},
    {0x520101e0, 0x1601032e, EventKind::ButtonClicked, "OnUpdateCloseClick"},
};

// Resolves each row through FindWindowDefinition with empty arguments. Beyond the name, the
// handler's call shape must suit the event: mouse for pointer moves and mouse downs, tray for the
// tray notification, neither otherwise, so the right arguments can be passed.
TEST(Bindings, EveryRowOfTheTableReachesItsHandlerByIdentity) {
    for (const BindingRow& row : kBindingTable) {
        const Handler* handler = FindHandler(&FindWindowDefinition, {{row.window, row.record}, row.event, {}});
        ASSERT_NE(handler, nullptr) << row.handler;
        EXPECT_EQ(handler->name, row.handler);
        const bool mouse = row.event == EventKind::PointerMoved || row.event == EventKind::MouseDown;
        EXPECT_EQ(handler->mouse != nullptr, mouse) << row.handler;
        EXPECT_EQ(handler->tray != nullptr, row.event == EventKind::TrayNotify) << row.handler;
    }
}

// Gathers the names of bound handlers from every record: a menu item's optional handler and each
// event binding of a control. The multiset must equal the table's names, so a binding missing from
// either side fails. Each control binding must set exactly one of plain, tray or mouse; each
// comparison adds 0 or 1 to the sum. Menu item handlers are not shape-checked here.
TEST(Bindings, TheTableIsCompleteAndEveryHandlerIsBoundExactlyOnce) {
    std::multiset<std::string_view> bound;
    for (const WindowDefinition* definition : AllWindowDefinitions())
        for (const Record& record : definition->records) {
            if (const auto* item = std::get_if<MenuItemRecord>(&record)) {
                if (item->handler) bound.insert(item->handler->name);
                continue;
            }
            // std::get throws std::bad_variant_access if the record holds an alternative other
            // than ControlRecord.
            for (const EventBinding& binding : std::get<ControlRecord>(record).events) {
                ASSERT_NE(binding.handler, nullptr);
                const Handler& h = *binding.handler;
                EXPECT_EQ((h.plain != nullptr) + (h.tray != nullptr) + (h.mouse != nullptr), 1) << h.name;
                bound.insert(h.name);
            }
        }
    std::multiset<std::string_view> expected;
    for (const BindingRow& row : kBindingTable) expected.insert(row.handler);
    EXPECT_EQ(bound, expected);
    // Equality alone would accept a handler listed twice on both sides; this loop rejects any
    // repeated name and shows it in the message.
    for (std::string_view name : bound) EXPECT_EQ(bound.count(name), 1u) << name;
}

// The seven listed controls are the picture boxes other than the main window's top one, both
// browsers, the super menu and graphic button 0x160101a2; none resolves a click, pointer or
// mouse-down handler. The menu root, the separator and submenu heading 0x2601005b resolve nothing
// when chosen.
TEST(Bindings, UnboundRecordsRunNothing) {
    const ControlRef unbound[] = {{0x52010001, 0x1601024e}, {0x52010001, 0x160101a2}, {0x52010001, 0x1601000b},
                                  {0x52010001, 0x16010005}, {0x520101e0, 0x1601032b}, {0x520101e0, 0x16010331},
                                  {0x520101e0, 0x16010324}};
    const EventKind kinds[] = {EventKind::ButtonClicked, EventKind::PointerMoved, EventKind::MouseDown};
    for (ControlRef ref : unbound)
        for (EventKind kind : kinds) EXPECT_EQ(FindHandler(&FindWindowDefinition, {ref, kind, {}}), nullptr);
    for (ControlIdentity item : {0x26010006u, 0x26010007u, 0x2601005bu})
        EXPECT_EQ(FindHandler(&FindWindowDefinition, {{0x52010001, item}, EventKind::MenuChosen, {}}), nullptr);
    // The other windows' close buttons show no tip: only the title-bar buttons have a pointer binding.
    for (ControlRef ref : {ControlRef{0x5201001e, 0x160102fd}, {0x5201013e, 0x160102af}, {0x520101e0, 0x1601032e}})
        EXPECT_EQ(FindHandler(&FindWindowDefinition, {ref, EventKind::PointerMoved, {}}), nullptr);
}

// Compares the main window's menu items in stored order: a level-0 root with flags 1, a separator
// "-" first beneath it, and item 0x2601005b followed by its two level-2 items. Exactly the root,
// the separator and that heading have no handler.
TEST(Menu, TheTreeHasAHiddenRootASeparatorFirstAndTheUpgradeSubmenu) {
    struct Item {
        ControlIdentity identity;
        std::uint32_t level, flags;
        std::string_view caption;
        bool hasHandler;
    };
    const Item expected[] = {
        {0x26010006, 0, 1, "鼠标菜单", false},    {0x26010007, 1, 0, "-", false},
        {0x26010511, 1, 0, "打开主窗口", true},   {0x26010059, 1, 0, "官方网站", true},
        {0x2601005a, 1, 0, "Tarnwick论坛", true}, {0x26010061, 1, 0, "反馈建议", true},
        {0x26010221, 1, 0, "官方腾讯微博", true}, {0x26010222, 1, 0, "官方新浪微博", true},
        {0x26010223, 1, 0, "联系Tarnwick网", true}, {0x2601005b, 1, 0, "软件升级", false},
        {0x26010205, 2, 0, "更新升级", true},     {0x26010200, 2, 0, "官方下载", true},
        {0x26010009, 1, 0, "关于我们", true},     {0x2601050d, 1, 0, "最小化托盘", true},
        {0x2601000a, 1, 0, "退出系统", true},
    };
    const auto items = MenuItems(*FindWindowDefinition(0x52010001));
    // ASSERT because the loop below indexes expected by the items' count.
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(std::string(expected[i].caption));
        EXPECT_EQ(items[i]->identity, expected[i].identity);
        EXPECT_EQ(items[i]->kind, ControlKind::MenuItem);
        EXPECT_EQ(items[i]->level, expected[i].level);
        EXPECT_EQ(items[i]->flags, expected[i].flags);
        EXPECT_EQ(items[i]->caption, expected[i].caption);
        EXPECT_EQ(items[i]->handler != nullptr, expected[i].hasHandler);
    }
    // Each item of level n > 0 has an earlier item of level n - 1: the tree is well formed.
    for (std::size_t i = 1; i < items.size(); ++i) EXPECT_LE(items[i]->level, items[i - 1]->level + 1);
}

// Checks the six libraries in stored order: names for the first three, identifiers for all six,
// compared as stored strings with their mixed letter case.
TEST(SupportLibraries, AreDeclaredInOrderWithTheirIdentifiersAsStored) {
    ASSERT_EQ(kSupportLibraries.size(), 6u);
    EXPECT_EQ(kSupportLibraries[0].name, "krnln");
    EXPECT_EQ(kSupportLibraries[0].identifier, "d09f2340818511d396f6aaf844c7e325");
    EXPECT_EQ(kSupportLibraries[1].name, "HtmlView");
    EXPECT_EQ(kSupportLibraries[1].identifier, "5014D8FA6DCA40b68FA626D8183666EB");
    EXPECT_EQ(kSupportLibraries[2].name, "ExtMenu");
    EXPECT_EQ(kSupportLibraries[2].identifier, "9909FBB013704cfa8FE7E739DB7172DE");
    EXPECT_EQ(kSupportLibraries[3].identifier, "F7FC1AE45C5C4758AF03EF19F18A395D");
    EXPECT_EQ(kSupportLibraries[4].identifier, "DA19AC3ADD2F4121AAD84AC5FBCAFC71");
    EXPECT_EQ(kSupportLibraries[5].identifier, "A512548E76954B6E92C21055517615B0");
    // A kind's high half is the number of the library that supplies it.
    EXPECT_EQ(static_cast<std::uint32_t>(ControlKind::HtmlBrowser) >> 16, 2u);
    // Kinds with high half 2 and 3 map to indexes 1 and 2, one below; the descriptions pin down
    // which entry each kind refers to.
    EXPECT_EQ(kSupportLibraries[1].description, "超文本浏览框支持库");
    EXPECT_EQ(static_cast<std::uint32_t>(ControlKind::SuperMenu) >> 16, 3u);
    EXPECT_EQ(kSupportLibraries[2].description, "超级菜单支持库");
}

}  // namespace
}  // namespace mv
