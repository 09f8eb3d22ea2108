/*
 * Keeps the material slots in step with one ownership flag per slot. Setting shared materials
 * clears the flags, and the mutable reads go through MakeOwn, which replaces a shared material by
 * a copy once and then hands out that copy until the slot is set again. Both vectors must keep the
 * same length, because MakeOwn indexes them with one slot number.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<Material> Renderer::SharedMaterial() const {
    return _materials.empty() ? nullptr : _materials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (_materials.empty()) {
        _materials.push_back(std::move(material));
        _own.push_back(false);
        return;
    }
    _materials.front() = std::move(material);
    _own.front() = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    _own.assign(_materials.size(), false);
}

std::shared_ptr<Material> Renderer::GetMaterial() {
    if (_materials.empty()) {
        return nullptr;
    }
    MakeOwn(0);
    return _materials.front();
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // Set last: the call above guarantees a first slot but clears its flag.
    _own.front() = true;
}

std::vector<std::shared_ptr<Material>> Renderer::GetMaterials() {
    for (std::size_t slot = 0; slot < _materials.size(); ++slot) {
        MakeOwn(slot);
    }
    return _materials;
}

std::string Renderer::MaterialName() const {
    const auto material = SharedMaterial();
    return material ? material->Name() : std::string();
}

void Renderer::MakeOwn(std::size_t slot) {
    if (_own[slot]) {
        return;
    }
    if (_materials[slot] == nullptr) {
        Log::Warning("[Renderer] {0} has an empty material slot {1}.", Name(), slot);
        // The flag stays false, so each later read of this empty slot warns again.
        return;
    }
    _materials[slot] = Material::Instantiate(*_materials[slot]);
    _own[slot] = true;
}

}  // namespace engine
