// The one wait with a deadline that the game's files share: how many attempts it makes and which
// one is the last, told by the attempts themselves (no attempt here has to wait).
#include "files/RetryUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using zalindo::RetryUntil;

TEST(RetryUntil, ADeadlineAlreadyPastMakesOneAttemptWhichIsTheLast) {
    std::vector<bool> lasts;
    const int answer = RetryUntil(Clock::now() - std::chrono::seconds(1), std::chrono::hours(1),
                                  [&lasts](bool last) -> std::optional<int> {
                                      lasts.push_back(last);
                                      return last ? std::optional<int>(7) : std::nullopt;
                                  });
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(lasts, std::vector<bool>{true}) << "no wait before the only attempt";
}

TEST(RetryUntil, TriesAgainUntilAnAttemptAnswers) {
    std::vector<bool> lasts;
    const int answer = RetryUntil(Clock::now() + std::chrono::hours(1), Clock::duration::zero(),
                                  [&lasts](bool last) -> std::optional<int> {
                                      lasts.push_back(last);
                                      if (lasts.size() < 3) {
                                          return std::nullopt;
                                      }
                                      return static_cast<int>(lasts.size());
                                  });
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(lasts, (std::vector<bool>{false, false, false})) << "the deadline is far";
}

} // namespace
