#pragma once

#include <concepts>
#include <functional>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/async/Delay.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "game/battle/flow/GlobalCancellationToken.h"
#include "game/hangar/UiScreen.h"
#include "game/profile/Result.h"

namespace Script::Profile {

namespace detail {
template <class T>
struct IsResult : std::false_type {};
template <class T>
struct IsResult<Result<T>> : std::true_type {};
}  // namespace detail

// An asynchronous operation answering a backend call's Result.
template <class Action>
concept ResultAction = std::invocable<Action&> && requires {
    typename engine::TaskValue<std::invoke_result_t<Action&>>;
} && detail::IsResult<engine::TaskValue<std::invoke_result_t<Action&>>>::value;

// The busy overlay over the hangar while a profile operation waits for the backend, and the three retry
// wrappers the profile operations run their backend calls through. Each wrapper shows the overlay for
// each attempt only (it is off during the waits between attempts) and, while retrying, keeps the
// hangar's connection screen and the loader's connection-error panel (through the two callbacks) on.
//
// Only transport failures are retried: a negative Code, or false from a flag action. A server error or
// an HTTP status error (Code 0 or more) ends the loop at once. There is no limit on attempts; only the
// generic wrapper stops on quit. Without a registered overlay every wrapper works and shows nothing.
// Main thread only.
class BackendOperationWindow : public Ui::Screens::UiScreen {
  public:
    static constexpr int RetryWaitMilliseconds = 1000;

    // The overlay in use; null before one initialised and after it is destroyed.
    static BackendOperationWindow* Instance() { return instance.Get(); }

    // Run before each wait between attempts / when a flag or generic wrapper ends with an answer. The
    // loader scene fills and clears them.
    static inline std::function<void()> OnRetryStartedAction;
    static inline std::function<void()> OnSuccessRetryAction;

    // The first overlay to initialise becomes the instance (kept across scene loads when it is a root
    // object); a copy that initialises while one is registered destroys its own object.
    void Initialize() override;
    void OnDestroy() override;

    // The one-shot wrapper: one attempt, the overlay shown around it. A failure of the action passes on
    // after the overlay is hidden.
    static engine::Task<> ExecuteRemote(std::function<engine::Task<>()> action);

    // The flag wrapper: repeats the action 1000 ms after each false, for ever; `retryCount` does not
    // limit it. A failure of the action ends the loop and passes on.
    static engine::Task<> ExecuteRemote(std::function<engine::Task<bool>()> action, int retryCount);

    // The generic wrapper: repeats the action 1000 ms after each answer with a negative Code and answers
    // the first other one. When the application is quitting, the next attempt fails with
    // OperationCanceledException "app quit" before anything is sent. `callerMember` names the calling
    // operation (filled in by the compiler) and is not used.
    template <ResultAction Action>
    static auto ExecuteRemote(Action action,
                              std::string callerMember = std::source_location::current().function_name())
        -> engine::Task<engine::TaskValue<std::invoke_result_t<Action&>>> {
        using ResultType = engine::TaskValue<std::invoke_result_t<Action&>>;
        return ExecuteGeneric<ResultType>(std::function<engine::Task<ResultType>()>(std::move(action)),
                                          std::move(callerMember));
    }

    // Forgets the overlay and both callbacks, as at program start.
    static void ResetForTests();

  private:
    template <class ResultType>
    static engine::Task<ResultType> ExecuteGeneric(std::function<engine::Task<ResultType>()> action,
                                                   std::string callerMember);

    void ShowWindow();
    void HideWindow();
    static void ShowOverlay();
    static void HideOverlay();
    static void OnRetryStarted();
    static void OnSuccessRetry();

    static engine::Ref<BackendOperationWindow> instance;

    bool _initialized = false;
};

template <class ResultType>
engine::Task<ResultType> BackendOperationWindow::ExecuteGeneric(
    std::function<engine::Task<ResultType>()> action, std::string /*callerMember*/) {
    for (;;) {
        if (Managers::GlobalCancellationToken::IsCancellationRequested()) {
            throw engine::OperationCanceledException("app quit");
        }
        ShowOverlay();
        ResultType result;
        try {
            result = co_await action();
        } catch (...) {
            HideOverlay();
            throw;
        }
        if (!result.Error.has_value() || result.Error->Code >= 0) {
            OnSuccessRetry();
            HideOverlay();
            co_return result;
        }
        HideOverlay();
        OnRetryStarted();
        co_await engine::Delay(RetryWaitMilliseconds);
    }
}

}  // namespace Script::Profile
