#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// What adding a listener returns; removing takes it back. Ids are unique in the process, so an
// owner with several lists can remove by id alone.
using ListenerId = std::uint64_t;

inline ListenerId nextListenerId() {
    static std::atomic<ListenerId> last{0};
    return ++last;
}

// An ordered list of callbacks. Listeners may add or remove listeners (themselves included)
// while the list is being emitted: a removed one is not called again, an added one waits for
// the next emit.
template <class... Args>
class Listeners {
public:
    ListenerId add(std::function<void(Args...)> fn) {
        ListenerId id = nextListenerId();
        entries_.push_back({id, std::make_shared<std::function<void(Args...)>>(std::move(fn))});
        return id;
    }

    bool remove(ListenerId id) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }

    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    void emit(Args... args) {
        std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (!contains(e.id)) continue;
            auto fn = e.fn;  // keeps the callback alive even if it removes itself
            (*fn)(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<std::function<void(Args...)>> fn;
    };

    bool contains(ListenerId id) const {
        return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    }

    std::vector<Entry> entries_;
};

}  // namespace platform
