// The engine's light callables: what they keep is called, copied and
// destroyed as std::function would (AddressSanitizer sees a leak or a
// double destroy), whether kept inline or on the heap.
#include "engine/platform/callback.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using eng::Callback;
using eng::FunctionRef;

TEST(Callback, InlineAndHeldCallablesCallCopyAndMoveAsTheyWouldDirectly) {
  int calls = 0;
  // A [&] lambda is kept inline; one holding a string and a shared count is
  // kept on the heap. Each copy holds its own state.
  auto counted = std::make_shared<int>(0);
  std::vector<Callback<int(int)>> made = {
      [&calls](int x) { return x + ++calls; },
      [tag = std::string(40, 'x'), counted](int x) { return x + static_cast<int>(tag.size()) + ++*counted; },
      [n = 0](int x) mutable { return x + ++n; },
  };
  const std::vector<int> first = {made[0](1), made[1](1), made[2](1)};
  EXPECT_EQ(first, (std::vector<int>{2, 42, 2}));
  std::vector<Callback<int(int)>> copies = made;  // copied state, not shared
  EXPECT_EQ(copies[2](1), 3);
  EXPECT_EQ(made[2](1), 3) << "the copy's count is its own";
  EXPECT_EQ(copies[1](0), 42) << "a held callable is copied with its captures";
  EXPECT_EQ(counted.use_count(), 3) << "the original, its copy and this test";
  Callback<int(int)> moved = std::move(copies[1]);
  EXPECT_FALSE(copies[1]) << "moved from is empty";
  EXPECT_EQ(moved(0), 43);
  copies.clear();
  made.clear();
  EXPECT_EQ(counted.use_count(), 2) << "the held copies are destroyed, the moved one lives";
  moved = nullptr;
  EXPECT_EQ(counted.use_count(), 1);
}

TEST(Callback, EmptyWhenMadeFromNothing) {
  EXPECT_FALSE(Callback<void()>());
  EXPECT_FALSE(Callback<void()>(static_cast<void (*)()>(nullptr)));
  EXPECT_FALSE(Callback<void()>(std::function<void()>()));
  EXPECT_TRUE(Callback<void()>([] {}));
}

TEST(FunctionRef, CallsTheCallableItWasGiven) {
  int total = 0;
  const auto add = [](FunctionRef<void(int)> f) {
    f(2);
    f(3);
  };
  add([&total](int x) { total += x; });
  auto keeper = [&total, n = 10](int x) mutable { total += x * n++; };
  add(keeper);
  EXPECT_EQ(total, 5 + 20 + 33);
}

}  // namespace
