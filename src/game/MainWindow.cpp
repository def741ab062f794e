#include "game/MainWindow.h"

#include "cursor/AnimatedCursor.h"
#include "game/ArenaWidget.h"
#include "game/GameClock.h"
#include "game/OptionsPanel.h"
#include "platform/ColorKeyMask.h"
#include "platform/MenuRouting.h"
#include "platform/WindowMover.h"
#include "widgets/ErrorBox.h"
#include "widgets/Fonts.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

namespace zalindo {

namespace {
QString Caption(GamePhase phase) {
    return QString::fromLatin1(StartCaption(phase));
}
} // namespace

MainWindow::MainWindow(GameClock* clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_game(StartingState()),
      m_clock(clock ? clock : new TimerClock(this)) {
    setObjectName(QStringLiteral("Form1"));
    // No title bar shows it, but the taskbar, the window switcher and the task list do.
    setWindowTitle(QStringLiteral("Zalindo"));
    setFixedSize(WindowWidth, WindowHeight);
    setFont(LayoutFont(11));
    // The background is painted in the key colour by paintEvent(), not through the palette,
    // which the buttons and boxes would inherit.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window itself holds the focus after the options are hidden, or while a game runs with
    // the name edit disabled (given to it from code), but neither Tab nor a click moves it there:
    // a click on the arena or the panel leaves the focus where it is.
    setFocusPolicy(Qt::NoFocus);

    m_mask = std::make_unique<ColorKeyMask>(this);
    m_mover = new WindowMover(this);
    m_arena = new ArenaWidget(this);
    m_arena->setBall(m_game.ball);
    m_panel = new OptionsPanel(this);
    m_panel->showColors(m_arena->arenaFill(), m_arena->ballOutline(), m_arena->ballFill(),
                        m_arena->arenaOutline());
    m_panel->showScore(m_game.score);
    showTimeLeft();
    m_panel->showPlayerName(m_game.playerName);
    buildMenu();
    connectControls();
    // Whatever the panel draws is checked for the key colour as it is drawn (a colour box
    // showing "Fuchsia", for one); the arena tells itself when it may matter.
    m_mask->watch(m_panel);
    for (QWidget* control : m_panel->controls())
        m_mask->watch(control);

    m_cursor = AnimatedCursor::load(QStringLiteral("Meta.ani"), this);
    if (m_cursor) {
        m_cursor->attach(m_arena);
        m_cursor->attach(m_panel->startButton());
    }
    m_panel->startButton()->setFocus();
    // At start-up the arena and the panel are solid rectangles in ordinary colours, the ball is
    // above the arena and nothing on the panel shows the key colour (and the panel's controls
    // are scanned anyway once they have painted, see above). So only the strip between them is
    // drawn and scanned before the first frame, not the whole window once more.
    m_mask->refreshAllExcept(QRegion(m_arena->geometry()) + m_panel->geometry());
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu"));
    auto item = [this](const char* name, const QString& caption, const QKeySequence& shortcut,
                       void (MainWindow::*handler)()) {
        QAction* action = m_menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        // Shortcuts work wherever the focus is in this window, also with the menu closed.
        addAction(action);
        if (handler)
            ConnectHandler(action, &QAction::triggered, this, handler);
        return action;
    };
    auto separator = [this](const char* name) {
        m_menu->addSeparator()->setObjectName(QLatin1String(name));
    };
    m_startAction = item("Pokreni", Caption(GamePhase::Ready), QKeySequence(Qt::CTRL | Qt::Key_S),
                         &MainWindow::startCommand);
    item("Restart1", QStringLiteral("Restart"), QKeySequence(Qt::CTRL | Qt::Key_R),
         &MainWindow::restartCommand);
    item("HighScore1", QStringLiteral("HighScore"), QKeySequence(Qt::CTRL | Qt::Key_F),
         &MainWindow::highScoresRequested);
    separator("N2");
    item("Osvezi", QStringLiteral("Osvezi"), QKeySequence(Qt::SHIFT | Qt::Key_R),
         &MainWindow::repaintOptions);
    m_showOptionsAction = item("Miniprikaz", QStringLiteral("Prikazi opcije"),
                               QKeySequence(Qt::CTRL | Qt::Key_D), &MainWindow::toggleOptions);
    // The mark shows m_optionsShown: set from it whenever the panel is shown or hidden (a
    // checkable action flips its own mark when chosen; showOptions() sets it back from the state).
    m_showOptionsAction->setCheckable(true);
    m_showOptionsAction->setChecked(m_optionsShown);
    item("Autor1", QStringLiteral("Autor"), QKeySequence(Qt::CTRL | Qt::Key_A),
         &MainWindow::aboutRequested);
    separator("N1");
    item("Izlaz1", QStringLiteral("Izlaz"), QKeySequence(Qt::CTRL | Qt::Key_Q), &MainWindow::quit);
}

void MainWindow::connectControls() {
    // What a command, a tick or a press does runs through RunHandler (ConnectHandler, or
    // RunHandler in a lambda where the handler takes arguments): an error ends it and shows the
    // error box. The plain connections only pass a colour, a name, an area or the focus on to
    // the arena, the game's state, the panel, the window's mask or the start button, none of
    // which raises.
    ConnectHandler(m_clock, &GameClock::ballTick, this, &MainWindow::ballTick);
    ConnectHandler(m_clock, &GameClock::countdownTick, this, &MainWindow::countdownTick);
    ConnectHandler(m_arena, &ArenaWidget::ballPressed, this, &MainWindow::pressBall);
    connect(m_arena, &ArenaWidget::arenaPressed, this,
            [this](Qt::MouseButton button, QPoint globalPos) {
                // The arena moves the window only while the ball stands still.
                if (IsStopped(m_game))
                    RunHandler([&] { startMove(button, globalPos); }, this);
            });
    connect(m_arena, &ArenaWidget::keyedAreaChanged, this,
            [this](const QRect& area) { m_mask->refresh(area.translated(m_arena->pos())); });

    ConnectHandler(m_panel, &OptionsPanel::startClicked, this, &MainWindow::startCommand);
    ConnectHandler(m_panel, &OptionsPanel::restartClicked, this, &MainWindow::restartCommand);
    ConnectHandler(m_panel, &OptionsPanel::highScoresClicked, this,
                   &MainWindow::highScoresRequested);
    ConnectHandler(m_panel, &OptionsPanel::aboutClicked, this, &MainWindow::aboutRequested);
    ConnectHandler(m_panel, &OptionsPanel::exitClicked, this, &MainWindow::quit);
    connect(m_panel, &OptionsPanel::hideClicked, this,
            [this] { RunHandler([this] { showOptions(false); }, this); });
    connect(m_panel, &OptionsPanel::backgroundPressed, this,
            [this](Qt::MouseButton button, QPoint globalPos) {
                RunHandler([&] { startMove(button, globalPos); }, this);
            });
    connect(m_panel, &OptionsPanel::difficultyChosen, this,
            [this](std::size_t index) { RunHandler([&] { chooseDifficulty(index); }, this); });
    connect(m_panel, &OptionsPanel::arenaFillChosen, m_arena, &ArenaWidget::setArenaFill);
    connect(m_panel, &OptionsPanel::arenaOutlineChosen, m_arena, &ArenaWidget::setArenaOutline);
    connect(m_panel, &OptionsPanel::ballFillChosen, m_arena, &ArenaWidget::setBallFill);
    connect(m_panel, &OptionsPanel::ballOutlineChosen, m_arena, &ArenaWidget::setBallOutline);
    connect(m_panel, &OptionsPanel::nameChanged, this,
            [this](const std::string& name) { m_game.playerName = name; });
    connect(m_panel, &OptionsPanel::nameLeft, this, [this] {
        ConfirmPlayerName(m_game);
        m_panel->showPlayerName(m_game.playerName);
    });

    // The start button, the default button, looks it wherever Enter presses it: while the focus
    // is in this window but not on another button (a focused button is pressed by Enter itself).
    QPushButton* start = m_panel->startButton();
    connect(qApp, &QApplication::focusChanged, this, [this, start](QWidget*, QWidget* now) {
        if (now && now->window() == this)
            start->setDefault(now == start || !qobject_cast<QPushButton*>(now));
    });
    // The menu opens where the right button is released, over any control; its shortcuts come
    // before the name edit's keys; Enter that no button took presses the start button.
    auto* routing = new MenuRouting(this, m_menu, start);
    routing->route();
}

// ---------------------------------------------------------------------------------------------
// The control of a game
//
//   Ready   --start-->    Running   "Zaustavi", clocks on, options off; "30" becomes "29"
//   Running --start-->    Paused    "Nastavi", clocks off
//   Paused  --start-->    Running   "Zaustavi", clocks on
//   Running --29th tick-> Over      "Nova igra", clocks off, then the result is told
//   Over    --start-->    Ready     by a click of the restart button
//   any     --restart-->  Ready     "Pokreni", clocks off, options on, ball above the arena

void MainWindow::switchPhase(const Transition& transition) {
    if (!transition.switchesPhase())
        return;
    Enter(transition, m_game);
    if (RowOf(transition.to).timersOn)
        m_clock->start();
    else
        m_clock->stop();
    m_panel->setStartCaption(Caption(transition.to));
    m_startAction->setText(Caption(transition.to));
    if (transition.options != OptionsChange::Keep)
        m_panel->setOptionsEnabled(transition.options == OptionsChange::Enable);
}

void MainWindow::showTimeLeft() {
    m_panel->showTimeLeft(m_game.phase == GamePhase::Ready ? TimeShownAtStart
                                                           : GameLengthTicks - m_game.ticksElapsed);
}

void MainWindow::startCommand() {
    const Transition next = NextTransition(m_game.phase, GameEvent::StartCommand);
    if (next.step == GameStep::ClickRestart) {
        // As if the player had clicked it, also while the panel is hidden.
        m_panel->clickRestart();
        return;
    }
    switchPhase(next);
    showTimeLeft();
}

void MainWindow::restartCommand() {
    switchPhase(NextTransition(m_game.phase, GameEvent::RestartCommand));
    // The ball goes back above the arena, out of sight, at a new left edge; it keeps its
    // directions, its size and the difficulty.
    PutBallAboveArena(m_game);
    m_arena->setBall(m_game.ball);
    m_panel->showScore(m_game.score);
    showTimeLeft();
}

void MainWindow::countdownTick() {
    const Transition next = CountdownTick(m_game);
    showTimeLeft();
    if (next.step != GameStep::End)
        return;
    switchPhase(next);
    // Both clocks are off: whatever the result brings up can't be overtaken by a tick.
    Q_EMIT gameOver(m_game.difficulty, m_game.score, m_game.playerName);
}

void MainWindow::ballTick() {
    StepBall(m_game);
    m_arena->setBall(m_game.ball);
}

void MainWindow::pressBall() {
    if (PressBall(m_game))
        m_panel->showScore(m_game.score);
}

void MainWindow::chooseDifficulty(std::size_t index) {
    if (!ChooseDifficulty(m_game, index))
        return;
    m_panel->showDifficulty(index);
    m_arena->setBall(m_game.ball);
}

// ---------------------------------------------------------------------------------------------
// Moving the window, the options panel, the exit

void MainWindow::startMove(Qt::MouseButton button, QPoint globalPos) {
    m_mover->start(globalPos, button);
}

void MainWindow::quit() {
    QCoreApplication::quit();
}

void MainWindow::showOptions(bool shown) {
    m_optionsShown = shown;
    m_panel->setVisible(shown);
    // No control is left to hold the focus: the window takes it, and keys reach the menu.
    if (QWidget* focused = focusWidget(); !shown && (focused == nullptr || !focused->isVisible()))
        setFocus(Qt::OtherFocusReason);
    m_showOptionsAction->setChecked(shown);
    m_mask->refresh(m_panel->geometry());
}

void MainWindow::toggleOptions() {
    showOptions(!m_optionsShown);
}

void MainWindow::repaintOptions() {
    if (m_panel->isVisible())
        m_panel->repaint();
}

// ---------------------------------------------------------------------------------------------
// The window

QRegion MainWindow::visibleRegion() const {
    return m_mask->region();
}

void MainWindow::setVisible(bool visible) {
    m_placement.beforeSetVisible(*this, visible);
    QWidget::setVisible(visible);
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(ColorKeyMask::KeyColor));
}

} // namespace zalindo
