#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace benchsupport {

// Names under which the core benchmarks report (a sort's name gets "/<entries>" appended).
inline constexpr const char* StepBallName = "Ball/StepBall";
inline constexpr const char* SortTableName = "Sort/SortTable";
inline constexpr const char* LiteralSortName = "Sort/LiteralRule";
inline constexpr const char* LoadTablesName = "Lists/LoadTables_3x10000";
inline constexpr const char* ReadListsName = "Lists/ReadBytes_3x10000";

/// Lines in each of the three long list files.
inline constexpr std::size_t LongListEntries = 10'000;

/// Registers the core benchmarks, the two sorts once for each list length in `sortSizes`.
void RegisterCoreBenchmarks(const std::vector<std::int64_t>& sortSizes);

} // namespace benchsupport
