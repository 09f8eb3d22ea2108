#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/CanvasGroup.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/legacy/UiPanelUpgrades.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

// The earlier game's main menu: fades its groups in, opens and closes the upgrades shop, and on the
// first play press fades out and goes into the current battle level through the loader.
class MainMenu : public engine::Component {
  public:
    using Group = engine::Ref<engine::ui::CanvasGroup>;

    std::vector<Group> smoothHideAtStart;
    std::vector<Group> smoothShowAtStart;
    Group upperBg;
    engine::Ref<engine::AudioSource> shootSound;
    engine::Ref<engine::GameObject> loadingSlider;
    engine::Ref<UiPanelUpgrades> panelUpgrades;
    Group blackFlick;
    engine::Ref<Utils::Input::VardleButtonBase> playButton;
    engine::Ref<Utils::Input::VardleButtonBase> shopButton;

    // Once per scene: the fade out, then the loader.
    void FadeToLoader();
    // Fades the shop toward shown or hidden (as `_showUpgrades` says) from where it stands now.
    void ChangePanelUpgradeVisible();

    bool ShowUpgrades() const { return _showUpgrades; }
    bool ButtonsLocked() const { return _buttonsLocked; }

    void Awake() override;
    void Start() override;

  private:
    void SetAll(const std::vector<Group>& groups, float alpha);
    void AddAll(const std::vector<Group>& groups, float delta);
    // Fades the hide groups in and the show groups out (or the other way round) over about a second,
    // replacing the running fade, then calls `onDone` (when given).
    void FadeGroups(bool showHideGroups, void (*onDone)());

    Group _panelUpgradesAlpha;
    bool _showUpgrades = false;
    bool _buttonsLocked = false;
    engine::rx::Disposable _smoothVisibleAtStartDisposable;
    engine::rx::Disposable _blackFlickDisposable;
    engine::rx::Disposable _showUpgradeDisposable;
};

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
