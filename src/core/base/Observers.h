#pragma once

#include <functional>
#include <map>
#include <utility>

namespace velmora {

template <typename Signature> class Observers;

/// Handlers registered under tokens (from 1 up), told in the order they
/// were added. A handler may add or remove handlers, itself included, while
/// it is told: one removed meanwhile is not called any more.
template <typename... Args> class Observers<void(Args...)> {
public:
    using Handler = std::function<void(Args...)>;

    int add(Handler handler) {
        const int token = next_++;
        handlers_.emplace(token, std::move(handler));
        return token;
    }
    void remove(int token) { handlers_.erase(token); }
    bool empty() const { return handlers_.empty(); }
    std::size_t size() const { return handlers_.size(); }

    void notify(Args... args) const {
        const auto copy = handlers_;
        for (const auto& [token, handler] : copy)
            if (handlers_.count(token))
                handler(args...);
    }

private:
    std::map<int, Handler> handlers_;
    int next_ = 1;
};

} // namespace velmora
