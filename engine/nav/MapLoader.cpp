/*
 * Turns a JSON map description into a tree of game objects and, unless told otherwise, bakes a
 * navigation mesh from their colliders. Reader first checks the whole document and fills a
 * MapDesc; only then does Builder create objects, so a rejected file leaves nothing behind in the
 * scene. A second walk over the same descriptions gathers solid colliders and links in world terms
 * for the bake. It pairs descriptions with objects by position, which ties it to the order in
 * which the first walk created them. Inactive objects are switched off at the very end.
 */
#include "engine/nav/MapLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/nav/MapObjectProperties.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine {
namespace {

using nlohmann::json;

// ---- What the file says, checked, before anything is built ----

struct ColliderDesc {
    // One description serves all four shapes. A key that the chosen shape does not use is still
    // read and checked, then ignored when the collider is built.
    enum class Shape { Box, Sphere, Capsule, Mesh };
    Shape shape = Shape::Box;
    Vector3 center;
    Vector3 size = Vector3::One();
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;  // capsule axis: 0 x, 1 y, 2 z
    // Both lists are used by Mesh only: three consecutive indices into `vertices` form one
    // triangle.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    bool trigger = false;
};

// Both ends are in the local space of the object that carries the link; CollectSources turns them
// into world points.
struct LinkDesc {
    Vector3 start;
    Vector3 end;
    float radius = 0.5f;
    bool bidirectional = true;
    int area = NavMesh::JumpArea;
};

// Solid colliders take part in the bake with this area unless the file says otherwise.
constexpr int NoNavigation = -1;

// Position, rotation and scale are relative to the parent object. The defaults here are what an
// object gets for each key the file leaves out.
struct NodeDesc {
    std::string name;
    std::string tag;
    int layer = 0;
    bool active = true;
    Vector3 position;
    Vector3 rotation;  // Euler degrees
    Vector3 scale = Vector3::One();
    std::optional<ColliderDesc> collider;
    int navArea = NavMesh::WalkableArea;
    std::optional<LinkDesc> link;
    // Kept as raw JSON: the loader checks only that it is an object and hands it to
    // MapObjectProperties.
    std::optional<json> properties;
    std::vector<NodeDesc> children;
};

// A file without "navigation" keeps these defaults, so it is baked with the standard settings.
struct MapDesc {
    bool bake = true;
    NavMeshBuildSettings settings;
    std::vector<NodeDesc> objects;
};

// Parsing stops at the first error; `where` is the path of the object being read ("Walls/North").
class Reader {
  public:
    // The error text doubles as the failure flag, so a message passed to Fail without a path must
    // not be empty.
    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }

    // Only the first error is kept. The reading helpers can therefore return a placeholder after a
    // failure and let their callers run on a little, without a follow-up error hiding the cause.
    void Fail(const std::string& where, const std::string& message) {
        if (_error.empty()) {
            _error = where.empty() ? message : where + ": " + message;
        }
    }

    // Returns a description only when the whole document passed; after any failure the partly
    // filled one is dropped and Error() holds the reason.
    std::optional<MapDesc> ReadMap(const json& root) {
        if (!root.is_object()) {
            Fail("", "the file is not a JSON object");
            return std::nullopt;
        }
        MapDesc map;
        // The JSON library keeps object keys sorted, so they are visited alphabetically and not as
        // written. With several mistakes in a file, the one reported need not be the topmost.
        for (const auto& [key, value] : root.items()) {
            if (key == "name" || key == "description") {
                continue;  // for readers of the file
            }
            if (key == "navigation") {
                ReadNavigation(value, map);
            } else if (key == "objects") {
                if (!value.is_array()) {
                    Fail("", "\"objects\" is not an array");
                    return std::nullopt;
                }
                for (const json& node : value) {
                    map.objects.push_back(ReadNode(node, ""));
                    if (Failed()) {
                        return std::nullopt;
                    }
                }
            } else {
                // Unknown keys are errors, so a misspelled one is reported instead of silently
                // leaving a default in place.
                Fail("", "unknown key \"" + key + "\"");
            }
        }
        // The key is required, but an empty array passes and gives a map without roots.
        if (!root.contains("objects")) {
            Fail("", "no \"objects\"");
        }
        if (Failed()) {
            return std::nullopt;
        }
        return map;
    }

