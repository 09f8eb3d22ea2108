#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/hangar/ProfileValues.h"
#include "game/hangar/UiScreen.h"
#include "game/hangar/UiSystem.h"
#include "game/profile/BackendOperationWindow.h"

namespace backend_testing {

// A screen that counts what the screen system asks of it.
class CountingScreen : public Script::Ui::Screens::UiScreen {
  public:
    int initialized = 0;
    int shown = 0;
    int hidden = 0;
    std::vector<Script::Ui::Screens::UiScreens> told;

    void Initialize() override { ++initialized; }
    void Hide() override {
        ++hidden;
        UiScreen::Hide();
    }
    void Show() override {
        ++shown;
        UiScreen::Show();
    }
    void OnUiScreenChanged(Script::Ui::Screens::UiScreens screen) override { told.push_back(screen); }
};

// A small hangar UI: the screen root over a main menu, a header, a shop, the operation overlay and the
// connection screen, in that hierarchy order. Built inactive and switched on, so the root wakes with
// every screen already in place, as a loaded scene does.
struct HangarUi {
    Script::Ui::Screens::UiSystem* system = nullptr;
    CountingScreen* mainMenu = nullptr;
    Script::Ui::Screens::UiScreenHeader* header = nullptr;
    CountingScreen* shop = nullptr;
    Script::Profile::BackendOperationWindow* overlay = nullptr;
    Script::Ui::Screens::UiScreenConnectionToBackEnd* connection = nullptr;

    static HangarUi Build(bool withOverlay = true) {
        using namespace Script::Ui::Screens;
        Script::Utils::SceneLoader::LoaderAwaked = true;
        HangarUi ui;
        engine::GameObject& root = engine::GameObject::CreateUi("HangarUi");
        root.SetActive(false);
        auto add = [&root]<class T>(const char* name, UiScreens state, T*& slot) {
            engine::GameObject& object = engine::GameObject::CreateUi(name, &root.GetTransform());
            slot = &object.AddComponent<T>();
            slot->screenName = state;
        };
        add("MainMenu", UiScreens::MainMenu, ui.mainMenu);
        add("Header", UiScreens::Header, ui.header);
        add("Shop", UiScreens::Shop, ui.shop);
        if (withOverlay) {
            add("BackendOperation", UiScreens::BackendOperation, ui.overlay);
        }
        add("ConnectionToBackEnd", UiScreens::ConnectionToBackEnd, ui.connection);
        ui.system = &root.AddComponent<UiSystem>();
        ui.system->defaultScreen = UiScreens::MainMenu;
        root.SetActive(true);
        return ui;
    }
};

}  // namespace backend_testing
