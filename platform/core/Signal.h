// Signal: listeners called, in the order they connected, each time the signal is emitted.
//
//   Connect    - adds a listener; the Connection it returns disconnects when it goes, so a listener
//                never outlives its owner, and a signal that goes first leaves it harmless
//   Emit       - calls every listener connected now
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace gh {

template <class... Args> class Signal {
    struct Listeners {
        int nextId = 1;
        std::vector<std::pair<int, std::function<void(Args...)>>> entries;
    };

  public:
    class [[nodiscard]] Connection {
      public:
        Connection() = default;
        Connection(Connection&& other) noexcept { *this = std::move(other); }
        Connection& operator=(Connection&& other) noexcept {
            Disconnect();
            listeners_ = std::move(other.listeners_);
            id_ = std::exchange(other.id_, 0);
            return *this;
        }
        ~Connection() { Disconnect(); }

        void Disconnect() {
            if (auto listeners = listeners_.lock())
                std::erase_if(listeners->entries, [this](const auto& e) { return e.first == id_; });
            listeners_.reset();
            id_ = 0;
        }

      private:
        friend class Signal;
        Connection(std::weak_ptr<Listeners> listeners, int id) : listeners_(std::move(listeners)), id_(id) {}
        std::weak_ptr<Listeners> listeners_;
        int id_ = 0;
    };

    Connection Connect(std::function<void(Args...)> listener) {
        int id = listeners_->nextId++;
        listeners_->entries.emplace_back(id, std::move(listener));
        return Connection(listeners_, id);
    }

    void Emit(Args... args) const {
        // A copy, so that a listener may connect or disconnect while it is called.
        auto entries = listeners_->entries;
        for (auto& [id, fn] : entries)
            fn(args...);
    }

  private:
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

} // namespace gh
