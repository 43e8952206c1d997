/*
 * Overfills an AppLog and checks which lines are still in memory, first with no sink and then with
 * one set. Both halves use the same log, so lines kept from the first can be told from those the
 * sink took in the second.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A run changes chapters for hours: the lines kept in memory must not grow
// with it.
TEST(LineChannel, KeepsOnlyTheNewestLinesAndNoneOnceASinkTakesThem) {
  eng::AppLog log;
  // Three full tails and 7 more: the oldest line kept must be number 2 * kTail + 7.
  const size_t written = eng::LineChannel::kTail * 3 + 7;
  for (size_t i = 0; i < written; ++i) log.write(std::to_string(i));
  ASSERT_EQ(log.lines().size(), eng::LineChannel::kTail);
  EXPECT_EQ(log.lines().front(), std::to_string(written - eng::LineChannel::kTail));
  EXPECT_EQ(log.lines().back(), std::to_string(written - 1));

  std::vector<std::string> out;
  log.setSink([&](const std::string& l) { out.push_back(l); });
  for (size_t i = 0; i < written; ++i) log.write("s" + std::to_string(i));
  EXPECT_EQ(out.size(), written) << "the sink gets every line, in order";
  EXPECT_EQ(out.back(), "s" + std::to_string(written - 1));
  EXPECT_EQ(log.lines().size(), eng::LineChannel::kTail) << "what the sink took is not kept";
  EXPECT_EQ(log.lines().back(), std::to_string(written - 1));
}

}  // namespace