  private:
    // A boolean only switches the bake on or off. An object leaves it on and overrides the
    // settings it names, while the others keep their defaults.
    void ReadNavigation(const json& value, MapDesc& map) {
        if (value.is_boolean()) {
            map.bake = value.get<bool>();
            return;
        }
        if (!value.is_object()) {
            Fail("navigation", "expected an object or a boolean");
            return;
        }
        NavMeshBuildSettings& s = map.settings;
        // Each key is paired with the address of its field in `map.settings`, so the loop below
        // writes straight into the map. A new float setting needs only another entry and a larger
        // array size.
        const std::array<std::pair<const char*, float*>, 7> fields{{
            {"agentRadius", &s.agentRadius},
            {"agentHeight", &s.agentHeight},
            {"agentClimb", &s.agentClimb},
            {"agentSlope", &s.agentSlope},
            {"voxelSize", &s.voxelSize},
            {"voxelHeight", &s.voxelHeight},
            {"minRegionArea", &s.minRegionArea},
        }};
        for (const auto& [key, v] : value.items()) {
            const auto field = std::find_if(fields.begin(), fields.end(),
                                            [&key = key](const auto& f) { return key == f.first; });
            if (field == fields.end()) {
                Fail("navigation", "unknown key \"" + key + "\"");
                return;
            }
            *field->second = Number(v, "navigation", key);
        }
    }

    // Reads one object and, by recursion, everything below it. On a failure it returns a
    // half-filled node, which is harmless only because ReadMap tests Failed() after each root and
    // discards the map.
    NodeDesc ReadNode(const json& value, const std::string& parentPath) {
        NodeDesc node;
        if (!value.is_object()) {
            Fail(parentPath, "an object entry is not a JSON object");
            return node;
        }
        // The name is fetched before the other keys because every later message needs it for its
        // path.
        const auto name = value.find("name");
        if (name == value.end() || !name->is_string() || name->get<std::string>().empty()) {
            Fail(parentPath, "an object has no name");
            return node;
        }
        node.name = name->get<std::string>();
        // With parent path "Walls" and name "North" this gives "Walls/North"; a root object uses
        // its bare name.
        const std::string where = parentPath.empty() ? node.name : parentPath + "/" + node.name;

        for (const auto& [key, v] : value.items()) {
            if (Failed()) {
                break;
            }
            if (key == "name") {
                continue;
            } else if (key == "tag") {
                node.tag = Text(v, where, key);
            } else if (key == "layer") {
                node.layer = Layer(v, where);
            } else if (key == "active") {
                node.active = Bool(v, where, key);
            } else if (key == "position") {
                node.position = Vector(v, where, key);
            } else if (key == "rotation") {
                node.rotation = Vector(v, where, key);
            } else if (key == "scale") {
                node.scale = Vector(v, where, key);
            } else if (key == "collider") {
                node.collider = ReadCollider(v, where);
            } else if (key == "navArea") {
                // Here "None" is accepted: it keeps a solid collider for physics but leaves it out
                // of the bake.
                node.navArea = Area(v, where, key, true);
            } else if (key == "navLink") {
                node.link = ReadLink(v, where);
            } else if (key == "properties") {
                if (!v.is_object()) {
                    Fail(where, "\"properties\" is not an object");
                }
                node.properties = v;
            } else if (key == "children") {
                if (!v.is_array()) {
                    Fail(where, "\"children\" is not an array");
                    break;
                }
                for (const json& child : v) {
                    node.children.push_back(ReadNode(child, where));
                    // Leaves only the loop over the children; the test at the top of the key loop
                    // then ends that one too.
                    if (Failed()) {
                        break;
                    }
                }
            } else {
                Fail(where, "unknown key \"" + key + "\"");
            }
        }
        // Tested after the loop, when the collider is known whatever the order of the keys. The
        // file's key is looked up again because `navArea` has a default and cannot show whether it
        // was given.
        if (value.contains("navArea") && (!node.collider || node.collider->trigger)) {
            Fail(where, "\"navArea\" needs a solid collider");
        }
        return node;
    }

