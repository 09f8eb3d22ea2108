#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// An asynchronous load of one asset through Resources. The loaders complete in the next frame's
// Continuations phase. The asset is a std::shared_ptr<const X> of the kind loaded (Sprite for
// LoadSpriteAsync, std::string for LoadTextAsync); it is empty while loading and when nothing has that
// path. Main thread only.
class ResourceRequest {
  public:
    static std::shared_ptr<ResourceRequest> LoadSpriteAsync(std::string path);
    static std::shared_ptr<ResourceRequest> LoadTextAsync(std::string path);
    // A request that its maker completes with Complete (loaders of other asset kinds, tests).
    static std::shared_ptr<ResourceRequest> Create() { return std::make_shared<ResourceRequest>(); }

    bool IsDone() const { return _done; }
    float Progress() const { return _done ? 1.f : 0.f; }
    const std::any& Asset() const { return _asset; }

    // Handlers run once, when the request completes; one added after that runs at once.
    void OnCompleted(std::function<void(ResourceRequest&)> handler);
    // Completes the request with `asset` (empty for "nothing found"); a second call is ignored.
    void Complete(std::any asset);

  private:
    bool _done = false;
    std::any _asset;
    std::vector<std::function<void(ResourceRequest&)>> _completed;
};

}  // namespace engine
