#pragma once

// The one place where the game's files wait with a deadline: for another copy's lock, for a
// list another program holds open, for a save that has to start over. The system's own calls
// try once and say what they found; the waiting and its deadline are here.

#include <chrono>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace zalindo {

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
