/*
 * Reflects one fraction's ownership and selection in its look, and selects that fraction on a
 * click. Update and click share IsCurrentFraction, which reads the stored profile values afresh,
 * so no copy of the selection is kept here.
 */
#include "game/hangar/ChangeCharacterButton.h"

#include "engine/core/GameObject.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/ProfileValues.h"
#include "game/profile/ProfileProvider.h"

namespace Script::Ui::Hangar::MainScreen {

using Utils::ProjectPrefsV2;

bool ChangeCharacterButton::IsCurrentFraction() const {
    return fraction == ProjectPrefsV2::Character::Fraction();
}

void ChangeCharacterButton::OnUpdate() {
    const bool current = IsCurrentFraction();
    if (selected) {
        Utils::UiSetterUtils::SetShow(selected->GetGameObject(), current);
    }
    if (deselected) {
        Utils::UiSetterUtils::SetShow(deselected->GetGameObject(), !current);
    }
    // This hides the whole button, whatever the two looks above were set to.
    Utils::UiSetterUtils::SetShow(GetGameObject(), ProjectPrefsV2::Character::IsHaveFraction(fraction));
}

void ChangeCharacterButton::Start() {
    ProfileValueBase::Start();
    if (auto* button = GetComponent<Utils::Input::VardleButtonBase>()) {
        button->Subscribe([self = engine::Ref<ChangeCharacterButton>(this)] {
            if (self) {
                self->OnClick();
            }
        });
    }
}

engine::Task<> ChangeCharacterButton::OnClick() {
    // A click on the fraction already in use ends here, without a call to the profile provider.
    if (IsCurrentFraction()) {
        co_return;
    }
    co_await Profile::ProfileProvider::Instance().SelectFraction(fraction);
    // The values are invalidated only once the selection has completed; an exception from the
    // await skips this step.
    ProfileValues::Invalidate();
}

}  // namespace Script::Ui::Hangar::MainScreen
