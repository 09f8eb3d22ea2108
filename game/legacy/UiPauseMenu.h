#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

// The earlier game's in-level pause popup: stops time while it shows and gives back the time scale it
// found; Escape toggles it, the leave button goes back to the main menu.
class UiPauseMenu : public engine::Component {
  public:
    using Button = engine::Ref<Utils::Input::VardleButtonBase>;

    std::vector<engine::Ref<engine::GameObject>> hideOnActive;
    Button ButtonPause;
    Button ButtonLeaveYes;
    Button ButtonLeaveNo;
    std::vector<engine::Ref<engine::GameObject>> PopupElements;

    void OnPressPauseButton();
    void OnPressContinueButton();
    void WaitForEscapePressed(std::int64_t frame);

    bool Showing() const { return _showing; }
    float TimeScaleOnPause() const { return _timeScaleOnPause; }

    void Awake() override;
    void OnDestroy() override;

  private:
    void SetActiveAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active);

    engine::rx::Disposable _escDisposable;
    bool _showing = false;
    float _timeScaleOnPause = 1.f;
};

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
