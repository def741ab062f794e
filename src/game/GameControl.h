#pragma once

#include "game/GameState.h"

namespace zalindo {

/// One row of the game's state table: what holds in a phase (GamePhase, in GameState.h).
struct PhaseRow {
    bool gameActive;     ///< a game has started and not ended: the difficulty can't change
    bool stopped;        ///< the ball stands still and takes no points
    const char* caption; ///< of the start button and of its menu item
    bool timersOn;       ///< both timers, the ball's and the countdown's, always together
};

/// The row of `phase`.
const PhaseRow& RowOf(GamePhase phase);
/// Captions of the start button and its menu item in each phase.
const char* StartCaption(GamePhase phase);

/// The three events of a game: the start command (button, menu item, Enter), the restart command
/// and a tick of the countdown timer.
enum class GameEvent { StartCommand, RestartCommand, CountdownTick };

/// What an event does in a phase.
enum class GameStep {
    Start,        ///< Ready → Running
    Pause,        ///< Running → Paused
    Resume,       ///< Paused → Running
    ClickRestart, ///< the start command in Over: a click of the restart button and nothing more
    Restart,      ///< any phase → Ready; a game in progress is dropped unrecorded
    CountDown,    ///< a countdown tick before the last: the time display counts down
    End,          ///< the last countdown tick: → Over, then the result goes to the lists
};

/// What a step does to the colour boxes and the name edit.
enum class OptionsChange { Keep, Disable, Enable };

/// One row of the transition table.
struct Transition {
    GameStep step;
    /// The phase after the step. Steps that leave the phase to someone else (ClickRestart) or
    /// keep it (CountDown) name the phase they came from and switch nothing.
    GamePhase to;
    OptionsChange options;

    /// Whether the step switches to the row of `to`: its flags, both timers and both captions.
    constexpr bool switchesPhase() const {
        return step != GameStep::ClickRestart && step != GameStep::CountDown;
    }
};

/// The transition for `event` in phase `from`. For a countdown tick, `ticksElapsed` is the count
/// after this tick: the 29th tick ends the game.
Transition NextTransition(GamePhase from, GameEvent event, std::int32_t ticksElapsed = 0);

/// Counts one countdown tick in `game` and returns its transition.
Transition CountdownTick(GameState& game);

/// Enters the phase a switching transition leads to; a restart also clears the ticks and the
/// score. Timers, captions and controls are the window's to switch.
void Enter(const Transition& transition, GameState& game);

} // namespace zalindo