    // Reads the shape first, then the remaining keys, and finally the rules that involve several
    // values at once. A failure leaves an incomplete description that must not be built.
    ColliderDesc ReadCollider(const json& value, const std::string& where) {
        ColliderDesc c;
        if (!value.is_object()) {
            Fail(where, "\"collider\" is not an object");
            return c;
        }
        const std::string shape = value.contains("shape") ? Text(value["shape"], where, "shape") : "";
        if (shape == "box") {
            c.shape = ColliderDesc::Shape::Box;
        } else if (shape == "sphere") {
            c.shape = ColliderDesc::Shape::Sphere;
        } else if (shape == "capsule") {
            c.shape = ColliderDesc::Shape::Capsule;
        } else if (shape == "mesh") {
            c.shape = ColliderDesc::Shape::Mesh;
        } else {
            Fail(where, "unknown collider shape \"" + shape + "\"");
            return c;
        }
        for (const auto& [key, v] : value.items()) {
            if (Failed()) {
                break;
            }
            if (key == "shape") {
                continue;
            } else if (key == "center") {
                c.center = Vector(v, where, key);
            } else if (key == "size") {
                c.size = Vector(v, where, key);
            } else if (key == "radius") {
                c.radius = Number(v, where, key);
            } else if (key == "height") {
                c.height = Number(v, where, key);
            } else if (key == "direction") {
                const std::string axis = Text(v, where, key);
                // Maps the letter to an index, so "z" gives 2, and uses -1 for anything else. The
                // index must stay within 0..2, since SourceOf uses it to pick an axis from an
                // array.
                c.direction = axis == "x" ? 0 : axis == "y" ? 1 : axis == "z" ? 2 : -1;
                if (c.direction < 0) {
                    Fail(where, "capsule direction \"" + axis + "\" is not x, y or z");
                }
            } else if (key == "trigger") {
                c.trigger = Bool(v, where, key);
            } else if (key == "vertices") {
                if (!v.is_array()) {
                    Fail(where, "\"vertices\" is not an array");
                    break;
                }
                for (const json& vertex : v) {
                    c.vertices.push_back(Vector(vertex, where, key));
                }
            } else if (key == "triangles") {
                if (!v.is_array()) {
                    Fail(where, "\"triangles\" is not an array");
                    break;
                }
                for (const json& index : v) {
                    // A number such as 1.5 is refused here instead of being cut down to an index.
                    if (!index.is_number_integer()) {
                        Fail(where, "a triangle index is not an integer");
                        break;
                    }
                    c.triangles.push_back(index.get<int>());
                }
            } else {
                Fail(where, "unknown collider key \"" + key + "\"");
            }
        }
        if (Failed()) {
            return c;
        }
        // The range test needs the final vertex count, so it waits until all keys are read. With 4
        // vertices, the indices 0 1 2 0 2 3 pass as two triangles; an index of 4, a list of five
        // indices or an empty list fails.
        if (c.shape == ColliderDesc::Shape::Mesh) {
            const int count = static_cast<int>(c.vertices.size());
            const bool inRange = std::all_of(c.triangles.begin(), c.triangles.end(),
                                             [count](int i) { return i >= 0 && i < count; });
            if (c.triangles.empty() || c.triangles.size() % 3 != 0 || !inRange) {
                Fail(where, "a mesh collider needs triangles of three indices into its vertices");
            }
        }
        // Applies to every shape, even to values the shape does not use: a box with a negative
        // radius is refused. Zero is allowed.
        if (c.size.x < 0.f || c.size.y < 0.f || c.size.z < 0.f || c.radius < 0.f || c.height < 0.f) {
            Fail(where, "a collider has a negative size");
        }
        return c;
    }

