#include "game/hangar/ProfileValueBase.h"

#include "game/hangar/ProfileValues.h"

namespace Script::Ui::Hangar::MainScreen {

void ProfileValueBase::Start() {
    // A widget in a scene without a registry is left undrawn rather than failing its start.
    if (ProfileValues* registry = ProfileValues::Instance()) {
        registry->Register(*this);
        OnUpdate();
    }
}

}  // namespace Script::Ui::Hangar::MainScreen
