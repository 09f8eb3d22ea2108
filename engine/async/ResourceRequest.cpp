/*
 * Puts off a synchronous Resources load to the next frame by queueing it on the runtime, then
 * passes the result to the handlers of a shared request. The queued callback keeps the request
 * alive, so a caller may let go of it early.
 */
#include "engine/async/ResourceRequest.h"

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Loads in the next frame, as an engine's background load would finish some frames later.
std::shared_ptr<ResourceRequest> LoadNextFrame(std::function<std::any()> load) {
    auto request = ResourceRequest::Create();
    Runtime::Current().PostNextFrame([request, load = std::move(load)] { request->Complete(load()); });
    return request;
}

}  // namespace

std::shared_ptr<ResourceRequest> ResourceRequest::LoadSpriteAsync(std::string path) {
    return LoadNextFrame([path = std::move(path)]() -> std::any {
        std::shared_ptr<const Sprite> sprite = Resources::LoadSprite(path);
        // A null pointer inside std::any would still count as a value, so a missing sprite becomes
        // an empty any.
        return sprite ? std::any(sprite) : std::any();
    });
}

std::shared_ptr<ResourceRequest> ResourceRequest::LoadTextAsync(std::string path) {
    return LoadNextFrame([path = std::move(path)]() -> std::any {
        std::optional<std::string> text = Resources::LoadText(path);
        return text ? std::any(std::make_shared<const std::string>(std::move(*text))) : std::any();
    });
}

void ResourceRequest::OnCompleted(std::function<void(ResourceRequest&)> handler) {
    if (_done) {
        handler(*this);
        return;
    }
    _completed.push_back(std::move(handler));
}

void ResourceRequest::Complete(std::any asset) {
    if (_done) {
        return;
    }
    _done = true;
    _asset = std::move(asset);
    // A handler may call OnCompleted again: _done is already set, so the new one runs at once and
    // this loop's list stays unchanged.
    auto handlers = std::move(_completed);
    _completed.clear();
    for (auto& handler : handlers) {
        handler(*this);
    }
}

}  // namespace engine
