// The main window's costs, measured through its own handlers on the offscreen platform: a ball
// tick with the repaint it causes, the see-through region after a change, and the deletion
// password's check.

#include "WindowBenchmarks.h"

#include "common/PaintMeter.h"
#include "game/GameWindows.h"
#include "platform/ColorBox.h"
#include "platform/ColorKeyMask.h"
#include "platform/Shape.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <QWindow>

#include <memory>
#include <stdexcept>

namespace benchsupport {

namespace {

/// Ticks whose repaints are counted before the clock runs (the counting stays out of the time).
constexpr int MeteredTicks = 200;
constexpr int ExposeAttempts = 500;

/// The game's windows in a scratch folder (no lists, no settings), the main window shown.
class ShownGame {
public:
    ShownGame() {
        QDir::setCurrent(m_dir.path());
        m_windows = zalindo::CreateGameWindows(
            {m_dir.filePath("none.conf"), {m_dir.filePath("none-shipped.conf")}});
        zalindo::ShowMainWindow(*m_windows.Form1);
        // Nothing is painted before the platform reports the window exposed.
        for (int i = 0; i < ExposeAttempts && !exposed(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!exposed())
            throw std::runtime_error("the main window was never exposed");
        settle();
        // The ball in the middle of the arena, heading down and right.
        form().shLoptica->move(300, 200);
        form().Game.MovingRight = true;
        form().Game.MovingDown = true;
        settle();
    }

    TForm1& form() { return *m_windows.Form1; }
    bool exposed() { return form().windowHandle() && form().windowHandle()->isExposed(); }

    /// Delivers what the last handler posted: above all the repaint request.
    static void settle() { QCoreApplication::sendPostedEvents(); }

    void pick(zalindo::ColorBox* box, const char* color) {
        const int row = box->findText(QString::fromLatin1(color));
        box->setCurrentIndex(row);
        Q_EMIT box->activated(row);
        settle();
        // The box has drawn its new colour; the see-through check of what it drew follows.
        settle();
    }

private:
    QTemporaryDir m_dir;
    zalindo::GameWindows m_windows;
};

/// Runs `tick` MeteredTicks times with a paint meter on the window and puts the average
/// repainted area and painted pixels per tick into the benchmark's counters.
template <typename Tick> void MeterTicks(benchmark::State& state, ShownGame& game, Tick tick) {
    auto meter = std::make_unique<PaintMeter>(&game.form());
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
    state.counters["window_px"] = game.form().width() * game.form().height();
}

void WidgetTick(benchmark::State& state, const char* arenaColor, const char* ballColor) {
    ShownGame game;
    if (arenaColor)
        game.pick(game.form().cbPoz, arenaColor);
    if (ballColor)
        game.pick(game.form().cbUnutra, ballColor);
    TForm1& form = game.form();
    MeterTicks(state, game, [&form] { form.Timer1Timer(); });
    for (auto _ : state) {
        form.Timer1Timer();
        ShownGame::settle();
    }
}

// The reference for a tick: a repaint of the whole window. Every widget is marked, since the
// window's own update covers only what no opaque child hides.
void FullRepaint(benchmark::State& state) {
    ShownGame game;
    TForm1& form = game.form();
    QList<QWidget*> widgets = form.findChildren<QWidget*>();
    widgets.append(&form);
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

// Hiding the options panel: the handler hides 28 controls and recomputes the see-through
// region over the panel. Showing it again is left out of the time.
void HidePanel(benchmark::State& state) {
    ShownGame game;
    TForm1& form = game.form();
    for (auto _ : state) {
        form.BitBtn7Click();
        ShownGame::settle();
        state.PauseTiming();
        form.MiniprikazClick();
        ShownGame::settle();
        state.ResumeTiming();
    }
}

// Picking fuchsia for the arena: the region is recomputed over the whole arena. Going back to
// white is left out of the time.
void PickFuchsiaArena(benchmark::State& state) {
    ShownGame game;
    TForm1& form = game.form();
    for (auto _ : state) {
        game.pick(form.cbPoz, "Fuchsia");
        state.PauseTiming();
        game.pick(form.cbPoz, "White");
        state.ResumeTiming();
    }
}

// The reference for the region: grabbing the whole window and scanning every pixel, which is
// what a region computed without knowing what changed would cost.
void FullGrabAndScan(benchmark::State& state) {
    ShownGame game;
    TForm1& form = game.form();
    for (auto _ : state) {
        const QImage image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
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
