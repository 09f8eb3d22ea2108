#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "game/foundation/SharedSnapshot.h"

namespace Script::Utils {

// Who a handler is, which decides what "the same handler" means for removal:
// - a free function is identified by the function;
// - a method bound to an object by the object and the method, so `{this, &Hub::OnDead}` built twice is
//   the same handler both times;
// - any other callable (a lambda) gets an identity of its own when it is wrapped, shared by every copy of
//   that wrapped handler. Keep the handler (or the id Add answers) to remove it later.
class HandlerId {
  public:
    // The empty id, which no handler has.
    HandlerId() = default;

    static HandlerId Fresh();

    template <typename Function>
    requires std::is_function_v<Function>
    static HandlerId OfFunction(Function* function) {
        HandlerId id;
        static_assert(sizeof(function) <= sizeof(id._code));
        std::memcpy(id._code.data(), &function, sizeof(function));
        return id;
    }

    template <typename Object, typename Method>
    requires std::is_member_function_pointer_v<Method>
    static HandlerId OfMethod(const Object* object, Method method) {
        HandlerId id;
        id._object = reinterpret_cast<std::uintptr_t>(static_cast<const void*>(object));
        static_assert(sizeof(method) <= sizeof(id._code), "a method pointer wider than two words");
        std::memcpy(id._code.data(), &method, sizeof(method));
        return id;
    }

    friend bool operator==(const HandlerId&, const HandlerId&) = default;

  private:
    std::uintptr_t _object = 0;
    std::array<unsigned char, 2 * sizeof(void*)> _code{};
    std::uint64_t _serial = 0;
};

// A handler of a change event: a callable taking the new value, with an identity (see HandlerId).
template <typename T>
class ReactiveHandler {
  public:
    // A free function or any other callable taking T.
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, ReactiveHandler> && std::is_invocable_v<F&, T>)
        ReactiveHandler(F&& callable)
        : _id(IdOf(callable)), _call(std::forward<F>(callable)) {}

    // A method of `object`; the object must outlive the handler's subscription (owners clear their values
    // when they are destroyed).
    template <typename Object, typename Method>
    requires(std::is_member_function_pointer_v<Method>&& std::is_invocable_v<Method, Object*, T>)
        ReactiveHandler(Object* object, Method method)
        : _id(HandlerId::OfMethod(object, method)),
          _call([object, method](T value) { std::invoke(method, object, std::move(value)); }) {}

    const HandlerId& Id() const { return _id; }
    void operator()(const T& value) const { _call(value); }

  private:
    template <typename F>
    static HandlerId IdOf(const F& callable) {
        using Decayed = std::decay_t<F>;
        if constexpr (std::is_pointer_v<Decayed> && std::is_function_v<std::remove_pointer_t<Decayed>>) {
            return HandlerId::OfFunction(static_cast<Decayed>(callable));
        } else {
            return HandlerId::Fresh();
        }
    }

    HandlerId _id;
    std::function<void(T)> _call;
};

template <typename T>
class Reactive;

// The handler list of a change event, with the add and remove of an event in the game's original
// language: `r.Changed += &OnHealth;`, `r.Changed += {this, &Hud::OnAmmo};`, `r.Changed -= ...`.
// Adding the same handler twice makes it run twice; removing takes away its last occurrence and does
// nothing when it is absent.
//
// The list is immutable once published: add and remove build a new list and swap it in with a
// compare-and-swap (retrying on contention), so concurrent subscriptions never lose a handler, and a
// change that is being delivered keeps the list it started with (handlers added meanwhile wait for the
// next change; handlers removed meanwhile still get this one).
template <typename T>
class ReactiveEvent {
  public:
    using Handler = ReactiveHandler<T>;

    ReactiveEvent() = default;
    ReactiveEvent(const ReactiveEvent&) = delete;
    ReactiveEvent& operator=(const ReactiveEvent&) = delete;

    // Answers the handler's id (for Remove).
    HandlerId Add(Handler handler) {
        const HandlerId id = handler.Id();
        std::shared_ptr<const List> current = _handlers.Load();
        for (;;) {
            auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            next->push_back(handler);
            if (_handlers.CompareExchange(current, std::shared_ptr<const List>(std::move(next)))) {
                return id;
            }
        }
    }

