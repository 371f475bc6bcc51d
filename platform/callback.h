// Code kept to run later, its captures held in place: scheduling it allocates nothing.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

/// A callable taking no arguments, kept by value. Its captures live inside the object when
/// they fit in kRoom bytes (everything the engine and its services schedule does) and can
/// be moved without throwing; larger ones go on the heap. Move-only.
class Callback {
public:
    static constexpr std::size_t kRoom = 128;

    Callback() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                                std::is_invocable_v<std::decay_t<F>&>>>
    Callback(F&& f) {  // NOLINT(google-explicit-constructor): takes a lambda where code is asked for
        assign(std::forward<F>(f));
    }
    Callback(Callback&& o) noexcept { take(o); }
    Callback& operator=(Callback&& o) noexcept {
        if (this != &o) {
            reset();
            take(o);
        }
        return *this;
    }
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                                std::is_invocable_v<std::decay_t<F>&>>>
    Callback& operator=(F&& f) {
        reset();
        assign(std::forward<F>(f));
        return *this;
    }
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;
    ~Callback() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    void operator()() { ops_->call(room_); }
    void reset() {
        if (ops_) ops_->destroy(room_);
        ops_ = nullptr;
    }

private:
    struct Ops {
        void (*call)(void* room);
        void (*destroy)(void* room);
        void (*move)(void* from, void* to);   ///< into raw room; `from` is destroyed after
    };

    template <class F>
    static constexpr bool fitsInPlace() {
        if constexpr (sizeof(F) > kRoom || alignof(F) > alignof(std::max_align_t)) return false;  // NOLINT(misc-redundant-expression): true or false by the code
        else return std::is_nothrow_move_constructible_v<F>;
    }

    template <class F>
    void assign(F&& f) {
        using T = std::decay_t<F>;
        if constexpr (fitsInPlace<T>()) {
            static constexpr Ops ops{
                [](void* r) { (*std::launder(static_cast<T*>(r)))(); },
                [](void* r) { std::launder(static_cast<T*>(r))->~T(); },
                [](void* from, void* to) {
                    T* src = std::launder(static_cast<T*>(from));
                    ::new (to) T(std::move(*src));
                    src->~T();
                },
            };
            ::new (static_cast<void*>(room_)) T(std::forward<F>(f));
            ops_ = &ops;
        } else {
            // The room holds a pointer to it.
            static constexpr Ops ops{
                [](void* r) { (**std::launder(static_cast<T**>(r)))(); },
                [](void* r) { delete *std::launder(static_cast<T**>(r)); },
                [](void* from, void* to) { ::new (to) T*(*std::launder(static_cast<T**>(from))); },
            };
            ::new (static_cast<void*>(room_)) T*(new T(std::forward<F>(f)));
            ops_ = &ops;
        }
    }
    void take(Callback& o) noexcept {
        if (!o.ops_) return;
        o.ops_->move(o.room_, room_);
        ops_ = o.ops_;
        o.ops_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char room_[kRoom];
    const Ops* ops_ = nullptr;
};

}  // namespace platform
