/*
 * Bakes the surface's sources into a mesh and keeps it registered with NavMesh while the component
 * is active.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/nav/NavMeshBuilder.h"

namespace engine {

void NavMeshSurface::ClearSources() {
    _sources.clear();
    _links.clear();
}

bool NavMeshSurface::BuildNavMesh() {
    // The old mesh goes before the bake, so a failed bake leaves nothing registered.
    _instance.Remove();
    _data.reset();
    if (auto baked = NavMeshBuilder::BakeCached(buildSettings, _sources, _links)) {
        _data = NavMeshData::Create(std::move(baked));
    }
    if (_data != nullptr && IsActiveAndEnabled()) {
        _instance = NavMesh::AddNavMeshData(_data);
    }
    return _data != nullptr;
}

void NavMeshSurface::OnEnable() {
    // Registers a mesh built while inactive; the Valid test prevents a second registration.
    if (_data != nullptr && !_instance.Valid()) {
        _instance = NavMesh::AddNavMeshData(_data);
    }
}

void NavMeshSurface::OnDisable() {
    _instance.Remove();
}

void NavMeshSurface::OnDestroy() {
    _instance.Remove();
    _data.reset();
}

}  // namespace engine
