// The families of element handlers that a process has switched on. The set starts with kBasic and
// only grows; it is shared by every import of the process.
#pragma once

#include <atomic>
#include <cstdint>

namespace brevane::docs::ooxml::importer::doc {

enum class ImportFeature : int32_t {
  kBasic = 0,  // Ordinary elements; always on.
  kObject = 1,
  kRevision = 2,
  kDiagram = 3,
  kInk = 4,
  kChart = 5,
  kSdt = 6,
  kMath = 7,
};

class ImportFeatureManager {
 public:
  static ImportFeatureManager& Instance();

  // Any thread may insert and ask at any time.
  void Insert(ImportFeature feature) { bits_.fetch_or(Bit(feature), std::memory_order_relaxed); }
  bool Contains(ImportFeature feature) const {
    return (bits_.load(std::memory_order_relaxed) & Bit(feature)) != 0;
  }

 private:
  static constexpr uint32_t Bit(ImportFeature feature) {
    return uint32_t{1} << static_cast<uint32_t>(feature);
  }

  std::atomic<uint32_t> bits_{Bit(ImportFeature::kBasic)};
};

inline ImportFeatureManager& ImportFeatureManager::Instance() {
  static constinit ImportFeatureManager manager;
  return manager;
}

}  // namespace brevane::docs::ooxml::importer::doc
