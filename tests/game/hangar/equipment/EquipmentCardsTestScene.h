#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "game/foundation/LocalizationManager.h"
#include "game/hangar/ProfileValueBase.h"
#include "game/hangar/ProfileValues.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/game/data/PrefsTestFixture.h"

namespace equipment_testing {

// Counts the redraws of the profile widgets, which every card click that changes something asks for.
class RedrawCounter final : public Script::Ui::Hangar::MainScreen::ProfileValueBase {
  public:
    void OnUpdate() override { ++redraws; }
    int redraws = 0;
};

// A fresh profile mirror, a screen with an event system and a canvas, and the hangar's profile widget
// registry with a counter in it (its first draw at its start is not counted).
class EquipmentCardsTest : public prefs_testing::PrefsTest {
  protected:
    void SetUp() override {
        PrefsTest::SetUp();
        Script::Utils::LocalizationManager::ResetForTests();
        Script::Utils::LocalizationManager::Initialize();
        engine::GameObject& registry = engine::GameObject::CreateUi("Registry");
        registry.AddComponent<Script::Ui::Hangar::MainScreen::ProfileValues>();
        counter = &registry.AddComponent<RedrawCounter>();
        scene.runtime.Get().Step();
        counter->redraws = 0;
    }

    void TearDown() override {
        Script::Utils::LocalizationManager::ResetForTests();
        PrefsTest::TearDown();
    }

    // A card object of 200 x 300 under the canvas, at `x`, built by `build`.
    engine::GameObject& Card(const char* name, float x, void (*build)(engine::GameObject&)) {
        engine::GameObject& object =
            engine::GameObject::CreateUi(name, &scene.canvas->GetGameObject().GetTransform());
        object.GetRectTransform()->SetBox({0.f, 0.f}, {x, 100.f}, {200.f, 300.f}, {0.f, 0.f});
        build(object);
        object.SetBuilder(build);
        return object;
    }

    static std::string Path(const std::string& card, const char* widget) {
        return "Canvas/" + card + "/" + widget;
    }
    static std::string L(const char* key) { return Script::Utils::LocalizationManager::Localize(key); }
    static void Sprites(std::initializer_list<std::string> names) {
        for (const std::string& name : names) {
            engine::Resources::RegisterSprite(name);
        }
    }

    engine::ui::test::UiTestScene scene;
    RedrawCounter* counter = nullptr;
};

}  // namespace equipment_testing
