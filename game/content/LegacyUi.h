#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"

// The small building blocks of the earlier game's screens: boxes centred on their parent, labels,
// buttons and sliders.
namespace Script::Content::LegacyUi {

engine::GameObject& Box(const char* name, engine::GameObject& parent, engine::Vector2 position,
                        engine::Vector2 size);
engine::ui::Text& AddLabel(const char* name, engine::GameObject& parent, engine::Vector2 position);
Utils::Input::VardleButtonBase& AddButton(const char* name, engine::GameObject& parent,
                                          engine::Vector2 position);
// A display-only slider (the player does not drag it).
engine::ui::Slider& AddSlider(const char* name, engine::GameObject& parent, engine::Vector2 position,
                              engine::Vector2 size = {1000.f, 30.f});
engine::ui::CanvasGroup& AddFullScreenGroup(const char* name, engine::GameObject& parent);

}  // namespace Script::Content::LegacyUi
