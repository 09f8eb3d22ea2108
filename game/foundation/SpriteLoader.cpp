/*
 * Builds soldier sprite paths from fraction, id and level, and loads sprites by name into images.
 * The path methods share the fraction prefix, so a value outside the four fractions throws before
 * any path is built.
 */
#include "game/foundation/SpriteLoader.h"

#include <fmt/format.h>

#include <cstdint>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"

namespace Script::Utils {

using Script::Enums::Fraction;

std::string SpriteLoader::GetSpritePrefixByFraction(Fraction fraction) {
    switch (fraction) {
        case Fraction::Germany:
            return "G";
        case Fraction::Usa:
            return "USA";
        case Fraction::Ussr:
            return "USSR";
        case Fraction::England:
            return "England";
    }
    // Reached only by a value cast from outside the enum, as every case above returns.
    throw std::out_of_range(fmt::format("fraction {0} has no sprite prefix", static_cast<int>(fraction)));
}

// With level 4, ids up to 4 give "_N", id 5 gives "_Unused" and id 6 gives "_Lock".
std::string SpriteLoader::GetSpritePostfix(int id, int level) {
    if (level >= id) {
        return "_N";
    }
    // In 64 bits: level + 1 must not overflow for any stored level.
    if (static_cast<std::int64_t>(level) + 1 == id) {
        return "_Unused";
    }
    return "_Lock";
}

std::string SpriteLoader::GetCharacterSpritePathByLevel(Fraction fraction, int id, int level) {
    const std::string prefix = GetSpritePrefixByFraction(fraction);
    return fmt::format("{0}/{1}{2}{3}", Script::Enums::ToString(fraction), prefix, id,
                       GetSpritePostfix(id, level));
}

std::string SpriteLoader::GetCharacterSpritePath(Fraction fraction, int id) {
    const std::string prefix = GetSpritePrefixByFraction(fraction);
    return fmt::format("{0}/{1}{2}_N", Script::Enums::ToString(fraction), prefix, id);
}

void SpriteLoader::LoadSprite(engine::ui::Image& image, const std::string& name) {
    // Skips the load when the name already matches; an image without a sprite goes on to load.
    if (const auto current = image.GetSprite(); current && current->name == name) {
        return;
    }
    std::shared_ptr<const engine::Sprite> sprite = engine::Resources::LoadSprite(name);
    if (!sprite) {
        engine::Log::Error("[SpriteLoaderExtensions] Can't load sprite " + name + ".");
    }
    // Assigned even when null, so a failed load does not leave the old picture showing.
    image.SetSprite(std::move(sprite));
}

}  // namespace Script::Utils
