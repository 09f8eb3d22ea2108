/*
 * Finds templates, texts and sprites by path in three maps held by one state object; only
 * unregistered texts are read from disk. LoadText tries the registered texts, then checks the
 * path, then searches the folder AssetsRoot picks. Registering a path again replaces its entry.
 * File contents are not cached, so a later load sees a changed file. Clear empties the maps but
 * keeps a root given to SetAssetsRoot.
 */
#include "engine/core/Resources.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"

#ifndef WAR_ASSETS_DIR
#define WAR_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

struct ResourceState {
    // std::less<> lets find take a string_view without building a std::string key.
    std::map<std::string, Template, std::less<>> templates;
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites;
    std::filesystem::path assetsRoot;
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Asset paths are relative names below the root; anything that could climb out of it is refused.
bool IsSafeAssetPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) {
        return false;
    }
    const std::filesystem::path p{std::string(path)};
    for (const auto& part : p) {
        // Whole segments are compared, so "a/../b" is refused while "a..b" passes.
        if (part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

void Resources::RegisterTemplate(std::string path, ObjectBuilder builder, bool ui) {
    auto& templates = State().templates;
    templates.insert_or_assign(path, Template(path, std::move(builder), ui));
}

const Template* Resources::FindTemplate(std::string_view path) {
    auto& templates = State().templates;
    const auto it = templates.find(path);
    // Map nodes stay put, so the pointer survives other registrations. Registering the same path
    // again changes what it points to, and it must not be used after Clear.
    return it == templates.end() ? nullptr : &it->second;
}

std::filesystem::path Resources::AssetsRoot() {
    ResourceState& state = State();
    if (!state.assetsRoot.empty()) {
        return state.assetsRoot;
    }
    // A variable that is set but empty counts as unset and falls through to the built-in folder.
    if (const char* dir = std::getenv("GAME_ASSETS_DIR"); dir && *dir) {
        return dir;
    }
    return WAR_ASSETS_DIR;
}

void Resources::SetAssetsRoot(std::filesystem::path root) {
    State().assetsRoot = std::move(root);
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    ResourceState& state = State();
    // Comes before the path check, so registered names need not follow the rules for file paths.
    if (const auto it = state.texts.find(path); it != state.texts.end()) {
        return it->second;
    }
    if (!IsSafeAssetPath(path)) {
        Log::Error("[Resources] Refused asset path '{0}'", path);
        return std::nullopt;
    }
    const std::filesystem::path root = AssetsRoot();
    const std::string name(path);
    // The order decides between files sharing a name: "a" finds a.json before a.txt, and "a.txt"
    // is tried as a.txt.json and a.txt.txt before the exact name.
    for (const char* extension : {".json", ".txt", ""}) {
        if (auto text = ReadFile(root / (name + extension))) {
            return text;
        }
    }
    return std::nullopt;
}

void Resources::RegisterText(std::string path, std::string content) {
    State().texts.insert_or_assign(std::move(path), std::move(content));
}

void Resources::UnregisterText(std::string_view path) {
    auto& texts = State().texts;
    if (const auto it = texts.find(path); it != texts.end()) {
        texts.erase(it);
    }
}

void Resources::RegisterSprite(std::string path) {
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // path is copied here because it is still needed as the map key on the next line.
    auto sprite = std::make_shared<const Sprite>(Sprite{path, std::move(name)});
    State().sprites.insert_or_assign(std::move(path), std::move(sprite));
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view path) {
    auto& sprites = State().sprites;
    const auto it = sprites.find(path);
    // The caller shares ownership, so a sprite already handed out outlives its replacement or
    // Clear.
    return it == sprites.end() ? nullptr : it->second;
}

void Resources::Clear() {
    ResourceState& state = State();
    state.templates.clear();
    state.texts.clear();
    state.sprites.clear();
}

}  // namespace engine
