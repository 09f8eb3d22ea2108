#pragma once

#include "engine/async/CancellationToken.h"
#include "engine/async/CancellationTokenSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Script::Managers {

// The application-wide quit signal that the endless loops poll: the loader's profile loop, the backend
// client's generic retry wrapper, the timing-log worker and the error-report sender. A scene component
// that keeps itself across scene loads; the first one to wake is the instance for the whole process,
// and later ones remove themselves.
//
// IsCancellationRequested() is safe from any thread: the instance's token is published once, before any
// backend call, and a token's state is atomic. While no instance ever woke it answers false, so the
// loops never see a quit.
class GlobalCancellationToken : public engine::Component {
  public:
    static bool IsCancellationRequested();
    // The instance while it lives (main thread only).
    static GlobalCancellationToken* Instance() { return instance.Get(); }

    void Awake() override;
    void OnApplicationQuit() override;

    // Forgets the instance and its signal, as at program start. Only while no other thread polls.
    static void ResetForTests();

  private:
    static engine::Ref<GlobalCancellationToken> instance;

    engine::CancellationTokenSource cts;
};

}  // namespace Script::Managers
