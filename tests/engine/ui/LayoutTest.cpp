/*
 * Builds rows of boxes under a horizontal layout group, forces a layout pass and compares the
 * resulting rectangles on screen. Padding, spacing and alignment place the children, control and
 * expansion flags resize them, and a size fitter turns the relation round and sizes the row from
 * its children. The y axis points up, so a child at the top of a row has the larger y.
 */
#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui::test {
namespace {

class LayoutTest : public ::testing::Test {
  protected:
    // A 1000 x 200 row at the canvas's lower left.
    GameObject& Row() {
        GameObject& row = scene.Box("Row", 0, 0, 1000, 200);
        // Keeps the group of the latest row in the fixture, so a test must call Row before it
        // touches `group`.
        group = &row.AddComponent<HorizontalLayoutGroup>();
        return row;
    }
    GameObject& Cell(GameObject& row, const std::string& name, float width, float height) {
        // Each cell starts in the row's corner; any other place it has afterwards comes from the
        // layout.
        return scene.Box(name, 0, 0, width, height, &row);
    }
    static Rect RectOf(const GameObject& o) { return o.GetRectTransform()->WorldRect(); }

    UiTestScene scene;
    HorizontalLayoutGroup* group = nullptr;
};

TEST_F(LayoutTest, ChildrenSitInARowInsideThePaddingWithSpacing) {
    GameObject& row = Row();
    // In the order left, right, top, bottom, as the expected values show: 10 before A, 20 after C,
    // 5 above the children.
    group->SetPadding({10.f, 20.f, 5.f, 0.f});
    group->SetSpacing(15.f);
    GameObject& a = Cell(row, "A", 100, 50);
    GameObject& b = Cell(row, "B", 200, 80);
    GameObject& hidden = Cell(row, "Hidden", 300, 80);
    hidden.SetActive(false);
    GameObject& c = Cell(row, "C", 50, 50);

    // Lays out at once, so the rectangles can be read without stepping a frame.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());

    // Upper-left alignment: the top of every child is 5 below the row's top (200).
    EXPECT_EQ(RectOf(a), (Rect{10.f, 145.f, 100.f, 50.f}));
    // x is 10 + 100 + 15 = 125 and y is 200 - 5 - 80 = 115.
    EXPECT_EQ(RectOf(b), (Rect{125.f, 115.f, 200.f, 80.f}));
    // x is 125 + 200 + 15 = 340: the hidden cell costs neither its width nor a second spacing.
    EXPECT_EQ(RectOf(c), (Rect{340.f, 145.f, 50.f, 50.f})) << "an inactive child takes no room";
    EXPECT_FLOAT_EQ(group->PreferredWidth(), 10.f + 100.f + 15.f + 200.f + 15.f + 50.f + 20.f);
    // Across the row the tallest active child counts, not the sum.
    EXPECT_FLOAT_EQ(group->PreferredHeight(), 5.f + 80.f);
}

TEST_F(LayoutTest, AlignmentMovesTheRowAndCentresChildrenVertically) {
    GameObject& row = Row();
    group->SetChildAlignment(TextAnchor::MiddleCenter);
    GameObject& a = Cell(row, "A", 100, 100);
    GameObject& b = Cell(row, "B", 100, 50);

    LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());

    // The children are 200 wide together, so (1000 - 200) / 2 = 400 is free on the left. Each
    // child is centred by its own height: B gets y = (200 - 50) / 2 = 75.
    EXPECT_EQ(RectOf(a), (Rect{400.f, 50.f, 100.f, 100.f}));
    EXPECT_EQ(RectOf(b), (Rect{500.f, 75.f, 100.f, 50.f}));
}

TEST_F(LayoutTest, ControlledChildrenTakeTheirPreferredSizesAndShareTheSurplus) {
    GameObject& row = Row();
    group->SetChildControlWidth(true);
    group->SetChildControlHeight(true);
    group->SetChildForceExpandWidth(true);
    group->SetChildForceExpandHeight(true);
    GameObject& a = Cell(row, "A", 10, 10);
    // Replaces the box's own width of 10 as the preferred one; B has no such element and counts
    // with its 100.
    a.AddComponent<LayoutElement>().SetPreferredWidth(200.f);
    GameObject& b = Cell(row, "B", 100, 10);
    GameObject& ignored = Cell(row, "Ignored", 77, 77);
    ignored.AddComponent<LayoutElement>().SetIgnoreLayout(true);

    LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());

    // 1000 - 200 - 100 = 700 left over, 350 to each.
    EXPECT_EQ(RectOf(a), (Rect{0.f, 0.f, 550.f, 200.f}));
    // 100 + 350 = 450, starting where A ends. The height is stretched to the full 200 of the row.
    EXPECT_EQ(RectOf(b), (Rect{550.f, 0.f, 450.f, 200.f}));
    EXPECT_EQ(RectOf(ignored), (Rect{0.f, 0.f, 77.f, 77.f})) << "left where it was";
}

TEST_F(LayoutTest, AFitterGrowsTheContentWithItsList) {
    GameObject& row = Row();
    group->SetSpacing(10.f);
    auto& fitter = row.AddComponent<ContentSizeFitter>();
    fitter.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 12; ++i) {
        Cell(row, "Card" + std::to_string(i), 150, 200);
    }

    LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());

    // 12 cards and 11 gaps make 1910; there is no gap after the last card.
    EXPECT_FLOAT_EQ(RectOf(row).width, 12 * 150.f + 11 * 10.f);
    EXPECT_FLOAT_EQ(RectOf(row).height, 200.f) << "the other axis is left alone";
    const GameObject& last = row.GetTransform().GetChild(11)->GetGameObject();
    EXPECT_FLOAT_EQ(RectOf(last).x, 11 * 160.f);
}

}  // namespace
}  // namespace engine::ui::test
