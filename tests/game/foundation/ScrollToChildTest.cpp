/*
 * Checks the horizontal offset that UiUtility computes to bring a card of a scroll list to the
 * middle of the screen, and that applying it changes only the content's x. The fixture builds a
 * ScrollRect whose content carries a row layout group, and tests that need cards add them
 * afterwards. Since those cards have not been placed when the utility is called, the expected
 * numbers hold only if the calculation lays the list out first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "game/foundation/UiUtility.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::ui::HorizontalLayoutGroup;
using engine::ui::ScrollRect;
using Script::Utils::UiUtility;

// A horizontal card list: cards 200 wide, 10 apart, laid out by a row group on the content. With the
// group's layout, card i has its centre (its anchored x) at i * 210 + 100.
class ScrollToChildTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& list = GameObject::CreateUi("CardList");
        _scroll = &list.AddComponent<ScrollRect>();
        _content = &GameObject::CreateUi("Content", &list.GetTransform());
        // The y of 25 is not zero, so a scroll that reset the vertical position would be noticed.
        _content->GetRectTransform()->SetAnchoredPosition({0.f, 25.f});
        _content->AddComponent<HorizontalLayoutGroup>().SetSpacing(10.f);
        _scroll->SetContent(_content);
    }

    // Cards added after the group last laid out, as a screen that just refilled its list has them.
    void AddCards(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject& card = GameObject::CreateUi("Card", &_content->GetTransform());
            card.GetRectTransform()->SetSizeDelta({200.f, 300.f});
        }
    }

    // Built together with the fixture, so it exists before SetUp creates the first object.
    engine::testing::SteppedRuntime _runtime;
    ScrollRect* _scroll = nullptr;
    GameObject* _content = nullptr;
};

TEST_F(ScrollToChildTest, CentresTheChildOnTheScreenAfterLayingTheListOut) {
    AddCards(4);
    // An x of 0 shows that the group has not placed the card yet; otherwise the checks below could
    // pass without the utility doing any layout. Card 2 then gets its centre at 2 * 210 + 100 =
    // 520.
    ASSERT_EQ(_content->GetTransform().GetChild(2)->GetGameObject().GetRectTransform()->AnchoredPosition().x,
              0.f);

    // Half of the 1920 pixels, minus the card's centre, minus half its width when asked.
    EXPECT_FLOAT_EQ(UiUtility::PrecalculateScroll(*_scroll, 2, false), 960.f - 520.f);
    EXPECT_FLOAT_EQ(UiUtility::PrecalculateScroll(*_scroll, 2, true), 960.f - 520.f - 100.f);
    EXPECT_FLOAT_EQ(UiUtility::PrecalculateScroll(*_scroll, 0, true), 960.f - 100.f - 100.f);
}

TEST_F(ScrollToChildTest, SiblingIndexIsClampedToTheChildren) {
    AddCards(4);
    // Index 99 falls back to the last card, 3, with its centre at 730, and -5 to card 0 with its
    // centre at 100.
    EXPECT_FLOAT_EQ(UiUtility::PrecalculateScroll(*_scroll, 99, false), 960.f - 730.f);
    EXPECT_FLOAT_EQ(UiUtility::PrecalculateScroll(*_scroll, -5, false), 960.f - 100.f);
}

TEST_F(ScrollToChildTest, UsesTheCurrentScreenWidth) {
    AddCards(3);
    engine::Screen::SetResolution(1280, 720);
    EXPECT_FLOAT_EQ(UiUtility::PrecalculateScroll(*_scroll, 1, false), 640.f - 310.f);
}

TEST_F(ScrollToChildTest, ScrollToChildMovesTheContentHorizontallyOnly) {
    AddCards(5);
    RectTransform& content = *_content->GetRectTransform();
    const engine::Vector3 before = content.LocalPosition();

    UiUtility::ScrollToChild(*_scroll, 3);

    const engine::Vector3 after = content.LocalPosition();
    // The extra 100 shows that ScrollToChild also subtracts half the card width: 960 - 730 - 100 =
    // 130.
    EXPECT_FLOAT_EQ(after.x, 960.f - (3 * 210.f + 100.f) - 100.f);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(after.z, before.z);
}

TEST_F(ScrollToChildTest, ListWithoutChildrenOrContentLogsAndStays) {
    engine::testing::LogCapture log;
    RectTransform& content = *_content->GetRectTransform();
    content.SetLocalPosition({123.f, 25.f, 0.f});

    // An empty list gives 0, yet ScrollToChild must not apply that 0 as a position, so x stays at
    // 123. The two calls here and the one with null content log one message each, which makes the
    // 3 counted at the end.
    EXPECT_FLOAT_EQ(UiUtility::PrecalculateScroll(*_scroll, 0, true), 0.f);
    UiUtility::ScrollToChild(*_scroll, 0);
    EXPECT_FLOAT_EQ(content.LocalPosition().x, 123.f);

    _scroll->SetContent(nullptr);
    UiUtility::ScrollToChild(*_scroll, 0);
    EXPECT_EQ(log.CountContaining("[UiUtility] Scroll list CardList has no content child to scroll to."), 3);
}

}  // namespace
