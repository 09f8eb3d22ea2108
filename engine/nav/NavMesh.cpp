/*
 * Keeps a process-wide list of weakly held meshes and answers path and position queries from those
 * registered with the current runtime. Adding data creates an entry with a fresh id, and the
 * returned instance uses that id to test or remove it. Queries first gather the live meshes as
 * shared pointers, then compare distances to choose between them.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/CostProfiler.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

struct AreaInfo {
    std::string_view name;
    float cost;
};

// Indexed by area number, so the order must match the area constants in NavMesh: index 2 is
// JumpArea and gives "Jump" with cost 2.
constexpr std::array<AreaInfo, NavMesh::AreaCount> Areas{{
    {"Walkable", 1.f},
    {"Not Walkable", 1.f},
    {"Jump", 2.f},
}};

// Registered data, each entry bound to the runtime that registered it. Entries hold the data weakly:
// whoever registered it owns it, so a surface that dies without removing itself cannot leave a mesh
// behind, and a later runtime (tests make many) never sees an earlier one's meshes.
struct Registration {
    int id;
    std::uint64_t runtimeSerial;
    std::weak_ptr<NavMeshData> data;
};

struct Registry {
    std::vector<Registration> entries;
    // Starts at 1 because an instance with id 0 stands for no registration.
    int nextId = 1;
};

Registry& Registrations() {
    static Registry registry;
    return registry;
}

// Drops entries whose data has died, whichever runtime they belong to. It runs only when data is
// added, so readers of the list must still expect expired entries.
void Prune() {
    auto& entries = Registrations().entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const Registration& r) { return r.data.expired(); }),
                  entries.end());
}

// The current runtime's data, in registration order.
std::vector<std::shared_ptr<NavMeshData>> CurrentData() {
    std::vector<std::shared_ptr<NavMeshData>> result;
    const Runtime* runtime = Runtime::TryCurrent();
    if (runtime == nullptr) {
        return result;
    }
    for (const Registration& r : Registrations().entries) {
        if (r.runtimeSerial != runtime->Serial()) {
            continue;
        }
        // Locking keeps the mesh alive for as long as the caller holds the result, even if its
        // owner lets go meanwhile.
        if (auto data = r.data.lock()) {
            result.push_back(std::move(data));
        }
    }
    return result;
}

}  // namespace

// Looks at the id and the data's lifetime, not at which runtime is current.
bool NavMeshDataInstance::Valid() const {
    if (_id == 0) {
        return false;
    }
    const auto& entries = Registrations().entries;
    return std::any_of(entries.begin(), entries.end(),
                       [this](const Registration& r) { return r.id == _id && !r.data.expired(); });
}

void NavMeshDataInstance::Remove() {
    if (_id == 0) {
        return;
    }
    auto& entries = Registrations().entries;
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [this](const Registration& r) { return r.id == _id; }),
        entries.end());
    // Makes a second call return early. A copy of this instance keeps the old id, but its own
    // Remove then matches no entry.
    _id = 0;
}

int NavMesh::GetAreaFromName(std::string_view name) {
    for (int i = 0; i < AreaCount; ++i) {
        // The match is exact, including case and the space in "Not Walkable".
        if (Areas[i].name == name) {
            return i;
        }
    }
    return -1;
}

std::string_view NavMesh::GetAreaName(int area) {
    return area >= 0 && area < AreaCount ? Areas[area].name : std::string_view{};
}

float NavMesh::GetAreaCost(int area) {
    return area >= 0 && area < AreaCount ? Areas[area].cost : 1.f;
}

bool NavMesh::CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path) {
    const CostProfiler::Scope cost(CostSection::Navigation);
    path.ClearCorners();
    // With several meshes loaded (additive scenes) the path runs on the one the start is closest to.
    std::shared_ptr<NavMeshData> best;
    float bestDistance = 0.f;
    for (auto& data : CurrentData()) {
        const float distance = data->DistanceToMesh(source, areaMask);
        // A negative distance rules a mesh out. The null test lets the first usable mesh in, as
        // bestDistance starts at 0: distances -1, 3 and 2 select the third mesh. On a tie the
        // earlier registration stays.
        if (distance >= 0.f && (best == nullptr || distance < bestDistance)) {
            best = data;
            bestDistance = distance;
        }
    }
    // Only the chosen mesh is tried; if it finds no path, the others are not asked.
    return best != nullptr && best->CalculatePath(source, target, areaMask, path);
}

bool NavMesh::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
    const CostProfiler::Scope cost(CostSection::Navigation);
    hit = NavMeshHit{};
    // On failure the caller gets its own position back, with hit false.
    hit.position = sourcePosition;
    for (auto& data : CurrentData()) {
        NavMeshHit candidate;
        // Every mesh searches the full radius and the closest hit wins, so hits at 1.5 and 0.8
        // leave the one at 0.8.
        if (data->SamplePosition(sourcePosition, candidate, maxDistance, areaMask) &&
            (!hit.hit || candidate.distance < hit.distance)) {
            hit = candidate;
        }
    }
    return hit.hit;
}

NavMeshDataInstance NavMesh::AddNavMeshData(const std::shared_ptr<NavMeshData>& data) {
    NavMeshDataInstance instance;
    const Runtime* runtime = Runtime::TryCurrent();
    if (runtime == nullptr) {
        Log::Error("[NavMesh] Navigation data was added while no runtime exists; it answers no query");
        return instance;
    }
    if (data == nullptr) {
        Log::Error("[NavMesh] AddNavMeshData was given no data");
        return instance;
    }
    Prune();
    Registry& registry = Registrations();
    instance._id = registry.nextId++;
    // Data added twice gets two entries with separate ids, and removing one leaves the other
    // answering.
    registry.entries.push_back({instance._id, runtime->Serial(), data});
    return instance;
}

int NavMesh::ActiveDataCount() {
    return static_cast<int>(CurrentData().size());
}

}  // namespace engine
