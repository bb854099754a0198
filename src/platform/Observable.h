#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace orbel {

// A spring animation: the time to settle (seconds) and how much it is damped (1 = no overshoot).
struct Spring {
    double response = 0;
    double dampingFraction = 0;
    friend bool operator==(const Spring&, const Spring&) = default;
};

// One field assignment as the observers hear of it.
struct Change {
    std::string_view field;
    std::optional<Spring> animation;  // present when assigned inside withAnimation
};

// Keeps an observer registered while it lives.
class Observation {
public:
    Observation() = default;
    explicit Observation(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Observation(Observation&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Observation& operator=(Observation&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    ~Observation() { reset(); }

    void reset() {
        if (cancel_) std::exchange(cancel_, nullptr)();
    }

private:
    std::function<void()> cancel_;
};

// Base of observable state objects: every assignment to one of its Published fields reaches every observer, with
// the spring of the innermost withAnimation around it.
class ObservableObject {
public:
    ObservableObject() = default;
    ObservableObject(const ObservableObject&) = delete;
    ObservableObject& operator=(const ObservableObject&) = delete;

    [[nodiscard]] Observation observe(std::function<void(const Change&)> observer) {
        const std::uint64_t id = nextId_++;
        observers_->push_back({id, std::move(observer)});
        std::weak_ptr<std::vector<Entry>> list = observers_;
        return Observation([list, id] {
            if (auto entries = list.lock()) std::erase_if(*entries, [id](const Entry& e) { return e.id == id; });
        });
    }

    void withAnimation(Spring spring, const std::function<void()>& changes) {
        const auto outer = std::exchange(animation_, spring);
        changes();
        animation_ = outer;
    }

    void notify(std::string_view field) {
        // Observers may come and go while they are told: each is looked up afresh, and one that left is skipped.
        std::vector<std::uint64_t> ids;
        for (const Entry& entry : *observers_) ids.push_back(entry.id);
        const auto observers = observers_;
        for (const std::uint64_t id : ids) {
            const auto at =
                std::find_if(observers->begin(), observers->end(), [id](const Entry& e) { return e.id == id; });
            if (at == observers->end()) continue;
            const auto observer = at->observer;
            observer(Change{field, animation_});
        }
    }

private:
    struct Entry {
        std::uint64_t id;
        std::function<void(const Change&)> observer;
    };
    std::shared_ptr<std::vector<Entry>> observers_ = std::make_shared<std::vector<Entry>>();
    std::uint64_t nextId_ = 0;
    std::optional<Spring> animation_;
};

// A field of an ObservableObject. Reading is free; every assignment notifies, even of an equal value.
template <class T>
class Published {
public:
    Published(ObservableObject& owner, std::string_view name, T initial)
        : owner_(owner), name_(name), value_(std::move(initial)) {}
    Published(const Published&) = delete;

    Published& operator=(T value) {
        value_ = std::move(value);
        owner_.notify(name_);
        return *this;
    }

    const T& get() const { return value_; }
    operator const T&() const { return value_; }
    const T* operator->() const { return &value_; }

private:
    ObservableObject& owner_;
    std::string_view name_;
    T value_;
};

}  // namespace orbel
