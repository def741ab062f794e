// The game's control as one table: each event in each phase, the step it takes and what it leaves
// behind (flags, counters, caption, timers, options), with no window.

#include "game/GameControl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zalindo::GameEvent;
using zalindo::GamePhase;
using zalindo::GameStep;
using zalindo::OptionsChange;

// One row of the table. The fields up to ticksBefore are the input and the rest is what must hold
// after the step. Rows are filled by position, so a field added or moved here must be added or
// moved in every row below.
struct ControlCase {
    const char* name;
    GamePhase from;
    GameEvent event;
    // NextTransition never receives this count. In the rows of the two commands it shows whether
    // the step keeps it (10 stays 10 on a pause) or clears it (12 becomes 0 on a restart).
    int ticksBefore;
    // Expected:
    GameStep step;
    // Checked twice: against the transition's own target and against the phase the game holds
    // after Enter.
    GamePhase to;
    OptionsChange options;
    bool gameActive, stopped;
    int ticksAfter, scoreAfter;
    const char* caption; // of the phase the game is in afterwards
    bool timersOn;
};

// A game in `phase` with a score of 7.
zalindo::GameState GameIn(GamePhase phase, int ticks) {
    zalindo::GameState game;
    game.phase = phase;
    game.ticksElapsed = ticks;
    // Not zero, so that a restart, which must leave 0, differs from a step that leaves the score
    // alone.
    game.score = 7;
    return game;
}

// Empty, since a row needs no set-up. The instances run under the suite name Table/Control, apart
// from the plain Control test at the end.
class Control : public ::testing::TestWithParam<ControlCase> {};

TEST_P(Control, StepsAndLeavesTheRowOfItsPhase) {
    const ControlCase& c = GetParam();
    zalindo::GameState game = GameIn(c.from, c.ticksBefore);

    // A tick has its own function because its outcome depends on the count as well as the phase:
    // in Running, 27 ticks before it give CountDown, 28 give End.
    const zalindo::Transition t = c.event == GameEvent::CountdownTick
                                      ? zalindo::CountdownTick(game)
                                      : zalindo::NextTransition(c.from, c.event);
    // The transition only tells the step until it is entered, so the phase, counters and caption
    // are read after this call.
    zalindo::Enter(t, game);
    const GamePhase now = game.phase;

    EXPECT_EQ(t.step, c.step);
    EXPECT_EQ(t.to, c.to);
    EXPECT_EQ(now, c.to);
    EXPECT_EQ(t.options, c.options);
    EXPECT_EQ(zalindo::IsGameActive(game), c.gameActive);
    EXPECT_EQ(zalindo::IsStopped(game), c.stopped);
    EXPECT_EQ(game.ticksElapsed, c.ticksAfter);
    EXPECT_EQ(game.score, c.scoreAfter);
    // As a std::string the caption is compared by its characters and not by the address of a
    // literal.
    EXPECT_EQ(std::string(zalindo::StartCaption(now)), c.caption);
    EXPECT_EQ(zalindo::RowOf(now).timersOn, c.timersOn);
}

// Short names that keep a row on one line and its columns aligned.
constexpr auto Start = GameEvent::StartCommand;
constexpr auto Restart = GameEvent::RestartCommand;
constexpr auto Tick = GameEvent::CountdownTick;
constexpr auto Ready = GamePhase::Ready;
constexpr auto Running = GamePhase::Running;
constexpr auto Paused = GamePhase::Paused;
constexpr auto Over = GamePhase::Over;
constexpr auto Keep = OptionsChange::Keep;
constexpr auto Disable = OptionsChange::Disable;
constexpr auto Enable = OptionsChange::Enable;