    LinkDesc ReadLink(const json& value, const std::string& where) {
        LinkDesc link;
        // Both ends are required because a default of the origin would pass unnoticed; the other
        // keys may be left out.
        if (!value.is_object() || !value.contains("start") || !value.contains("end")) {
            Fail(where, "\"navLink\" needs a start and an end");
            return link;
        }
        for (const auto& [key, v] : value.items()) {
            if (key == "start") {
                link.start = Vector(v, where, key);
            } else if (key == "end") {
                link.end = Vector(v, where, key);
            } else if (key == "radius") {
                link.radius = Number(v, where, key);
            } else if (key == "bidirectional") {
                link.bidirectional = Bool(v, where, key);
            } else if (key == "area") {
                link.area = Area(v, where, key, false);
            } else {
                Fail(where, "unknown navLink key \"" + key + "\"");
            }
        }
        return link;
    }

    // Turns an area name into its number. `allowNone` separates the two callers: colliders may opt
    // out of the bake or be marked not walkable, whereas a link must have an area that can be
    // travelled.
    int Area(const json& v, const std::string& where, const std::string& key, bool allowNone) {
        const std::string name = Text(v, where, key);
        if (allowNone && name == "None") {
            // Returned before the lookup, so this deliberate -1 is not taken for an unknown name
            // by the test below.
            return NoNavigation;
        }
        const int area = NavMesh::GetAreaFromName(name);
        if (area < 0 || (!allowNone && area == NavMesh::NotWalkableArea)) {
            Fail(where, "unusable navigation area \"" + name + "\"");
        }
        return area;
    }

    // Accepts either a layer number or a layer name; both forms end in an index that is checked
    // before use.
    int Layer(const json& v, const std::string& where) {
        if (v.is_number_integer()) {
            const int layer = v.get<int>();
            if (layer < 0 || layer >= LayerMask::LayerCount) {
                Fail(where, "layer " + std::to_string(layer) + " is outside 0..31");
            }
            return layer;
        }
        const std::string name = Text(v, where, "layer");
        const int layer = LayerMask::NameToLayer(name);
        if (layer < 0 && !Failed()) {
            Fail(where, "no layer is named \"" + name + "\"");
        }
        // After an unknown name the error is already recorded; the clamp merely keeps a negative
        // index out of the description.
        return std::max(layer, 0);
    }

    // Like the three helpers below, it records the error and returns a neutral value on a wrong
    // type, so callers need no check of their own before storing the result.
    std::string Text(const json& v, const std::string& where, const std::string& key) {
        if (!v.is_string()) {
            Fail(where, "\"" + key + "\" is not a text");
            return {};
        }
        return v.get<std::string>();
    }

    bool Bool(const json& v, const std::string& where, const std::string& key) {
        if (!v.is_boolean()) {
            Fail(where, "\"" + key + "\" is not true or false");
            return false;
        }
        return v.get<bool>();
    }

    float Number(const json& v, const std::string& where, const std::string& key) {
        // Whole numbers count as well: 2 is read as 2.0. A quoted "2" does not.
        if (!v.is_number()) {
            Fail(where, "\"" + key + "\" is not a number");
            return 0.f;
        }
        return v.get<float>();
    }

    Vector3 Vector(const json& v, const std::string& where, const std::string& key) {
        // The order of the tests matters: the elements may be indexed only once the value is known
        // to be an array of exactly three.
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            Fail(where, "\"" + key + "\" is not three numbers");
            return {};
        }
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    std::string _error;
};

// ---- Building ----

