#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// A picture known by path. Its name is the last path segment ("Germany/G5_N" is named "G5_N").
struct Sprite {
    std::string path;
    std::string name;
};

// A registered object template: a name (its path) and the builder that makes its content.
class Template {
  public:
    Template(std::string path, ObjectBuilder builder, bool ui)
        : _path(std::move(path)),
          _builder(std::make_shared<const ObjectBuilder>(std::move(builder))),
          _ui(ui) {}
    const std::string& Path() const { return _path; }
    // Whether the root is a UI object (with a RectTransform).
    bool Ui() const { return _ui; }
    const std::shared_ptr<const ObjectBuilder>& Builder() const { return _builder; }

  private:
    std::string _path;
    std::shared_ptr<const ObjectBuilder> _builder;
    bool _ui;
};

// Loading by path: object templates (builder functions), text assets (files under the assets folder,
// or texts registered in code) and sprites (a registry of names). Main thread only.
class Resources {
  public:
    static void RegisterTemplate(std::string path, ObjectBuilder builder, bool ui = false);
    static const Template* FindTemplate(std::string_view path);

    // The folder text assets are read from: GAME_ASSETS_DIR when set, else the build's assets folder.
    static std::filesystem::path AssetsRoot();
    static void SetAssetsRoot(std::filesystem::path root);

    // A text asset by path without extension: a registered text, else "<root>/<path>.json", ".txt" or
    // the exact file name. Empty when none exists.
    static std::optional<std::string> LoadText(std::string_view path);
    // A text that LoadText answers before any file (tests and generated content use it).
    static void RegisterText(std::string path, std::string content);
    static void UnregisterText(std::string_view path);

    static void RegisterSprite(std::string path);
    // Null when no sprite has that path.
    static std::shared_ptr<const Sprite> LoadSprite(std::string_view path);

    // Forgets everything registered in code (templates, texts, sprites).
    static void Clear();
};

}  // namespace engine
