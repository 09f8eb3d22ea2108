/*
 * Drags and positions a list that is wider than its view and checks where the content ends up. The
 * content's left edge can lie anywhere between x 100, the start of the list, and 100 - 1410 =
 * -1310, its end; the normalized position maps this range to 0..1. The cards lie inside the
 * content and have no drag handler, so a drag that starts on a card is taken by the list.
 */
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui::test {
namespace {

// A 500 x 200 horizontal list of twelve 150-wide cards, 10 apart: 1910 wide, 1410 of it out of view.
class ScrollRectTest : public ::testing::Test {
  protected:
    ScrollRectTest() {
        GameObject& view = scene.Box("List", 100, 100, 500, 200);
        scroll = &view.AddComponent<ScrollRect>();
        scroll->SetVertical(false);
        // Starts with no width; the fitter sets it from the cards.
        content = &scene.Box("Content", 0, 0, 0, 200, &view);
        content->GetComponent<Image>()->SetRaycastTarget(false);
        content->AddComponent<HorizontalLayoutGroup>().SetSpacing(10.f);
        content->AddComponent<ContentSizeFitter>().SetHorizontalFit(
            ContentSizeFitter::FitMode::PreferredSize);
        for (int i = 0; i < 12; ++i) {
            scene.Box("Card" + std::to_string(i), 0, 0, 150, 200, content);
        }
        // Must follow the creation of the cards: it gives the content its 1910 px before the
        // scroll rect receives it.
        LayoutRebuilder::ForceRebuildLayoutImmediate(*content->GetRectTransform());
        scroll->SetContent(content);
    }

    float ContentX() const { return content->GetRectTransform()->WorldRect().x; }

    UiTestScene scene;
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentAlongTheAllowedAxisOnly) {
    std::vector<Vector2> positions;
    scroll->OnValueChanged().AddListener([&positions](Vector2 p) { positions.push_back(p); });

    // Six moves of 50 px: the first carries the pointer past the drag threshold and begins the drag,
    // the content follows the five after it.
    scene.driver.DragBy("Canvas/List/Content/Card1", {-300.f, 80.f}, 6);

    // Five moves of 50 px to the left, counted from the list's left edge at 100.
    EXPECT_FLOAT_EQ(ContentX(), 100.f - 250.f);
    // The gesture also rose by 80 px, but vertical scrolling is off.
    EXPECT_FLOAT_EQ(content->GetRectTransform()->WorldRect().y, 100.f);
    EXPECT_FALSE(scroll->IsDragging());
    ASSERT_FALSE(positions.empty());
    // 250 of the 1410 px out of view, about 0.177.
    EXPECT_NEAR(positions.back().x, 250.f / 1410.f, 1e-4f);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtBothEdges) {
    scene.driver.DragBy("Canvas/List/Content/Card1", {-5000.f, 0.f});
    // At -1310 the content's right edge lies at 600, exactly the right edge of the view.
    EXPECT_FLOAT_EQ(ContentX(), 100.f - 1410.f);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 1.f);

    // Starts on the last card because Card1 has been scrolled out of view; Card11 now covers x
    // 450..600.
    scene.driver.DragBy("Canvas/List/Content/Card11", {5000.f, 0.f});
    EXPECT_FLOAT_EQ(ContentX(), 100.f);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.f);
}

TEST_F(ScrollRectTest, NormalizedPositionMovesTheContent) {
    scroll->SetHorizontalNormalizedPosition(0.5f);
    // Half of 1410 is 705.
    EXPECT_FLOAT_EQ(ContentX(), 100.f - 705.f);
    // Values beyond 1 are held at the end of the list.
    scroll->SetHorizontalNormalizedPosition(7.f);
    EXPECT_FLOAT_EQ(ContentX(), 100.f - 1410.f);
}

TEST_F(ScrollRectTest, ACardButtonStillClicksWhenTheFingerDoesNotMove) {
    // Only this card gets a button; the fixture's cards are plain images.
    auto& button = content->GetTransform().GetChild(0)->GetGameObject().AddComponent<Button>();
    int clicks = 0;
    button.OnClick().AddListener([&clicks] { ++clicks; });

    scene.driver.Click("Canvas/List/Content/Card0");
    EXPECT_EQ(clicks, 1);
    scene.driver.DragBy("Canvas/List/Content/Card0", {-100.f, 0.f});
    // The list takes the drag and so ends the card's press before the finger lifts, which leaves
    // the counter at 1.
    EXPECT_EQ(clicks, 1) << "a drag of the list is no click on the card";
}

}  // namespace
}  // namespace engine::ui::test
