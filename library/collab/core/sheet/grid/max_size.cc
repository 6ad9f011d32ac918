/*
 * Answers every size query from one process-wide flag, which picks the online limits or the
 * format's edge at the moment of the call.
 */
#include "collab/core/sheet/grid/max_size.h"

#include <atomic>

#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr int32_t kOnlineRows = 200'000;
constexpr int32_t kOnlineCols = 2'000;
constexpr int64_t kOnlineCells = 1'500'000;

// Read by every job's import and checks, written only by SetIsUsingOnlineMaxSize.
std::atomic<bool> is_using_online_max_size{true};

bool Online() { return is_using_online_max_size.load(std::memory_order_relaxed); }

}  // namespace

int32_t MaxSize::GetRowSize() { return Online() ? kOnlineRows : static_cast<int32_t>(kSheetRows); }

int32_t MaxSize::GetColSize() { return Online() ? kOnlineCols : static_cast<int32_t>(kSheetCols); }

int64_t MaxSize::GetCellSize() { return Online() ? kOnlineCells : kSheetRows * kSheetCols; }

void MaxSize::SetIsUsingOnlineMaxSize(bool online) {
  is_using_online_max_size.store(online, std::memory_order_relaxed);
}

bool MaxSize::IsUsingOnlineMaxSize() { return Online(); }

bool MaxSize::Holds(int64_t rows, int64_t cols) {
  // The product is tested last, when both factors are known to be within their limits, so
  // non-negative sizes cannot overflow it. Online, 200,000 rows by 7 columns fit, but by 8 they
  // make 1,600,000 cells and do not.
  return rows <= GetRowSize() && cols <= GetColSize() && rows * cols <= GetCellSize();
}

}  // namespace brevane::docs::core::sheet
