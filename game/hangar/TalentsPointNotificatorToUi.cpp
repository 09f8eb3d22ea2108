/*
 * Shows or hides a marker by setting its canvas group's alpha to 1 or 0; the object stays active,
 * so it keeps its place among the redrawn widgets.
 */
#include "game/hangar/TalentsPointNotificatorToUi.h"

#include "engine/core/GameObject.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace Script::Ui::Hangar::MainScreen {

void TalentsPointNotificatorToUi::Start() {
    engine::ui::CanvasGroup* canvas = GetComponent<engine::ui::CanvasGroup>();
    if (canvas == nullptr) {
        canvas = &GetGameObject().AddComponent<engine::ui::CanvasGroup>();
    }
    _canvas = canvas;
    // Comes last because the base registers the widget and draws it at once; called earlier, the
    // first draw would find no canvas group.
    ProfileValueBase::Start();
}

void TalentsPointNotificatorToUi::OnUpdate() {
    if (engine::ui::CanvasGroup* canvas = _canvas.Get()) {
        canvas->SetAlpha(Utils::ProjectPrefsV2::Wallet::TalentPoints() > 0 ? 1.f : 0.f);
    }
}

}  // namespace Script::Ui::Hangar::MainScreen
