#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/async/CancellationToken.h"

namespace engine {

// Requests cancellation of the work that holds its tokens. Destroying a source does not cancel it: its
// tokens simply never become cancelled afterwards (unless they already are).
class CancellationTokenSource {
  public:
    CancellationTokenSource();
    // A source that is also cancelled as soon as any of `tokens` is.
    static CancellationTokenSource CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens);
    static CancellationTokenSource CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens);

    CancellationTokenSource(CancellationTokenSource&&) noexcept = default;
    CancellationTokenSource& operator=(CancellationTokenSource&&) noexcept = default;
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;
    ~CancellationTokenSource() = default;

    // Runs the registered callbacks on the calling thread; a second call does nothing.
    void Cancel();
    // Cancels once `milliseconds` of the runtime's unscaled clock have passed (in the Continuations phase);
    // a later call replaces the earlier timer. Zero or less cancels now.
    void CancelAfter(int milliseconds);

    bool IsCancellationRequested() const { return _state->IsCancellationRequested(); }
    CancellationToken Token() const { return CancellationToken(_state); }

  private:
    std::shared_ptr<detail::CancellationState> _state;
    // Registrations on the tokens this source is linked to; released with the source.
    std::vector<CancellationRegistration> _links;
};

}  // namespace engine
