/*
 * Builds materials behind shared pointers and keeps floats and colours in two separate maps, so
 * one name can hold a float and a colour at once. Reads never insert a missing property, while
 * writes add or overwrite it.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::Create(std::string name) {
    return std::shared_ptr<Material>(new Material(std::move(name)));
}

std::shared_ptr<Material> Material::Instantiate(const Material& source) {
    auto copy = std::shared_ptr<Material>(new Material(source));
    // Instancing an instance appends the suffix again: "Stone (Instance)" becomes "Stone
    // (Instance) (Instance)".
    copy->_name = source._name + " (Instance)";
    return copy;
}

bool Material::HasProperty(std::string_view property) const {
    return _floats.contains(property) || _colors.contains(property);
}

float Material::GetFloat(std::string_view property) const {
    const auto it = _floats.find(property);
    return it == _floats.end() ? 0.f : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    _floats.insert_or_assign(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
    const auto it = _colors.find(property);
    return it == _colors.end() ? Color::White() : it->second;
}

void Material::SetColor(std::string_view property, Color value) {
    _colors.insert_or_assign(std::string(property), value);
}

}  // namespace engine
