#include "game/Unit1.h"

#include "about/AboutWindow.h"
#include "highscore/HighScoreWindow.h"
#include "platform/AnimatedCursor.h"
#include "platform/ColorBox.h"
#include "platform/ColorKeyMask.h"
#include "platform/Colors.h"
#include "platform/ErrorBox.h"
#include "platform/Shape.h"
#include "platform/WindowMover.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

// The main window's handlers: start-up, the control of a game, the ball and the difficulty, the
// commands of the buttons and the menu, and the options panel. Unit1Layout.cpp builds the window
// and wires each event to one of these.

using zalindo::GamePhase;
using zalindo::GameStep;
using zalindo::Shape;

namespace {

QString Caption(GamePhase phase) {
    return QString::fromLatin1(zalindo::StartCaption(phase));
}

QString PlayerNameDefault() {
    return QString::fromLatin1(zalindo::DefaultPlayerName);
}

QString TimeAtStart() {
    return QString::number(zalindo::TimeShownAtStart);
}

// The caption as the player reads it. Some desktops' platform themes give every button a
// keyboard accelerator by inserting "&" into its text, and the game's state is read from the
// start button's caption; the markers must not change it ("&&" stands for a plain "&").
QString ShownCaption(const QPushButton* button) {
    const QString text = button->text();
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Start-up

void TForm1::FormCreate() {
    using namespace zalindo;
    SeedRandom(static_cast<unsigned>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    Game.MovingRight = RandomBool();
    shLoptica->move(RandomBallLeft(), shLoptica->y());
    Game.MovingDown = true;
    Game.GameActive = false;
    Game.Stopped = true;
    Game.Score = 0;
    Game.Difficulty = 1;
    Game.TicksElapsed = 0;
    // The working folder as the system's bytes: a QString would replace those of a name that is
    // not UTF-8, and the lists would then be looked for in a folder that is not there.
    std::error_code noFolder;
    Scores.load(std::filesystem::current_path(noFolder), [this](const std::string& message) {
        ShowErrorBox(QString::fromLocal8Bit(message.c_str()), this);
    });
    shLako->setPenColor(Qt::black);
    cbPoz->showColor(shArena->brushColor());
    cbOkvirLoptice->showColor(shLoptica->penColor());
    cbUnutra->showColor(shLoptica->brushColor());
    cbOkvirArene->showColor(shArena->penColor());
    const int size = BallSize(1);
    shLoptica->resize(size, size);
    shLoptica->move(shLoptica->x(), -size);
    setDisplay(lblVreme, TimeAtStart());
    Game.PlayerName = DefaultPlayerName;
    edIme->setText(PlayerNameDefault());

    m_cursor = AnimatedCursor::load(QStringLiteral("Meta.ani"), this);
    if (m_cursor) {
        m_cursor->attach(shArena);
        m_cursor->attach(shLoptica);
        m_cursor->attach(BitBtn1);
    }
    BitBtn1->setFocus();
}

// At the first activation (and from the high-score command).
void TForm1::FormActivate() {
    // The high-score window fills its labels itself when it is made.
}

// ---------------------------------------------------------------------------------------------
// The control of a game
//
//   Ready   --start-->    Running   "Zaustavi", timers on, options off; "30" becomes "29"
//   Running --start-->    Paused    "Nastavi", timers off
//   Paused  --start-->    Running   "Zaustavi", timers on
//   Running --29th tick-> Over      "Nova igra", timers off, then the result goes to the lists
//   Over    --start-->    Ready     by a click of the restart button
//   any     --restart-->  Ready     "Pokreni", timers off, options on, ball above the arena

zalindo::GamePhase TForm1::phase() const {
    return zalindo::PhaseOf(Game, ShownCaption(BitBtn1) == Caption(GamePhase::Over));
}

void TForm1::switchPhase(const zalindo::Transition& transition) {
    if (!transition.switchesPhase())
        return;
    zalindo::Enter(transition, Game);
    const zalindo::PhaseRow& row = zalindo::RowOf(transition.to);
    if (row.timersOn) {
        Timer1->start();
        Timer2->start();
    } else {
        Timer1->stop();
        Timer2->stop();
    }
    BitBtn1->setText(Caption(transition.to));
    Pokreni->setText(Caption(transition.to));
    if (transition.options != zalindo::OptionsChange::Keep)
        setOptionsEnabled(transition.options == zalindo::OptionsChange::Enable);
}

void TForm1::BitBtn1Click() {
    const zalindo::Transition next =
        zalindo::NextTransition(phase(), zalindo::GameEvent::StartCommand);
    switch (next.step) {
    case GameStep::ClickRestart:
        // As if the player had clicked it, also while the panel is hidden.
        BitBtn6->click();
        break;
    case GameStep::Start:
    case GameStep::Resume:
        switchPhase(next);
        if (lblVreme->text() == TimeAtStart())
            setDisplay(lblVreme, QString::number(zalindo::GameLengthTicks));
        break;
    default: // GameStep::Pause
        switchPhase(next);
        break;
    }
}

void TForm1::BitBtn6Click() {
    switchPhase(zalindo::NextTransition(phase(), zalindo::GameEvent::RestartCommand));
    // The ball goes back above the arena, out of sight, at a new left edge; it keeps its
    // directions, its size and the difficulty.
    const QRect before = shLoptica->geometry();
    shLoptica->move(zalindo::RandomBallLeft(), -shLoptica->width());
    if (ballAreaKeyed())
        refreshMask(before.united(shLoptica->geometry()));
    setDisplay(lblPoeni, QStringLiteral("0"));
    setDisplay(lblVreme, TimeAtStart());
}

void TForm1::Timer2Timer() {
    const zalindo::Transition next = zalindo::CountdownTick(phase(), Game);
    setDisplay(lblVreme, QString::number(zalindo::GameLengthTicks - Game.TicksElapsed));
    if (next.step != GameStep::End)
        return;
    switchPhase(next);
    ensureDialogs();
    // Both timers are off: the announcement's modal windows can't be overtaken by a tick.
    // The high-score window announces an entered result.
    Scores.record(Game.Difficulty - 1, Game.Score, Game.PlayerName);
}

void TForm1::setOptionsEnabled(bool enabled) {
    const std::array<QWidget*, 5> options{cbOkvirLoptice, cbUnutra, cbPoz, cbOkvirArene, edIme};
    if (!enabled) {
        // A disabled control can't keep the focus: it goes to the window itself, and the name
        // edit's leave handler runs before the start goes on.
        QWidget* focused = focusWidget();
        if (focused && std::find(options.begin(), options.end(), focused) != options.end()) {
            setFocus(Qt::OtherFocusReason);
            // The focus-out event runs it already, but only while the window is active; running
            // it again changes nothing.
            if (focused == edIme)
                edImeExit();
        }
        for (QWidget* w : options)
            w->setEnabled(false);
        return;
    }
    // Enabling goes the other way round: the name edit first.
    edIme->setEnabled(true);
    for (zalindo::ColorBox* box : {cbOkvirLoptice, cbUnutra, cbPoz, cbOkvirArene})
        box->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// The ball and the difficulty

bool TForm1::ballAreaKeyed() const {
    // The ball only ever lies over the arena, so unless one of their colours is the key colour,
    // its motion can't change what is see-through.
    for (const QColor& c : {shArena->penColor(), shArena->brushColor(), shLoptica->penColor(),
                            shLoptica->brushColor()})
        if (c.rgb() == zalindo::ColorKeyMask::KeyColor)
            return true;
    return false;
}

void TForm1::Timer1Timer() {
    zalindo::BallBox ball{shLoptica->x(), shLoptica->y(), shLoptica->width()};
    const QRect before = shLoptica->geometry();
    zalindo::StepBall(ball, Game.MovingRight, Game.MovingDown);
    // Moving a child widget repaints just the square it left and the one it now covers. Asking
    // the arena for the one rectangle around both as well makes that a single rectangle to
    // paint: the arena and the ball then fill and draw through a plain rectangular clip, much
    // cheaper than the outline of two overlapping squares, for the same pixels but two corners.
    shLoptica->move(ball.left, ball.top);
    const QRect swept = before.united(shLoptica->geometry());
    if (shLoptica->geometry() != before)
        shArena->update(swept.translated(-shArena->pos()));
    if (ballAreaKeyed())
        refreshMask(swept);
}

void TForm1::shLopticaMouseDown() {
    if (Game.Stopped)
        return;
    ++Game.Score;
    setDisplay(lblPoeni, QString::number(Game.Score));
}

void TForm1::MenjajTezinu(Shape* square) {
    if (Game.GameActive)
        return;
    const std::array<Shape*, 3> squares{shLako, ShSrednje, shTesko};
    if (Game.Difficulty >= 1 && Game.Difficulty <= 3)
        squares[static_cast<std::size_t>(Game.Difficulty - 1)]->setPenColor(
            zalindo::colors::Silver);
    square->setPenColor(Qt::black);
    square->setPenWidth(2);
    Game.Difficulty = square->tag;
    setDisplay(lblTezina, QString::fromLatin1(zalindo::DifficultyCaption(square->tag)));
    const QRect before = shLoptica->geometry();
    const int size = zalindo::BallSize(Game.Difficulty);
    shLoptica->setGeometry(shLoptica->x(), -size, size, size);
    if (ballAreaKeyed())
        refreshMask(before.united(shLoptica->geometry()));
}

// ---------------------------------------------------------------------------------------------
// Moving the window, the commands

void TForm1::startWindowMove(const Shape* pressed) {
    m_mover->start(pressed->lastPressGlobalPos(), pressed->lastPressedButton());
}

void TForm1::Shape3MouseDown() {
    startWindowMove(Shape3);
}

void TForm1::shArenaMouseDown() {
    if (Game.Stopped)
        startWindowMove(shArena);
}

void TForm1::BitBtn5Click() {
    QCoreApplication::quit();
}

void TForm1::BitBtn2Click() {
    ensureDialogs();
    if (Form2)
        Form2->showLists();
}

void TForm1::BitBtn4Click() {
    ensureDialogs();
    if (Form3)
        Form3->exec();
}

// ---------------------------------------------------------------------------------------------
// The options panel

void TForm1::cbOkvirLopticeChange() {
    shLoptica->setPenColor(cbOkvirLoptice->selectedColor());
    refreshMask(shLoptica->geometry());
}

void TForm1::cbUnutraChange() {
    shLoptica->setBrushColor(cbUnutra->selectedColor());
    refreshMask(shLoptica->geometry());
}

void TForm1::cbPozChange() {
    shArena->setBrushColor(cbPoz->selectedColor());
    refreshMask(shArena->geometry());
}

void TForm1::cbOkvirAreneChange() {
    shArena->setPenColor(cbOkvirArene->selectedColor());
    refreshMask(shArena->geometry());
}

void TForm1::edImeChange() {
    Game.PlayerName = edIme->text().toStdString();
}

void TForm1::edImeExit() {
    if (edIme->text().isEmpty())
        edIme->setText(PlayerNameDefault());
    Game.PlayerName = edIme->text().toStdString();
}

void TForm1::BitBtn7Click() {
    for (QWidget* w : panelControls())
        w->setVisible(false);
    // No control is left to hold the focus: the window takes it, and keys reach the menu.
    if (QWidget* focused = focusWidget(); focused == nullptr || !focused->isVisible())
        setFocus(Qt::OtherFocusReason);
    Miniprikaz->setChecked(false);
    refreshMask(Shape3->geometry());
}

void TForm1::MiniprikazClick() {
    if (Miniprikaz->isChecked()) {
        BitBtn7->click();
        return;
    }
    // The buttons come back last; the order changes nothing that can be seen.
    const PanelControls controls = panel();
    for (QWidget* w : controls.others)
        w->setVisible(true);
    for (QWidget* w : controls.buttons)
        w->setVisible(true);
    Miniprikaz->setChecked(true);
    refreshMask(Shape3->geometry());
}

void TForm1::OsveziClick() {
    for (QWidget* w : panelControls())
        if (w->isVisible())
            w->repaint();
}

// ---------------------------------------------------------------------------------------------
// Displays and the see-through region

void TForm1::setDisplay(QLabel* label, const QString& text) {
    // Labels size themselves to their text and keep their left edge.
    label->setText(text);
    label->adjustSize();
}

void TForm1::refreshMask(const QRect& area) {
    m_mask->refresh(area);
}

QRegion TForm1::visibleRegion() const {
    return m_mask->region();
}
