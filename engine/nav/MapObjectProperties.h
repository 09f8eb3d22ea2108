#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

// Free-form values a map file gives one of its objects ("properties" in the file). The engine does
// nothing with them; the game's scene builders read them to set up their own components.
class MapObjectProperties final : public Component {
  public:
    explicit MapObjectProperties(nlohmann::json values) : _values(std::move(values)) {}

    const nlohmann::json& Values() const { return _values; }
    bool Has(std::string_view key) const { return _values.contains(key); }
    // The value under `key`, or `fallback` when it is missing or of another type.
    std::string GetString(std::string_view key, std::string fallback = {}) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.f) const;
    bool GetBool(std::string_view key, bool fallback = false) const;

  private:
    nlohmann::json _values;
};

}  // namespace engine