void AddCollider(GameObject& object, const ColliderDesc& desc) {
    // Each shape in the switch sets this pointer, which the trigger line after it relies on. A new
    // shape has to set it too.
    Collider* collider = nullptr;
    switch (desc.shape) {
        case ColliderDesc::Shape::Box: {
            auto& box = object.AddComponent<BoxCollider>();
            box.SetCenter(desc.center);
            box.SetSize(desc.size);
            collider = &box;
            break;
        }
        case ColliderDesc::Shape::Sphere: {
            auto& sphere = object.AddComponent<SphereCollider>();
            sphere.SetCenter(desc.center);
            sphere.SetRadius(desc.radius);
            collider = &sphere;
            break;
        }
        case ColliderDesc::Shape::Capsule: {
            auto& capsule = object.AddComponent<CapsuleCollider>();
            capsule.SetCenter(desc.center);
            capsule.SetRadius(desc.radius);
            capsule.SetHeight(desc.height);
            // The cast relies on the enumerators of Direction having the values 0, 1 and 2 for x,
            // y and z.
            capsule.SetDirection(static_cast<CapsuleCollider::Direction>(desc.direction));
            collider = &capsule;
            break;
        }
        case ColliderDesc::Shape::Mesh: {
            auto& mesh = object.AddComponent<MeshCollider>();
            // A mesh takes no center; its vertices are already relative to the object.
            mesh.SetMesh(desc.vertices, desc.triangles);
            collider = &mesh;
            break;
        }
    }
    collider->SetIsTrigger(desc.trigger);
}

// The bake sees a collider as it stands in the world. Spheres and capsules, rare in map geometry,
// bake as their bounding boxes.
NavMeshBuildSource SourceOf(const Transform& transform, const ColliderDesc& desc, int area) {
    // Position, rotation and scale are world values, while center and size stay in the object's
    // own units. The scale travels separately, so multiplying it into the size here would count it
    // twice.
    NavMeshBuildSource source;
    source.position = transform.Position();
    source.rotation = transform.Rotation();
    source.scale = transform.LossyScale();
    source.center = desc.center;
    source.area = area;
    switch (desc.shape) {
        case ColliderDesc::Shape::Box:
            source.size = desc.size;
            break;
        case ColliderDesc::Shape::Sphere:
            // The box spans the diameter on each axis: radius 0.5 gives a size of 1 by 1 by 1.
            source.size = Vector3::One() * (desc.radius * 2.f);
            break;
        case ColliderDesc::Shape::Capsule: {
            // The height covers the whole capsule, end caps included, so it cannot be less than
            // the diameter. Radius 0.5 and height 2 along y give 1 by 2 by 1; a height of 0.4
            // would be raised to 1.
            const float diameter = desc.radius * 2.f;
            source.size = Vector3::One() * diameter;
            float* const axes[] = {&source.size.x, &source.size.y, &source.size.z};
            *axes[desc.direction] = std::max(desc.height, diameter);
            break;
        }
        case ColliderDesc::Shape::Mesh:
            source.shape = NavMeshBuildSource::Shape::Mesh;
            // Clears the center copied above, so that the baked mesh matches the collider, which
            // ignores it as well.
            source.center = Vector3::Zero();
            source.vertices = desc.vertices;
            source.triangles = desc.triangles;
            break;
    }
    return source;
}

// Holds what the two walks share. Build has to run for a root before CollectSources does, and
// `surface` must be set before the latter, which uses it without a null test.
struct Builder {
    NavMeshSurface* surface = nullptr;
    std::vector<GameObject*> deactivate;  // children before their parents

    // Creates the object, fills it, then descends into its children. They are created in the order
    // of the description, and CollectSources depends on that.
    GameObject& Build(const NodeDesc& node, Transform* parent) {
        GameObject& object = GameObject::Create(node.name, parent);
        Transform& transform = object.GetTransform();
        transform.SetLocalPosition(node.position);
        transform.SetLocalRotation(Quaternion::Euler(node.rotation));
        transform.SetLocalScale(node.scale);
        if (!node.tag.empty()) {
            object.SetTag(node.tag);
        }
        object.SetLayer(node.layer);
        if (node.collider) {
            AddCollider(object, *node.collider);
        }
        // An object without this key gets no properties component at all, whereas an empty JSON
        // object still adds one.
        if (node.properties) {
            object.AddComponent<MapObjectProperties>(*node.properties);
        }
        for (const NodeDesc& child : node.children) {
            Build(child, &transform);
        }
        // Only noted here, after the children have noted themselves, which gives the
        // children-first order. Load steps that follow still find the object active.
        if (!node.active) {
            deactivate.push_back(&object);
        }
        return object;
    }

