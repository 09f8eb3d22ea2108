#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/rx/Disposable.h"
#include "engine/rx/Subscription.h"

namespace engine::rx {

// The value of streams that carry no data (NextFrame).
struct Unit {
    friend constexpr bool operator==(Unit, Unit) { return true; }
};

// The two handlers a stream delivers to. Either may be empty.
template <typename T>
struct Observer {
    std::function<void(const T&)> onNext;
    std::function<void()> onCompleted;
};

namespace detail {

template <typename T, typename F>
std::function<void(const T&)> AdaptOnNext(F handler) {
    if constexpr (std::is_invocable_v<F&, const T&>) {
        return std::function<void(const T&)>(std::move(handler));
    } else {
        static_assert(std::is_invocable_v<F&>, "Subscribe needs a handler that takes the value, or nothing");
        return [handler = std::move(handler)](const T&) mutable { handler(); };
    }
}

}  // namespace detail

// A cold stream of T: nothing happens until Subscribe, and each subscription runs the source anew.
// Values are delivered synchronously on the main thread. A subscription ends when it is disposed, when
// the stream completes, or when a component it was bound to (Disposable::AddTo) is destroyed; after that
// no handler of it runs again.
template <typename T>
class Observable {
  public:
    // Starts the source for one subscription: deliver to the observer, and register with the subscription
    // how to stop. The source must not deliver after the subscription is disposed.
    using Source = std::function<void(Observer<T>, const std::shared_ptr<detail::Subscription>&)>;

    explicit Observable(Source source) : _source(std::make_shared<const Source>(std::move(source))) {}

    // `onNext` takes the value (or nothing, when the value does not matter).
    template <typename OnNext>
    Disposable Subscribe(OnNext onNext) const {
        return Subscribe(std::move(onNext), std::function<void()>());
    }

    template <typename OnNext, typename OnCompleted>
    Disposable Subscribe(OnNext onNext, OnCompleted onCompleted) const {
        auto subscription = std::make_shared<detail::Subscription>();
        auto next = detail::AdaptOnNext<T>(std::move(onNext));
        std::function<void()> done(std::move(onCompleted));
        // The gate: every delivery asks the subscription first, so a disposed subscription (or one whose
        // owner died) is never called, whatever the source still has queued.
        Observer<T> gate{[subscription, next = std::move(next)](const T& value) {
                             if (subscription->Live() && next) {
                                 next(value);
                             }
                         },
                         [subscription, done = std::move(done)]() {
                             if (!subscription->Live()) {
                                 return;
                             }
                             if (done) {
                                 done();
                             }
                             subscription->Dispose();
                         }};
        (*_source)(std::move(gate), subscription);
        return Disposable(subscription);
    }

    // Only the values that satisfy `predicate`.
    template <typename Predicate>
    Observable<T> Where(Predicate predicate) const {
        auto source = _source;
        return Observable<T>(
            [source, predicate](Observer<T> down, const std::shared_ptr<detail::Subscription>& subscription) {
                auto out = std::make_shared<Observer<T>>(std::move(down));
                (*source)(Observer<T>{[out, predicate](const T& value) mutable {
                                          if (predicate(value)) {
                                              out->onNext(value);
                                          }
                                      },
                                      [out] { out->onCompleted(); }},
                          subscription);
            });
    }

    // Each value mapped through `selector`.
    template <typename Selector>
    auto Select(Selector selector) const
        -> Observable<std::decay_t<std::invoke_result_t<Selector&, const T&>>> {
        using U = std::decay_t<std::invoke_result_t<Selector&, const T&>>;
        auto source = _source;
        return Observable<U>([source, selector](Observer<U> down,
                                                const std::shared_ptr<detail::Subscription>& subscription) {
            auto out = std::make_shared<Observer<U>>(std::move(down));
            (*source)(Observer<T>{[out, selector](const T& value) mutable { out->onNext(selector(value)); },
                                  [out] { out->onCompleted(); }},
                      subscription);
        });
    }

    // The first `count` values, then completion (which ends the subscription and stops the source).
    // With a count of zero or less the stream completes at once without starting the source.
    Observable<T> Take(int count) const {
        auto source = _source;
        return Observable<T>(
            [source, count](Observer<T> down, const std::shared_ptr<detail::Subscription>& subscription) {
                if (count <= 0) {
                    down.onCompleted();
                    return;
                }
                auto out = std::make_shared<Observer<T>>(std::move(down));
                auto remaining = std::make_shared<int>(count);
                (*source)(Observer<T>{[out, remaining](const T& value) {
                                          if (*remaining <= 0) {
                                              return;
                                          }
                                          --*remaining;
                                          out->onNext(value);
                                          if (*remaining == 0) {
                                              out->onCompleted();
                                          }
                                      },
                                      [out] { out->onCompleted(); }},
                          subscription);
            });
    }

    // The first value, then completion.
    Observable<T> First() const { return Take(1); }

  private:
    std::shared_ptr<const Source> _source;
};

}  // namespace engine::rx
