#pragma once

#include "game/GameControl.h"
#include "game/GameState.h"
#include "platform/WindowPlacement.h"

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QMenu;

namespace zalindo {

class AnimatedCursor;
class ArenaWidget;
class ColorKeyMask;
class GameClock;
class OptionsPanel;
class WindowMover;

/// The main window: the arena with the ball at the top, the options panel at the bottom and a
/// see-through strip between them. Borderless and colour-keyed: whatever it draws in fuchsia is
/// neither shown nor hit, so the window seems to float on the desktop. It runs the game: the
/// phases, the ball and the countdown, on the clock it is given.
///
/// It knows nothing of the high-score lists or the other windows: it tells when a game is over
/// and when the player asks for the high scores or the about window.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    /// `clock` (kept, not owned) drives the ball and the countdown; by default Qt's timers do.
    explicit MainWindow(GameClock* clock = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The part of the window that shows and takes presses; the rest is see-through.
    QRegion visibleRegion() const;

    /// Centred on the screen the first time it is shown, afterwards where the player left it.
    void setVisible(bool visible) override;

Q_SIGNALS:
    /// A game ran its full time. The name is as the player typed it (UTF-8), or the default name.
    void gameOver(std::size_t difficulty, std::int32_t score, const std::string& playerName);
    void highScoresRequested();
    void aboutRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildMenu();
    void connectControls();

    // The game's control: the start and restart commands and the two clocks.
    void startCommand();
    void restartCommand();
    void countdownTick();
    void ballTick();
    /// The one place a game changes phase: the state, the clocks, both captions and the options,
    /// as the transition says.
    void switchPhase(const Transition& transition);
    void showTimeLeft();
    void pressBall();
    void chooseDifficulty(std::size_t index);
    void startMove(Qt::MouseButton button, QPoint globalPos);
    void quit();
    // The options panel shown and hidden, and repainted.
    void showOptions(bool shown);
    void toggleOptions();
    void repaintOptions();

    GameState m_game;
    /// Whether the options panel is shown; the menu's "Prikazi opcije" carries it as its mark.
    bool m_optionsShown = true;
    GameClock* m_clock = nullptr;
    ArenaWidget* m_arena = nullptr;
    OptionsPanel* m_panel = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_startAction = nullptr;
    QAction* m_showOptionsAction = nullptr;
    std::unique_ptr<ColorKeyMask> m_mask;
    WindowMover* m_mover = nullptr;
    std::unique_ptr<AnimatedCursor> m_cursor;
    WindowPlacement m_placement;
};

} // namespace zalindo
