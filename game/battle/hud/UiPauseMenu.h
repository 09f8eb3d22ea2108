#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/realtime/RealtimeCallbacks.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Ui::Battle::PauseMenu {

// The in-battle menu: opened and closed by the pause button or the device's back key, with resume, exit
// to the hangar and the vibration and sound switches. The battle goes on while it is open; closing it
// pauses or resumes nothing. Sits on the object of its canvas, which is disabled while the menu is
// closed.
class UiPauseMenu : public engine::Component, public engine::realtime::RealtimeCallbacks {
  public:
    // Editor-set.
    engine::Ref<Utils::Input::VardleButtonBase> ButtonVibration;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonSound;
    engine::Ref<engine::ui::Image> ImageVibrationOn;
    engine::Ref<engine::ui::Image> ImageVibrationOff;
    engine::Ref<engine::ui::Image> ImageSoundOn;
    engine::Ref<engine::ui::Image> ImageSoundOff;

    bool IsOpen() const;

    // Opens a closed menu and closes an open one.
    void OnButtonMenu();
    void OnButtonResume();
    // Offline: the hangar at once. Online: out of the room; the hangar follows when the room is left.
    void OnButtonExit();
    // Each stores the negated device setting and shows its icons.
    void ChangeVibration();
    void ChangeSound();
    // The "On" image shows while the setting is off and the "Off" image while it is on: the icon names
    // what a press switches to.
    void ApplyViewVibration(bool value);
    void ApplyViewSound(bool value);

    void Start() override;
    void OnDestroy() override;

    void OnLeftRoom() override;

  private:
    engine::Ref<engine::ui::Canvas> _canvas;
    engine::rx::Disposable _escButtonDisposable;
};

}  // namespace Script::Ui::Battle::PauseMenu
