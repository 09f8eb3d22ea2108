#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

// Something drawn in the world, as data only (nothing is drawn): visible while enabled on an active
// object, with one material per sub-mesh. Shared materials may be used by many renderers; the first
// read through GetMaterial()/GetMaterials() gives this renderer its own instance of a slot's material,
// so what is written there changes this renderer only.
class Renderer : public Component {
  public:
    bool IsVisible() const { return IsActiveAndEnabled(); }

    // The first slot's material as shared (null without materials).
    std::shared_ptr<Material> SharedMaterial() const;
    // Replaces the first slot (adds one when there is none).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // The first slot's material, made this renderer's own instance first (null without materials).
    std::shared_ptr<Material> GetMaterial();
    // Uses `material` as this renderer's own in the first slot, as it is (no copy).
    void SetMaterial(std::shared_ptr<Material> material);
    // Every slot's material, each made this renderer's own instance first.
    std::vector<std::shared_ptr<Material>> GetMaterials();

    // The first slot's material name, or empty.
    std::string MaterialName() const;

  private:
    void MakeOwn(std::size_t slot);

    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<bool> _own;  // per slot: the material is this renderer's instance
};

}  // namespace engine
