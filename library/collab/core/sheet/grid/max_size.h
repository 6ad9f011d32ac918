// The size that a worksheet may have: its rows, its columns, and their product. The online
// suite's sizes are in force unless SetIsUsingOnlineMaxSize(false) selects the format's own edge
// (kSheetRows by kSheetCols), which nothing in the system does.
#pragma once

#include <cstdint>

namespace brevane::docs::core::sheet {

class MaxSize {
 public:
  // 200,000 rows, 2,000 columns and 1,500,000 cells online; else 1,048,576, 16,384 and their
  // product, 17,179,869,184. A sheet may reach each limit exactly.
  static int32_t GetRowSize();
  static int32_t GetColSize();
  static int64_t GetCellSize();

  // Process-wide; true from start-up.
  static void SetIsUsingOnlineMaxSize(bool online);
  static bool IsUsingOnlineMaxSize();

  // Whether a sheet of `rows` by `cols` lies within the three limits.
  static bool Holds(int64_t rows, int64_t cols);
};

// Selects the online sizes or the format's for as long as it lives, then restores the sizes that
// were in force. Not for use while another thread reads them.
class MaxSizeScope {
 public:
  explicit MaxSizeScope(bool online) : was_online_(MaxSize::IsUsingOnlineMaxSize()) {
    MaxSize::SetIsUsingOnlineMaxSize(online);
  }
  ~MaxSizeScope() { MaxSize::SetIsUsingOnlineMaxSize(was_online_); }
  MaxSizeScope(const MaxSizeScope&) = delete;
  MaxSizeScope& operator=(const MaxSizeScope&) = delete;

 private:
  bool was_online_;
};

}  // namespace brevane::docs::core::sheet
