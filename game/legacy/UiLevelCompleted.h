#pragma once

#include "engine/core/Component.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

// A marker component of the earlier game's screens; scenes place it, nothing reads it.
class UiLevelCompleted : public engine::Component {};

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
