/*
 * Checks that the enemy health bar stays hidden until a value arrives, shows that value on its
 * slider and goes away again on request, with the component's enabled flag following the bar.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "game/legacy/UiEnemyHp.h"
#include "tests/game/legacy/LegacyFixture.h"

namespace {

using Script::Ui::Hangar::Skelvar_Legacy::UiEnemyHp;

using UiEnemyHpTest = legacy_testing::LegacyFixture;

TEST_F(UiEnemyHpTest, HiddenUntilAValueIsShownThenHiddenAgain) {
    engine::GameObject& root = engine::GameObject::CreateUi("EnemyHp");
    engine::GameObject& bar = engine::GameObject::CreateUi("Bar", &root.GetTransform());
    auto& slider = bar.AddComponent<engine::ui::Slider>();
    // The root sleeps while the two references are filled in, so the component wakes with both
    // already set.
    root.SetActive(false);
    auto& hp = root.AddComponent<UiEnemyHp>();
    hp.sliderObject = bar;
    hp.slider = slider;
    root.SetActive(true);

    EXPECT_EQ(UiEnemyHp::instance.Get(), &hp);
    EXPECT_FALSE(bar.ActiveSelf());
    hp.SetValue(0.4f);
    EXPECT_TRUE(hp.Enabled());
    EXPECT_TRUE(bar.ActiveSelf());
    EXPECT_FLOAT_EQ(slider.Value(), 0.4f);
    hp.HideBar();
    EXPECT_FALSE(hp.Enabled());
    EXPECT_FALSE(bar.ActiveSelf());
}

}  // namespace
