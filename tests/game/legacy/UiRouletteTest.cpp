/*
 * Checks the two components that size a GridLayout: one sizes the roulette strip and scrolls it
 * through the grid's left padding until it stops, the other lays out the prize board. The fixture
 * puts a strip of 20 items inside a fixed 300 by 240 frame and leaves the sizing component to the
 * test, so the expected numbers follow from that frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "game/legacy/GridLayout.h"
#include "game/legacy/UiRouletteSetPrizeSizes.h"
#include "game/legacy/UiRouletteSetRouletteItemSize.h"
#include "tests/game/legacy/LegacyFixture.h"

namespace {

using Script::Ui::Hangar::Skelvar_Legacy::GridLayout;
using Script::Ui::Hangar::Skelvar_Legacy::UiRouletteSetPrizeSizes;
using Script::Ui::Hangar::Skelvar_Legacy::UiRouletteSetRouletteItemSize;

class UiRouletteTest : public legacy_testing::LegacyFixture {
  protected:
    UiRouletteTest() {
        engine::GameObject& canvas = engine::GameObject::CreateUi("Canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        engine::GameObject& frame = engine::GameObject::CreateUi("Frame", &canvas.GetTransform());
        frame.GetRectTransform()->SetBox({0.5f, 0.5f}, {0.f, 0.f}, {300.f, 240.f});
        _strip = engine::GameObject::CreateUi("Strip", &frame.GetTransform());
        _strip->GetRectTransform()->Stretch();
        for (int index = 0; index < 20; ++index) {
            engine::GameObject::CreateUi("Item", &_strip->GetTransform());
        }
        _grid = _strip->AddComponent<GridLayout>();
    }

    engine::Ref<engine::GameObject> _strip;
    engine::Ref<GridLayout> _grid;
};

TEST_F(UiRouletteTest, StripRunsItsLapsThenStopsAndReportsEveryFrame) {
    auto& roulette = _strip->AddComponent<UiRouletteSetRouletteItemSize>();
    int stops = 0;
    roulette.callback = [&stops] { ++stops; };
    _runtime.StepFrames(1);
    // A section is two thirds of the 300-wide parent.
    EXPECT_FLOAT_EQ(_grid->cellSize.x, 200.f);
    // Cells are square: the height follows the section width, not the frame's 240.
    EXPECT_FLOAT_EQ(_grid->cellSize.y, 200.f);
    EXPECT_EQ(roulette.PaddingToRepeat(), -2800);
    // 3600 is eighteen cells of 200, and 50 is half of the 100 the frame has left beside one cell,
    // so the strip stops with a cell centred.
    EXPECT_EQ(roulette.PaddingToStop(), 50 - 3600);

    // The lowest padding is followed through the run, since the final value alone would not show
    // the strip overshooting its stop and coming back.
    int lowest = 0;
    ASSERT_TRUE(_runtime.RunUntil(
        [&] {
            lowest = std::min(lowest, _grid->paddingLeft);
            return stops > 0;
        },
        5000));
    EXPECT_EQ(roulette.Repeated(), 4);
    EXPECT_GE(lowest, roulette.PaddingToStop());
    EXPECT_LE(std::abs(_grid->paddingLeft - roulette.PaddingToStop()), 2);
    // The first item follows the scroll.
    EXPECT_NEAR(_strip->GetTransform().GetChild(0)->GetGameObject().GetRectTransform()->AnchoredPosition().x,
                static_cast<float>(_grid->paddingLeft) + 100.f, 0.5f);
    _runtime.StepFrames(3);
    // One call ended the wait and three more frames add three, so the callback repeats while the
    // strip stands still.
    EXPECT_EQ(stops, 4);
}

TEST_F(UiRouletteTest, SpeedUpDoublesTheSpeed) {
    auto& roulette = _strip->AddComponent<UiRouletteSetRouletteItemSize>();
    _runtime.StepFrames(1);
    roulette.SpeedUp();
    EXPECT_EQ(roulette.Speed(), 120);
    const int before = _grid->paddingLeft;
    _runtime.StepFrames(1);
    // The speed is taken off the padding once per frame, here 120 in one step.
    EXPECT_EQ(_grid->paddingLeft, before - 120);
}

TEST_F(UiRouletteTest, PrizeGridIsFourColumnsAndThreeRowsOfItsParent) {
    _strip->AddComponent<UiRouletteSetPrizeSizes>();
    _runtime.StepFrames(1);
    // 300 / 4 = 75 and 240 / 3 = 80.
    EXPECT_FLOAT_EQ(_grid->cellSize.x, 75.f);
    EXPECT_FLOAT_EQ(_grid->cellSize.y, 80.f);
}

}  // namespace
