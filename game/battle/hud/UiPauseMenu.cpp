/*
 * Runs the battle's pause menu: opening and closing it, its two settings switches and the way back
 * to the hangar. Start finds the canvas, binds the handlers to the buttons and starts a per-frame
 * check for the back key. The canvas's enabled flag is the only record of whether the menu is
 * open, so the handlers read and write it directly. Leaving the battle depends on the connection,
 * and may finish later in the OnLeftRoom callback.
 */
#include "game/battle/hud/UiPauseMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/rx/Streams.h"
#include "engine/ui/Text.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/battle/hud/UiPauseMenuButtonLocator.h"
#include "game/battle/hud/UiPauseMenuExitButtonLocator.h"
#include "game/battle/hud/UiPauseMenuResumeButtonLocator.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Ui::Battle::PauseMenu {

namespace {

using Utils::UiSetterUtils;
using Utils::Input::VardleButtonBase;

// Asks for the client without requiring one: a null answer counts as not connected.
bool IsConnected() {
    return engine::realtime::RealtimeClient::TryConnected() != nullptr;
}

// The button's first label, if it has one.
void SetLabel(VardleButtonBase& button, const char* key) {
    if (engine::ui::Text* label = button.GetComponentInChildren<engine::ui::Text>(true)) {
        UiSetterUtils::SetText(*label, Utils::LocalizationManager::Localize(key));
    }
}

using Handler = void (UiPauseMenu::*)();

// Binds `handler` to the button's click, on the menu while it lives.
void Bind(VardleButtonBase& button, const engine::Ref<UiPauseMenu>& self, Handler handler) {
    // The lambda holds a Ref instead of a bare pointer and tests it at click time, because the
    // button may outlive the menu.
    button.Subscribe([self, handler] {
        if (self) {
            (self.Get()->*handler)();
        }
    });
}

// The same for a locator's button; a scene without that locator gets a log line.
template <class Locator>
VardleButtonBase* BindLocated(const char* what, const engine::Ref<UiPauseMenu>& self, Handler handler) {
    const engine::Ref<Locator> locator = Locator::instance;
    // Two things can be missing, the locator in the scene or the button on it, and both give the
    // same warning and a null result, which tells the caller to skip the label.
    if (!locator || !locator->button) {
        engine::Log::Warning("[UiPauseMenu] The scene has no {0} button.", what);
        return nullptr;
    }
    Bind(*locator->button, self, handler);
    return locator->button.Get();
}

// A switch's button starts with no handler but the menu's.
void BindSwitch(const engine::Ref<VardleButtonBase>& button, const engine::Ref<UiPauseMenu>& self,
                Handler handler) {
    if (button) {
        // Clearing first matters for a toggle: a handler bound twice would flip the setting and
        // flip it straight back.
        button->Clear();
        Bind(*button, self, handler);
    }
}

}  // namespace

void UiPauseMenu::Start() {
    // Registered before the canvas check, so OnLeftRoom can still arrive at a menu whose setup
    // stops early.
    engine::realtime::RealtimeClient::Instance().AddCallbackTarget(*this, *this);
    _canvas = GetComponent<engine::ui::Canvas>();
    // Without a canvas there is nothing to open, so no button or key is bound.
    if (!_canvas) {
        engine::Log::Error("[UiPauseMenu] {0} has no canvas.", Name());
        return;
    }
    _canvas->SetEnabled(false);

    const engine::Ref<UiPauseMenu> self(this);
    BindLocated<UiPauseMenuButtonLocator>("pause", self, &UiPauseMenu::OnButtonMenu);
    if (VardleButtonBase* resume =
            BindLocated<UiPauseMenuResumeButtonLocator>("resume", self, &UiPauseMenu::OnButtonResume)) {
        SetLabel(*resume, "resume");
    }
    if (VardleButtonBase* exit =
            BindLocated<UiPauseMenuExitButtonLocator>("exit", self, &UiPauseMenu::OnButtonExit)) {
        SetLabel(*exit, "exit");
    }

    BindSwitch(ButtonVibration, self, &UiPauseMenu::ChangeVibration);
    BindSwitch(ButtonSound, self, &UiPauseMenu::ChangeSound);
    // The switches show the stored settings from the start, before any click.
    ApplyViewVibration(Utils::ProjectPrefs::AllowVibration());
    ApplyViewSound(Utils::ProjectPrefs::AllowSound());

    // The device's back key arrives as Escape.
    _escButtonDisposable = engine::rx::EveryUpdate()
                               .Subscribe([self](std::int64_t) {
                                   // Escape goes through the same toggle as the pause button, so a
                                   // second press closes the menu.
                                   if (self && engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
                                       self->OnButtonMenu();
                                   }
                               })
                               .AddTo(*this);
}

// A menu without a canvas counts as closed.
bool UiPauseMenu::IsOpen() const {
    return _canvas && _canvas->Enabled();
}

void UiPauseMenu::OnButtonMenu() {
    if (_canvas) {
        _canvas->SetEnabled(!_canvas->Enabled());
    }
}

void UiPauseMenu::OnButtonResume() {
    if (_canvas) {
        _canvas->SetEnabled(false);
    }
}

void UiPauseMenu::OnButtonExit() {
    // There are three ways out. Without a connection the hangar loads at once; connected but
    // outside a room, the client disconnects first and the hangar loads here too; inside a room
    // the load is left to OnLeftRoom.
    if (!IsConnected()) {
        Utils::SceneLoader::LoadSceneHangar();
        return;
    }
    engine::realtime::RealtimeClient& client = engine::realtime::RealtimeClient::Instance();
    if (!client.InRoom()) {
        // No room to leave means no OnLeftRoom to wait for.
        client.Disconnect();
        Utils::SceneLoader::LoadSceneHangar();
        return;
    }
    // The hangar follows in OnLeftRoom.
    client.LeaveRoom(true);
    client.Disconnect();
}

void UiPauseMenu::ChangeVibration() {
    // The new value is derived from the stored one, not from the images, so preference and view
    // cannot drift apart.
    const bool value = !Utils::ProjectPrefs::AllowVibration();
    Utils::ProjectPrefs::SetAllowVibration(value);
    ApplyViewVibration(value);
}

void UiPauseMenu::ChangeSound() {
    // Stored only: the master volume follows at the next pass through the loader.
    const bool value = !Utils::ProjectPrefs::AllowSound();
    Utils::ProjectPrefs::SetAllowSound(value);
    ApplyViewSound(value);
}

void UiPauseMenu::ApplyViewVibration(bool value) {
    if (ImageVibrationOn) {
        UiSetterUtils::SetEnable(*ImageVibrationOn, !value);
    }
    if (ImageVibrationOff) {
        UiSetterUtils::SetEnable(*ImageVibrationOff, value);
    }
}

void UiPauseMenu::ApplyViewSound(bool value) {
    if (ImageSoundOn) {
        UiSetterUtils::SetEnable(*ImageSoundOn, !value);
    }
    if (ImageSoundOff) {
        UiSetterUtils::SetEnable(*ImageSoundOff, value);
    }
}

// It does not check who asked to leave, so any departure reported to this menu ends in the hangar.
void UiPauseMenu::OnLeftRoom() {
    Utils::SceneLoader::LoadSceneHangar();
}

void UiPauseMenu::OnDestroy() {
    // Ends the per-frame key check together with the menu.
    _escButtonDisposable.Dispose();
}

}  // namespace Script::Ui::Battle::PauseMenu
