// The benchmarks of the plain C++ core: the ball's step, the lists' sort against the literal
// rule, and loading three long list files. Shared by the benchmark program and the regression
// guard, so both measure the same thing under the same names.

#include "common/CoreBenchmarks.h"
#include "common/RandomScoreList.h"
#include "game/GameState.h"
#include "highscore/ScoreTable.h"
#include "support/LiteralSort.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace benchsupport {

namespace {

void StepBallOnce(benchmark::State& state) {
    zalindo::BallBox ball{100, 100, 45};
    bool right = true;
    bool down = true;
    for (auto _ : state) {
        zalindo::StepBall(ball, right, down);
        benchmark::DoNotOptimize(ball);
    }
}

// A sort of a short list takes well under a microsecond, less than the cost of pausing the
// clock to restore the list. So every iteration sorts a batch of fresh copies prepared while
// the clock is stopped, about 10,000 entries in all; the time is then per list.
template <void (*Sort)(zalindo::ScoreList&)> void SortLists(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const zalindo::ScoreList original = RandomScoreList(entries);
    const std::size_t batch = std::max<std::size_t>(1, 10'000 / entries);
    std::vector<zalindo::ScoreList> copies;
    for (auto _ : state) {
        state.PauseTiming();
        copies.assign(batch, original);
        state.ResumeTiming();
        for (zalindo::ScoreList& list : copies)
            Sort(list);
        benchmark::ClobberMemory();
    }
    state.counters["lists"] = static_cast<double>(batch);
}

void GameSort(zalindo::ScoreList& list) {
    zalindo::SortTable(list);
}

// The game's three list files.
const std::vector<std::filesystem::path> ListFileNames = {
    "HighScoreLako.ini", "HighScoreSrednje.ini", "HighScoreTesko.ini"};

// Three 10,000-line list files in a scratch folder, removed at exit.
struct ListFiles {
    std::filesystem::path dir;
    ListFiles() {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && dir.empty(); ++attempt) {
            const std::filesystem::path candidate = std::filesystem::temp_directory_path() /
                                                    ("zalindo-bench-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate))
                dir = candidate;
        }
        if (dir.empty())
            throw std::runtime_error("cannot make a scratch folder");
        unsigned seed = 1;
        for (const std::filesystem::path& file : ListFileNames) {
            std::ofstream out(dir / file, std::ios::binary);
            out << zalindo::SerializeTable(RandomScoreList(LongListEntries, seed++));
        }
    }
    ~ListFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

const ListFiles& Files() {
    static const ListFiles files;
    return files;
}

void LoadThreeLongLists(benchmark::State& state) {
    const std::filesystem::path dir = Files().dir;
    for (auto _ : state) {
        zalindo::HighScoreTables tables;
        zalindo::LoadTables(tables, dir, ListFileNames, [](const std::string&) {});
        benchmark::DoNotOptimize(tables);
    }
}

// The reference: only reading the same three files' bytes.
void ReadThreeLongLists(benchmark::State& state) {
    const std::filesystem::path dir = Files().dir;
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::filesystem::path& file : ListFileNames) {
            std::ifstream in(dir / file, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            total += bytes.size();
        }
        benchmark::DoNotOptimize(total);
    }
}

} // namespace

void RegisterCoreBenchmarks(const std::vector<std::int64_t>& sortSizes) {
    benchmark::RegisterBenchmark(StepBallName, StepBallOnce);
    for (const std::int64_t n : sortSizes) {
        benchmark::RegisterBenchmark(SortTableName, SortLists<GameSort>)->Arg(n)->UseRealTime();
        benchmark::RegisterBenchmark(LiteralSortName, SortLists<testsupport::LiteralSort>)
            ->Arg(n)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark(LoadTablesName, LoadThreeLongLists)->UseRealTime();
    benchmark::RegisterBenchmark(ReadListsName, ReadThreeLongLists)->UseRealTime();
}

} // namespace benchsupport
