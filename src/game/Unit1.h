#pragma once

#include "game/GameControl.h"
#include "game/GameState.h"
#include "highscore/HighScores.h"
#include "platform/WindowPlacement.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
namespace zalindo {
class AboutWindow;
class HighScoreWindow;
} // namespace zalindo

namespace zalindo {
class AnimatedCursor;
class ColorBox;
class ColorKeyMask;
class MenuRouting;
class Shape;
class WindowMover;
} // namespace zalindo

/// The main window: the arena with the ball on top, the options panel at the bottom and a
/// see-through strip between them. Borderless and colour-keyed: whatever it draws in fuchsia is
/// neither shown nor hit, so the window seems to float on the desktop.
///
/// Construction builds the layout and runs the start-up sequence (`FormCreate`); the high-score
/// and about windows are created afterwards and handed over with setDialogs().
///
/// The class is spread over three files: Unit1Layout.cpp builds the window (controls, menu,
/// wiring), Unit1.cpp holds the handlers (start-up, the game's control, the ball, the commands
/// and the options panel), and platform/MenuRouting routes the mouse and keys to the menu.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    /// The high-score and about windows, created after this one. When this window has already
    /// been activated, the high-score lists are filled now, as the first activation does.
    void setDialogs(zalindo::HighScoreWindow* form2, zalindo::AboutWindow* form3);
    /// Creates the high-score and about windows (calling setDialogs()) when they are created
    /// after this window is shown: run once by whatever needs them first, the end of the start-up
    /// or a command that opens one of them.
    std::function<void()> createDialogs;
    /// Runs createDialogs once, if set.
    void ensureDialogs();

    // The shared game state and the three high-score lists, alive for the whole run.
    zalindo::GameState Game;
    zalindo::HighScores Scores{{{"Lako", "HighScoreLako.ini"},
                                {"Srednje", "HighScoreSrednje.ini"},
                                {"Tesko", "HighScoreTesko.ini"}}};

    // Controls, named as in the layout.
    zalindo::Shape* Shape3 = nullptr;
    zalindo::Shape* Shape1 = nullptr;
    zalindo::Shape* shArena = nullptr;
    zalindo::Shape* shLoptica = nullptr;
    zalindo::Shape* shLako = nullptr;
    zalindo::Shape* ShSrednje = nullptr;
    zalindo::Shape* shTesko = nullptr;
    QLabel* lblTezina = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* lblPoeni = nullptr;
    QLabel* Label8 = nullptr;
    zalindo::Shape* Shape2 = nullptr;
    QLabel* lblVreme = nullptr;
    QPushButton* BitBtn1 = nullptr;
    zalindo::ColorBox* cbPoz = nullptr;
    zalindo::ColorBox* cbOkvirLoptice = nullptr;
    zalindo::ColorBox* cbUnutra = nullptr;
    QLineEdit* edIme = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    zalindo::ColorBox* cbOkvirArene = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn7 = nullptr;

    QTimer* Timer1 = nullptr; ///< ball motion, 10 ms
    QTimer* Timer2 = nullptr; ///< countdown, 1000 ms

    QMenu* PopupMenu = nullptr;
    QAction* Pokreni = nullptr;
    QAction* Restart1 = nullptr;
    QAction* HighScore1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Osvezi = nullptr;
    QAction* Miniprikaz = nullptr;
    QAction* Autor1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Izlaz1 = nullptr;

    zalindo::HighScoreWindow* Form2 = nullptr;
    zalindo::AboutWindow* Form3 = nullptr;

    /// The options panel's 28 controls: its six buttons, and the 22 others (frame, labels,
    /// colour boxes, the two blue boxes, the difficulty squares and the name edit).
    struct PanelControls {
        std::array<QWidget*, 6> buttons;
        std::array<QWidget*, 22> others;
    };
    PanelControls panel() const;
    /// All 28, buttons first: the order hiding and refreshing visit them.
    std::array<QWidget*, 28> panelControls() const;
    /// The game's phase as the start command reads it from the flags and the button's caption.
    zalindo::GamePhase phase() const;
    /// The see-through part of the window is everything outside this region.
    QRegion visibleRegion() const;

    /// Centred on the screen the first time it is shown, afterwards where the player left it.
    void setVisible(bool visible) override;

    // Handlers (Unit1.cpp), as the layout names them.
    // Start-up.
    void FormCreate();
    void FormActivate();
    // The control of a game: the start and restart commands and the countdown.
    void BitBtn1Click();
    void BitBtn6Click();
    void Timer2Timer();
    // The ball and the difficulty.
    void Timer1Timer();
    void shLopticaMouseDown();
    void MenjajTezinu(zalindo::Shape* square);
    // Moving the window; the high-score, about and exit commands.
    void Shape3MouseDown();
    void shArenaMouseDown();
    void BitBtn2Click();
    void BitBtn4Click();
    void BitBtn5Click();
    // The options panel.
    void cbOkvirLopticeChange();
    void cbUnutraChange();
    void cbPozChange();
    void cbOkvirAreneChange();
    void edImeChange();
    void edImeExit();
    void BitBtn7Click();
    void MiniprikazClick();
    void OsveziClick();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Building the window (Unit1Layout.cpp).
    void buildLayout();
    void buildMenu();
    void connectHandlers();

    // Helpers of the handlers (Unit1.cpp).
    /// The one place a game changes phase: the flags, both timers, both captions and the
    /// options, as the transition says.
    void switchPhase(const zalindo::Transition& transition);
    void setOptionsEnabled(bool enabled);
    /// Moves the window for the latest press on `pressed`, with the button that went down.
    void startWindowMove(const zalindo::Shape* pressed);
    void setDisplay(QLabel* label, const QString& text);
    void refreshMask(const QRect& area);
    bool ballAreaKeyed() const;

    std::unique_ptr<zalindo::ColorKeyMask> m_mask;
    zalindo::WindowMover* m_mover = nullptr;
    zalindo::MenuRouting* m_menuRouting = nullptr;
    std::unique_ptr<zalindo::AnimatedCursor> m_cursor;
    zalindo::WindowPlacement m_placement;
    bool m_activatedOnce = false;
};