    // Inactive objects block nothing, so they stay out of the bake as well.
    void CollectSources(const NodeDesc& node, const GameObject& object, bool active) {
        // The state is inherited: an active child below an inactive parent is left out too.
        active = active && node.active;
        if (active && node.collider && !node.collider->trigger && node.navArea != NoNavigation) {
            surface->AddSource(SourceOf(object.GetTransform(), *node.collider, node.navArea));
        }
        // A link does not depend on a collider, so an otherwise empty object can carry one.
        if (active && node.link) {
            const Transform& t = object.GetTransform();
            NavMeshLinkSource link;
            link.start = t.TransformPoint(node.link->start);
            link.end = t.TransformPoint(node.link->end);
            link.radius = node.link->radius;
            link.bidirectional = node.link->bidirectional;
            link.area = node.link->area;
            surface->AddLink(link);
        }
        const auto& children = object.Children();
        // Child i of the description is taken to be child i of the object. Anything that inserted,
        // removed or reordered children between the two walks would pair colliders with the wrong
        // transforms.
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            CollectSources(node.children[i], *children[i], active);
        }
    }
};

}  // namespace

bool MapLoader::Load(std::string_view assetPath, MapLoadResult& result) {
    const std::optional<std::string> text = Resources::LoadText(assetPath);
    if (!text) {
        // Clears what an earlier load may have left in `result`, so a caller that ignores the
        // return value does not see old roots.
        result = MapLoadResult{};
        Log::Error("[MapLoader] No map file at \"{0}\"", assetPath);
        return false;
    }
    return LoadFromText(*text, assetPath, result);
}

// False means the text was rejected and no object was created. True means the objects exist, even
// if the bake failed, so a caller that needs paths must look beyond the return value.
bool MapLoader::LoadFromText(std::string_view text, std::string_view sourceName, MapLoadResult& result) {
    result = MapLoadResult{};
    // The last argument turns exceptions off: broken text comes back as a discarded value, tested
    // next.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        Log::Error("[MapLoader] {0}: not valid JSON", sourceName);
        return false;
    }
    Reader reader;
    const std::optional<MapDesc> map = reader.ReadMap(root);
    if (!map) {
        Log::Error("[MapLoader] {0}: {1}", sourceName, reader.Error());
        return false;
    }

    Builder builder;
    for (const NodeDesc& node : map->objects) {
        // The roots keep the order of `map->objects`; the bake below uses the same index for both.
        result.roots.push_back(&builder.Build(node, nullptr));
    }
    if (map->bake) {
        // The navigation surface gets an object of its own, which is not listed among the roots.
        // With the bake switched off, neither is created.
        GameObject& holder = GameObject::Create("Navigation");
        builder.surface = &holder.AddComponent<NavMeshSurface>();
        // The settings and all sources have to be in place before BuildNavMesh is called.
        builder.surface->buildSettings = map->settings;
        for (std::size_t i = 0; i < map->objects.size(); ++i) {
            builder.CollectSources(map->objects[i], *result.roots[i], true);
        }
        // A map whose geometry cannot be baked still loads; its bots find no paths, as the log says.
        if (!builder.surface->BuildNavMesh()) {
            Log::Error("[MapLoader] {0}: the navigation mesh could not be baked", sourceName);
        }
        // Set even when the bake failed, so a non-null pointer is no proof of a usable mesh.
        result.navigation = builder.surface;
    }
    // Deactivated last, so that the bake above saw every transform in its final place.
    for (GameObject* object : builder.deactivate) {
        // Each child is switched off before its parent, following the order in which Build noted
        // them.
        object->SetActive(false);
    }
    return true;
}

}  // namespace engine
