#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshBuildSource.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

// The navigation mesh of a scene: the static geometry it was given, baked once, answering the
// NavMesh queries while the component is active. The scene owns the surface, so unloading the scene
// takes its mesh out of the queries.
class NavMeshSurface final : public Component {
  public:
    NavMeshBuildSettings buildSettings;

    void AddSource(NavMeshBuildSource source) { _sources.push_back(std::move(source)); }
    void AddLink(NavMeshLinkSource link) { _links.push_back(link); }
    void ClearSources();
    const std::vector<NavMeshBuildSource>& Sources() const { return _sources; }
    const std::vector<NavMeshLinkSource>& Links() const { return _links; }

    // Bakes the sources (a bake of exactly the same input is reused). On failure the surface keeps no
    // mesh and answers no query. An active surface answers queries with the new mesh at once.
    bool BuildNavMesh();
    // Null before a successful bake.
    const std::shared_ptr<NavMeshData>& Data() const { return _data; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    std::vector<NavMeshBuildSource> _sources;
    std::vector<NavMeshLinkSource> _links;
    std::shared_ptr<NavMeshData> _data;
    NavMeshDataInstance _instance;
};

}  // namespace engine
