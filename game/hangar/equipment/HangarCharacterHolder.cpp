/*
 * Keeps one soldier model under the holder in step with the profile. Both OnUpdate and ShowPreview
 * go through Rebuild, which drops the old view, clones the template and installs the loadout;
 * `_shown` remembers the loadout of the last completed install and is what OnUpdate compares
 * against.
 */
#include "game/hangar/equipment/HangarCharacterHolder.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/battle/flow/BattlePlayer.h"
#include "game/battle/view/CharacterViewInstaller.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace Script::Ui::Hangar::MainScreen {

namespace {

Data::BattlePlayer MainPlayerLoadout() {
    int hp = 0;
    return Data::BattlePlayer().CreateMainPlayer(0, hp, Utils::ProjectPrefsV2::Character::SelectedSkinId());
}

}  // namespace

void HangarCharacterHolder::OnUpdate() {
    const Data::BattlePlayer player = MainPlayerLoadout();
    const Loadout wanted{player.ViewMap, player.SkinId, player.WeaponId, player.WeaponLevel};
    // Without a finished install `_shown` is empty and equals no loadout, so a failed build is
    // tried again on the next update.
    if (view && _shown == wanted) {
        return;
    }
    Rebuild();
}

void HangarCharacterHolder::ShowPreview() {
    Rebuild();
}

void HangarCharacterHolder::Rebuild() {
    DropView();
    engine::GameObject* templateObject = original.Get();
    if (templateObject == nullptr) {
        engine::Log::Error("[HangarCharacterHolder] No soldier view template; the preview stays empty.");
        return;
    }
    engine::GameObject& made = engine::Objects::Instantiate(*templateObject, &GetTransform());
    view = made;
    made.GetTransform().SetLocalPosition({0.f, 0.f, 0.f});
    made.GetTransform().SetLocalEulerAngles({0.f, 0.f, 0.f});
    // The template is kept inactive in the scene, so its clone may start switched off.
    if (!made.ActiveSelf()) {
        made.SetActive(true);
    }
    ++_buildCount;

    auto* installer = made.GetComponent<CharacterView::CharacterViewInstaller>();
    if (installer == nullptr) {
        engine::Log::Error("[HangarCharacterHolder] The soldier view template has no installer.");
        return;
    }
    const Data::BattlePlayer player = MainPlayerLoadout();
    installer->SetConfigAndInstall(player, false);
    // Set last: a return or an exception before this point leaves `_shown` empty.
    _shown = Loadout{player.ViewMap, player.SkinId, player.WeaponId, player.WeaponLevel};
}

void HangarCharacterHolder::DropView() {
    _shown.reset();
    // Taken before the reset, after which `view` no longer leads to the old object.
    engine::GameObject* old = view.Get();
    view.Reset();
    if (old == nullptr) {
        return;
    }
    // Destruction completes only at the frame's end; switched off now, the old soldier is no longer
    // found, drawn or updated in the meantime.
    if (old->ActiveSelf()) {
        old->SetActive(false);
    }
    engine::Objects::Destroy(*old);
}

// Only forgets the preview; it does not destroy the object itself.
void HangarCharacterHolder::OnDestroy() {
    view.Reset();
    _shown.reset();
}

}  // namespace Script::Ui::Hangar::MainScreen
