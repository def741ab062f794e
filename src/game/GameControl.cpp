/*
 * Decides what an event does to a game, without touching windows or timers. NextTransition() only
 * picks the answer; the phase changes when the caller hands that answer to Enter(). What holds in
 * a phase is read from one table.
 */
#include "game/GameControl.h"

#include <array>
#include <cstddef>

namespace zalindo {

namespace {

// The state table, in the order of GamePhase.
constexpr std::array<PhaseRow, 4> PhaseRows{{
    // game active, stopped, caption, timers
    {false, true, "Pokreni", false},   // Ready
    {true, false, "Zaustavi", true},   // Running
    {true, true, "Nastavi", false},    // Paused
    {false, true, "Nova igra", false}, // Over
}};

} // namespace

// The phase's value is the index, with no range check: a new phase needs its row at the same
// position.
const PhaseRow& RowOf(GamePhase phase) {
    return PhaseRows[static_cast<std::size_t>(phase)];
}

const char* StartCaption(GamePhase phase) {
    return RowOf(phase).caption;
}

Transition NextTransition(GamePhase from, GameEvent event, std::int32_t ticksElapsed) {
    using enum GamePhase;
    switch (event) {
    case GameEvent::StartCommand:
        switch (from) {
        case Ready:
            return {GameStep::Start, Running, OptionsChange::Disable};
        case Running:
            return {GameStep::Pause, Paused, OptionsChange::Keep};
        case Paused:
            return {GameStep::Resume, Running, OptionsChange::Disable};
        case Over:
            return {GameStep::ClickRestart, Over, OptionsChange::Keep};
        }
        break;
    case GameEvent::RestartCommand:
        return {GameStep::Restart, Ready, OptionsChange::Enable};
    case GameEvent::CountdownTick:
        // The countdown counts whatever the phase: its timer only runs while the game does.
        if (ticksElapsed == GameLengthTicks)
            return {GameStep::End, Over, OptionsChange::Keep};
        return {GameStep::CountDown, from, OptionsChange::Keep};
    }
    // Reached only with a value outside the enumerators; the step returned switches nothing.
    return {GameStep::CountDown, from, OptionsChange::Keep};
}

// Counts first, then asks: the call that raises 28 to 29 gets End, the one before it CountDown.
// The phase stays as it was until Enter().
Transition CountdownTick(GameState& game) {
    ++game.ticksElapsed;
    return NextTransition(game.phase, GameEvent::CountdownTick, game.ticksElapsed);
}

void Enter(const Transition& transition, GameState& game) {
    if (!transition.switchesPhase())
        return;
    game.phase = transition.to;
    // Only a restart clears the counts: a game paused after 10 ticks resumes with 19 left, and one
    // that has ended keeps its score to be reported.
    if (transition.step == GameStep::Restart) {
        game.ticksElapsed = 0;
        game.score = 0;
    }
}

} // namespace zalindo
