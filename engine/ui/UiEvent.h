#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

// A list of listeners that a widget raises (a button's click, a slider's value change). Listeners run
// in the order they were added. Invoke works on a copy of the list, so a listener may add or remove
// listeners (itself included) without disturbing the dispatch in progress.
template <typename... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Answers an id for RemoveListener.
    int AddListener(Listener listener) {
        const int id = _nextId++;
        _listeners.push_back({id, std::move(listener)});
        return id;
    }

    // Harmless for an id that was already removed.
    void RemoveListener(int id) {
        std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
    }

    void RemoveAllListeners() { _listeners.clear(); }
    int ListenerCount() const { return static_cast<int>(_listeners.size()); }

    void Invoke(Args... args) const {
        const std::vector<Entry> copy = _listeners;
        for (const Entry& entry : copy) {
            if (entry.fn) {
                entry.fn(args...);
            }
        }
    }

  private:
    struct Entry {
        int id;
        Listener fn;
    };

    std::vector<Entry> _listeners;
    int _nextId = 1;
};

}  // namespace engine::ui
