#pragma once
// Callables kept or passed by the engine and its hosts, lighter than
// std::function: each kind of lambda costs one small call function, not a
// table of copy, move and destroy functions. This is most of what a web
// page downloads for the app's many button and task lambdas.
//
// Callback<R(A...)> owns its callable. One whose captures are trivially
// copyable and fit in 16 bytes (a [this] lambda, a function pointer) is
// kept inline and copied as bytes; any other is kept on the heap, with one
// more function that copies and destroys it. Calling an empty Callback is
// a fault, as for std::function.
//
// FunctionRef<R(A...)> refers to a callable for the length of a call (a
// parameter that is called and not kept); it never copies or owns it.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

template <class Signature>
class Callback;

template <class R, class... A>
class Callback<R(A...)> {
 public:
  Callback() = default;
  Callback(std::nullptr_t) {}
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, Callback> && std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
      Callback(F&& f) {
    using D = std::decay_t<F>;
    if constexpr (requires { static_cast<bool>(f); }) {
      if (!static_cast<bool>(f)) return;  // a null function pointer, an empty std::function
    }
    if constexpr (kInline<D>) {
      ::new (static_cast<void*>(store_.bytes)) D(std::forward<F>(f));
      call_ = [](Store& s, A... a) -> R {
        return (*std::launder(reinterpret_cast<D*>(s.bytes)))(std::forward<A>(a)...);
      };
    } else {
      store_.ptr = new D(std::forward<F>(f));
      call_ = [](Store& s, A... a) -> R { return (*static_cast<D*>(s.ptr))(std::forward<A>(a)...); };
      manage_ = [](Store& to, const Store* from) {
        if (from)
          to.ptr = new D(*static_cast<const D*>(from->ptr));
        else
          delete static_cast<D*>(to.ptr);
      };
    }
  }

  Callback(const Callback& o) : store_(o.store_), call_(o.call_), manage_(o.manage_) {
    if (manage_) manage_(store_, &o.store_);
  }
  Callback(Callback&& o) noexcept : store_(o.store_), call_(o.call_), manage_(o.manage_) {
    o.call_ = nullptr;
    o.manage_ = nullptr;
  }
  Callback& operator=(const Callback& o) {
    if (this != &o) *this = Callback(o);
    return *this;
  }
  Callback& operator=(Callback&& o) noexcept {
    if (this != &o) {
      reset();
      store_ = o.store_;
      call_ = o.call_;
      manage_ = o.manage_;
      o.call_ = nullptr;
      o.manage_ = nullptr;
    }
    return *this;
  }
  ~Callback() { reset(); }

  explicit operator bool() const { return call_ != nullptr; }
  // As std::function's: the callable is called as it is kept, not as const.
  R operator()(A... a) const { return call_(const_cast<Store&>(store_), std::forward<A>(a)...); }

 private:
  union Store {
    void* ptr;
    double align;
    unsigned char bytes[16];
  };
  template <class D>
  static constexpr bool kInline = std::is_trivially_copyable_v<D> && sizeof(D) <= sizeof(Store) &&
                                  alignof(D) <= alignof(Store);

  void reset() {
    if (manage_) manage_(store_, nullptr);
    call_ = nullptr;
    manage_ = nullptr;
  }

  Store store_{};
  R (*call_)(Store&, A...) = nullptr;
  void (*manage_)(Store& to, const Store* from) = nullptr;  // copies from `from`, or destroys `to`
};

template <class Signature>
class FunctionRef;

template <class R, class... A>
class FunctionRef<R(A...)> {
 public:
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, A...>)
      FunctionRef(F&& f)  // NOLINT(google-explicit-constructor): passed as a lambda
      : target_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))), call_([](void* t, A... a) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(t))(std::forward<A>(a)...);
        }) {}

  R operator()(A... a) const { return call_(target_, std::forward<A>(a)...); }

 private:
  void* target_;
  R (*call_)(void*, A...);
};

}  // namespace eng
