// The main window's costs, measured on the offscreen platform through its clock and its controls
// as the player uses them: a ball tick with the repaint it causes, the see-through region after a
// change, and the deletion password's check.

#include "WindowBenchmarks.h"

#include "common/PaintMeter.h"
#include "game/GameClock.h"
#include "game/MainWindow.h"
#include "highscore/DeletePassword.h"
#include "platform/ColorKeyMask.h"
#include "support/Controls.h"
#include "support/ManualClock.h"
#include "widgets/ColorBox.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

#include <memory>
#include <stdexcept>

namespace benchsupport {

namespace {

/// Ticks whose repaints are counted before the clock runs (the counting stays out of the time).
constexpr int MeteredTicks = 200;
constexpr int ExposeAttempts = 500;
/// Ball ticks that take the ball from above the arena well into it.
constexpr int TicksIntoTheArena = 40;

/// The main window in a scratch folder (no lists, no settings), shown, on a clock the benchmark
/// ticks.
class ShownGame {
public:
    ShownGame() {
        QDir::setCurrent(m_dir.path());
        m_window = std::make_unique<zalindo::MainWindow>(&m_clock);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        // Nothing is painted before the platform reports the window exposed.
        for (int i = 0; i < ExposeAttempts && !exposed(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!exposed())
            throw std::runtime_error("the main window was never exposed");
        settle();
    }

    zalindo::MainWindow& window() { return *m_window; }
    bool exposed() { return window().windowHandle() && window().windowHandle()->isExposed(); }

    /// Starts a game and ticks the ball into the middle of the arena. The countdown is never
    /// ticked: the game goes on for as long as the benchmark runs.
    void play() {
        testsupport::Find<QAction>(&window(), "Pokreni")->trigger();
        for (int i = 0; i < TicksIntoTheArena; ++i)
            tick();
        // The panel as the game shows it is drawn, and then checked for the see-through colour
        // (a pass of the event loop later): none of that belongs to the ticks.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    void tick() { m_clock.tickBall(); }

    /// Delivers what the last handler posted: above all the repaint request.
    static void settle() { QCoreApplication::sendPostedEvents(); }

    void pick(const char* boxName, const char* color) {
        auto& box = *testsupport::Find<zalindo::ColorBox>(&window(), boxName);
        const int row = box.findText(QString::fromLatin1(color));
        box.setCurrentIndex(row);
        Q_EMIT box.activated(row);
        settle();
        // The box has drawn its new colour; the see-through check of what it drew follows.
        settle();
    }

private:
    QTemporaryDir m_dir;
    testsupport::ManualClock m_clock;
    std::unique_ptr<zalindo::MainWindow> m_window;
};

/// Runs `tick` MeteredTicks times with a paint meter on the window and puts the average
/// repainted area and painted pixels per tick into the benchmark's counters.
template <typename Tick> void MeterTicks(benchmark::State& state, ShownGame& game, Tick tick) {
    auto meter = std::make_unique<PaintMeter>(&game.window());
    qint64 unionArea = 0;
    qint64 largest = 0;
    for (int i = 0; i < MeteredTicks; ++i) {
        meter->reset();
        tick();
        ShownGame::settle();
        const qint64 area = PaintMeter::Area(meter->repainted());
        unionArea += area;
        largest = std::max(largest, area);
    }
    state.counters["repainted_px"] = static_cast<double>(unionArea) / MeteredTicks;
    state.counters["max_repainted_px"] = static_cast<double>(largest);
    state.counters["window_px"] = game.window().width() * game.window().height();
}

void WidgetTick(benchmark::State& state, const char* arenaColor, const char* ballColor) {
    ShownGame game;
    if (arenaColor)
        game.pick("cbPoz", arenaColor);
    if (ballColor)
        game.pick("cbUnutra", ballColor);
    game.play();
    MeterTicks(state, game, [&game] { game.tick(); });
    for (auto _ : state) {
        game.tick();
        ShownGame::settle();
    }
}

// The reference for a tick: a repaint of the whole window. Every widget is marked, since the
// window's own update covers only what no opaque child hides.
void FullRepaint(benchmark::State& state) {
    ShownGame game;
    game.play();
    QList<QWidget*> widgets = game.window().findChildren<QWidget*>();
    widgets.append(&game.window());
    const auto repaintAll = [&widgets] {
        for (QWidget* w : widgets)
            w->update();
    };
    MeterTicks(state, game, repaintAll);
    for (auto _ : state) {
        repaintAll();
        ShownGame::settle();
    }
}

// Hiding the options panel: the panel and its controls go, and the see-through region is
// recomputed over the panel. Showing it again is left out of the time.
void HidePanel(benchmark::State& state) {
    ShownGame game;
    auto& hide = *testsupport::Find<QPushButton>(&game.window(), "BitBtn7");
    auto& showOptions = *testsupport::Find<QAction>(&game.window(), "Miniprikaz");
    for (auto _ : state) {
        hide.click();
        ShownGame::settle();
        state.PauseTiming();
        showOptions.trigger();
        ShownGame::settle();
        state.ResumeTiming();
    }
}

// Picking fuchsia for the arena: the region is recomputed over the whole arena. Going back to
// white is left out of the time.
void PickFuchsiaArena(benchmark::State& state) {
    ShownGame game;
    for (auto _ : state) {
        game.pick("cbPoz", "Fuchsia");
        state.PauseTiming();
        game.pick("cbPoz", "White");
        state.ResumeTiming();
    }
}

// The reference for the region: grabbing the whole window and scanning every pixel, which is
// what a region computed without knowing what changed would cost.
void FullGrabAndScan(benchmark::State& state) {
    ShownGame game;
    for (auto _ : state) {
        const QImage image = game.window().grab().toImage().convertToFormat(QImage::Format_RGB32);
        benchmark::DoNotOptimize(zalindo::ColorKeyMask::opaqueRegion(image, QPoint()));
    }
}

// One check of a wrong password against the hash shipped with the game (a right one costs the
// same: the hash is computed in full either way).
void PasswordCheck(benchmark::State& state) {
    const zalindo::DeletePassword password({QString(), {QStringLiteral(ZALINDO_SHIPPED_SETTINGS)}});
    if (!password.storedHash()) {
        state.SkipWithError("the shipped settings hold no usable hash");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(password.matches(QStringLiteral("not the password")));
}

} // namespace

void RegisterWindowBenchmarks() {
    benchmark::RegisterBenchmark(WidgetTickName, WidgetTick, nullptr, nullptr)->UseRealTime();
    benchmark::RegisterBenchmark(FullRepaintName, FullRepaint)->UseRealTime();
    benchmark::RegisterBenchmark(FuchsiaArenaTickName, WidgetTick, "Fuchsia", nullptr)
        ->UseRealTime();
    benchmark::RegisterBenchmark(FuchsiaBallTickName, WidgetTick, nullptr, "Fuchsia")
        ->UseRealTime();
    benchmark::RegisterBenchmark(HidePanelName, HidePanel)->UseRealTime();
    benchmark::RegisterBenchmark(PickFuchsiaName, PickFuchsiaArena)->UseRealTime();
    benchmark::RegisterBenchmark(FullGrabName, FullGrabAndScan)->UseRealTime();
    benchmark::RegisterBenchmark(PasswordName, PasswordCheck)->UseRealTime();
}

} // namespace benchsupport
