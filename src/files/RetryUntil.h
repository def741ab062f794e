#pragma once

// The game's files wait with a deadline in the few places that own one: a list's save (for
// another copy's lock, for a list another program holds open, for a save that has to start
// over) and the reading of a file another program holds open. What they call tries once and
// says what it found; the waiting, its deadline and how often it looks again are here.

#include <chrono>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace zalindo {

/// How often a wait looks again. Another copy holds a list's lock for a few milliseconds (one
/// small write and its flush), so a save waiting for it goes on soon after; a file another
/// program holds open is looked at no more often than that.
inline constexpr std::chrono::milliseconds RetryInterval{20};

/// Calls `attempt(last)` until it answers (a std::optional that holds a value), looking again
/// every `interval` (none: at once) while it does not. `last` is true for the attempt that
/// starts once `deadline` has passed, which must answer: a deadline already past makes one
/// attempt, and no wait goes on past its deadline by more than one attempt.
template <typename Attempt>
auto RetryUntil(std::chrono::steady_clock::time_point deadline,
                std::chrono::steady_clock::duration interval, Attempt&& attempt) {
    for (;;) {
        const bool last = std::chrono::steady_clock::now() >= deadline;
        auto answer = attempt(last);
        if (answer || last) {
            return std::move(answer).value();
        }
        if (interval > std::chrono::steady_clock::duration::zero()) {
            std::this_thread::sleep_for(interval);
        }
    }
}

} // namespace zalindo