    // Removes the last occurrence of the handler with this id; nothing when there is none.
    void Remove(const HandlerId& id) {
        std::shared_ptr<const List> current = _handlers.Load();
        for (;;) {
            if (!current) {
                return;
            }
            std::size_t index = current->size();
            while (index > 0 && !((*current)[index - 1].Id() == id)) {
                --index;
            }
            if (index == 0) {
                return;
            }
            auto next = std::make_shared<List>();
            next->reserve(current->size() - 1);
            for (std::size_t i = 0; i < current->size(); ++i) {
                if (i != index - 1) {
                    next->push_back((*current)[i]);
                }
            }
            if (_handlers.CompareExchange(current, std::shared_ptr<const List>(std::move(next)))) {
                return;
            }
        }
    }

    void Remove(const Handler& handler) { Remove(handler.Id()); }

    ReactiveEvent& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    ReactiveEvent& operator-=(const Handler& handler) {
        Remove(handler);
        return *this;
    }

    std::size_t Count() const {
        const auto handlers = _handlers.Load();
        return handlers ? handlers->size() : 0;
    }

    void Clear() { _handlers.Store(nullptr); }

  private:
    friend class Reactive<T>;
    using List = std::vector<Handler>;

    // In the order handlers were added. Holding the list for the whole delivery is what lets handlers add
    // and remove freely meanwhile; no allocation happens here.
    void Raise(const T& value) const {
        const std::shared_ptr<const List> handlers = _handlers.Load();
        if (!handlers) {
            return;
        }
        for (const Handler& handler : *handlers) {
            handler(value);
        }
    }

    SharedSnapshot<const List> _handlers;
};

// The default equality of each value kind, as the game's values compare:
// - numbers exactly, except that a NaN equals a NaN (so rewriting NaN is not a change);
// - a two-float vector by both components, each as a float;
// - a shared object by its own operator== when it has one, else by identity; null equals only null;
// - anything else by operator==.
template <typename T>
struct DefaultEquality {
    static bool Equals(const T& a, const T& b) { return a == b; }
};

template <typename T>
requires std::is_floating_point_v<T>
struct DefaultEquality<T> {
    static bool Equals(T a, T b) { return a == b || (std::isnan(a) && std::isnan(b)); }
};

template <>
struct DefaultEquality<engine::Vector2> {
    static bool Equals(const engine::Vector2& a, const engine::Vector2& b) {
        return DefaultEquality<float>::Equals(a.x, b.x) && DefaultEquality<float>::Equals(a.y, b.y);
    }
};

template <typename U>
struct DefaultEquality<std::shared_ptr<U>> {
    static bool Equals(const std::shared_ptr<U>& a, const std::shared_ptr<U>& b) {
        if (a == b) {
            return true;
        }
        if (!a || !b) {
            return false;
        }
        if constexpr (requires(const U& x, const U& y) { x == y; }) {
            return *a == *b;
        } else {
            return false;
        }
    }
};

// An observable value: writing always stores, and raises Changed(new value) synchronously, before the
// write returns, only when the new value differs from the old one by the default equality of T.
// Subscribing does not replay the current value. Owners Clear() their values when they are destroyed so
// that no listener outlives them. Writes and Clear() are main-thread operations; Changed's add and
// remove may come from any thread.
template <typename T>
class Reactive {
  public:
    using Handler = ReactiveHandler<T>;

    Reactive() : _value() {}
    explicit Reactive(T value) : _value(std::move(value)) {}
    Reactive(const Reactive&) = delete;
    Reactive& operator=(const Reactive&) = delete;

    const T& Value() const { return _value; }

    // A handler that writes again runs a nested write at once, compared with what this write stored; the
    // handlers after it still receive this write's value. A handler's exception reaches the writer, and
    // the handlers after it miss this change.
    void SetValue(T value) {
        const bool changed = !DefaultEquality<T>::Equals(value, _value);
        _value = value;
        if (changed) {
            Changed.Raise(value);
        }
    }

    // Drops every handler; the value stays.
    void Clear() { Changed.Clear(); }

    ReactiveEvent<T> Changed;

  private:
    T _value;
};

}  // namespace Script::Utils
