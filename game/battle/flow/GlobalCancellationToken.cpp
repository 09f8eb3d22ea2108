#include "game/battle/flow/GlobalCancellationToken.h"

#include <atomic>

#include "engine/core/GameObject.h"

namespace Script::Managers {
namespace {

// Written once by the first component to wake, then only read: the token outlives the component, so a
// quit stays visible after the kept scene is torn down at the very end.
engine::CancellationToken publishedToken;
std::atomic<bool> published{false};

}  // namespace

engine::Ref<GlobalCancellationToken> GlobalCancellationToken::instance;

bool GlobalCancellationToken::IsCancellationRequested() {
    return published.load(std::memory_order_acquire) && publishedToken.IsCancellationRequested();
}

void GlobalCancellationToken::Awake() {
    if (published.load(std::memory_order_acquire)) {
        // A later scene's copy: the first instance keeps answering for the whole process.
        engine::Objects::Destroy(*this);
        return;
    }
    instance = this;
    publishedToken = cts.Token();
    published.store(true, std::memory_order_release);
    engine::Objects::DontDestroyOnLoad(GetGameObject());
}

void GlobalCancellationToken::OnApplicationQuit() {
    cts.Cancel();
}

void GlobalCancellationToken::ResetForTests() {
    published.store(false, std::memory_order_release);
    publishedToken = engine::CancellationToken();
    instance.Reset();
}

}  // namespace Script::Managers
