/*
 * Typed reads from one map object's JSON values: a single lookup and a type test come before every
 * conversion, so a missing or mistyped key yields the fallback instead of a JSON exception.
 */
#include "engine/nav/MapObjectProperties.h"

namespace engine {

std::string MapObjectProperties::GetString(std::string_view key, std::string fallback) const {
    const auto it = _values.find(key);
    return it != _values.end() && it->is_string() ? it->get<std::string>() : fallback;
}

int MapObjectProperties::GetInt(std::string_view key, int fallback) const {
    const auto it = _values.find(key);
    // A number written as 3.0 is stored as floating point and gives the fallback.
    return it != _values.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

float MapObjectProperties::GetFloat(std::string_view key, float fallback) const {
    const auto it = _values.find(key);
    // Accepts integers too, so 2 reads as 2.f.
    return it != _values.end() && it->is_number() ? it->get<float>() : fallback;
}

bool MapObjectProperties::GetBool(std::string_view key, bool fallback) const {
    const auto it = _values.find(key);
    return it != _values.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace engine
