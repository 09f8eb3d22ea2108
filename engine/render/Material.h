#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

// What a renderer draws with, as data: a name and named shader properties (floats and colours).
// Shared between renderers through shared pointers; a renderer's own copy is an instance.
class Material {
  public:
    static std::shared_ptr<Material> Create(std::string name);
    // A copy of `source` with every property, named "<source name> (Instance)".
    static std::shared_ptr<Material> Instantiate(const Material& source);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    bool HasProperty(std::string_view property) const;
    // 0 for a float property the material does not have.
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    // White for a colour property the material does not have.
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color value);

  private:
    explicit Material(std::string name) : _name(std::move(name)) {}

    std::string _name;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, Color, std::less<>> _colors;
};

}  // namespace engine