// The third start row and the first differ in phase only, yet give Resume and Start. For the
// ticks, 28 before means the 29th ends the game, while 29 before, already in Over, gives 30 and no
// second End. The lambda turns the row's name into the test's name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Control,
    ::testing::Values(
        // clang-format off
        //          name                  from     event    ticks  step                    to       options  active stopped ticks score caption      timers
        ControlCase{"StartInReady",       Ready,   Start,   0,     GameStep::Start,        Running, Disable, true,  false,  0,    7,    "Zaustavi",  true},
        ControlCase{"PauseWhileRunning",  Running, Start,   10,    GameStep::Pause,        Paused,  Keep,    true,  true,   10,   7,    "Nastavi",   false},
        ControlCase{"ResumeWhenPaused",   Paused,  Start,   10,    GameStep::Resume,       Running, Disable, true,  false,  10,   7,    "Zaustavi",  true},
        ControlCase{"StartWhenOver",      Over,    Start,   29,    GameStep::ClickRestart, Over,    Keep,    false, true,   29,   7,    "Nova igra", false},
        ControlCase{"RestartInReady",     Ready,   Restart, 0,     GameStep::Restart,      Ready,   Enable,  false, true,   0,    0,    "Pokreni",   false},
        ControlCase{"RestartWhileRunning",Running, Restart, 12,    GameStep::Restart,      Ready,   Enable,  false, true,   0,    0,    "Pokreni",   false},
        ControlCase{"RestartWhenPaused",  Paused,  Restart, 12,    GameStep::Restart,      Ready,   Enable,  false, true,   0,    0,    "Pokreni",   false},
        ControlCase{"RestartWhenOver",    Over,    Restart, 29,    GameStep::Restart,      Ready,   Enable,  false, true,   0,    0,    "Pokreni",   false},
        ControlCase{"FirstTick",          Running, Tick,    0,     GameStep::CountDown,    Running, Keep,    true,  false,  1,    7,    "Zaustavi",  true},
        ControlCase{"NextToLastTick",     Running, Tick,    27,    GameStep::CountDown,    Running, Keep,    true,  false,  28,   7,    "Zaustavi",  true},
        ControlCase{"LastTickEnds",       Running, Tick,    28,    GameStep::End,          Over,    Keep,    false, true,   29,   7,    "Nova igra", false},
        // A tick delivered outside a running game still counts (the window drops none it gets).
        ControlCase{"TickWhenPaused",     Paused,  Tick,    5,     GameStep::CountDown,    Paused,  Keep,    true,  true,   6,    7,    "Nastavi",   false},
        ControlCase{"TickPastTheEnd",     Over,    Tick,    29,    GameStep::CountDown,    Over,    Keep,    false, true,   30,   7,    "Nova igra", false} // clang-format on
        ),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Control, AWholeGameEndsOnItsTwentyNinthTickPausesNotCounted) {
    zalindo::GameState game = GameIn(Ready, 0);
    // A reference, so the loop and each NextTransition call below see the phase that the last
    // Enter left.
    const GamePhase& phase = game.phase;
    auto apply = [&](const zalindo::Transition& t) {
        zalindo::Enter(t, game);
        return t.step;
    };
    apply(zalindo::NextTransition(phase, Start));
    int ends = 0;
    // The game stops the loop after tick 29. The limit of 40 only keeps the loop finite should no
    // End come.
    for (int tick = 1; tick <= 40 && phase != Over; ++tick) {
        if (tick == 10) { // a pause and a resume between two ticks
            // Nine ticks have counted here. The same event gives Pause and then Resume because the
            // phase is read again between the calls.
            EXPECT_EQ(apply(zalindo::NextTransition(phase, Start)), GameStep::Pause);
            EXPECT_EQ(apply(zalindo::NextTransition(phase, Start)), GameStep::Resume);
        }
        if (apply(zalindo::CountdownTick(game)) == GameStep::End)
            ++ends;
    }
    // Exactly one tick may report End, and the count then equals the game's length.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(phase, Over);
    EXPECT_EQ(game.ticksElapsed, zalindo::GameLengthTicks);
}

} // namespace
