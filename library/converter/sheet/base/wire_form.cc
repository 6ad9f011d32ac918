#include "converter/sheet/base/wire_form.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "collab/core/sheet/mutation/pb/cell_mutation_data.pb.h"

namespace brevane::docs::converter::sheet {
namespace {

using core::sheet::mutation::pb::CellDelta;
using core::sheet::mutation::pb::CellDeltaAtPosition;
using model::CTCellFormulaResult;
using model::CTCellFormulaZuds;

// The messages whose fields the check knows, each a table of what its fields hold.
enum ShapeId : uint8_t { kWrappedNumber, kDelta, kResult, kPosition, kFormula, kShapeCount };

// The field numbers that the tables name lie below this.
constexpr int kFieldLimit = 21;
// What a field holds: nothing that the check knows, a varint, or a message of the shape
// `holds - kMessage`.
constexpr uint8_t kNotKnown = 0;
constexpr uint8_t kVarint = 1;
constexpr uint8_t kMessage = 2;

using Shape = std::array<uint8_t, kFieldLimit>;

constexpr Shape MakeShape(std::initializer_list<int> varints,
                          std::initializer_list<std::pair<int, ShapeId>> messages) {
  Shape shape{};
  shape.fill(kNotKnown);
  for (const int field : varints) shape[field] = kVarint;
  for (const auto& [field, inner] : messages) shape[field] = kMessage + inner;
  return shape;
}

// In the order of ShapeId. Texts, lists of numbers (packed) and other messages are left out.
constexpr std::array<Shape, kShapeCount> kShapes = {
    // Int32Value and BoolValue.
    MakeShape({1}, {}),
    MakeShape({CellDelta::kTypeFieldNumber, CellDelta::kValueIdIFieldNumber,
               CellDelta::kXfIdIFieldNumber, CellDelta::kAuthorIFieldNumber,
               CellDelta::kHyperlinkIFieldNumber, CellDelta::kIgnoredErrorTypeIFieldNumber,
               CellDelta::kConditionalFormattingResultIFieldNumber,
               CellDelta::kDataValidationResultIFieldNumber, CellDelta::kExtendedTypeFieldNumber,
               CellDelta::kExtendedValueIFieldNumber, CellDelta::kDataValidationIdIFieldNumber},
              {{CellDelta::kValueIdFieldNumber, kWrappedNumber},
               {CellDelta::kXfIdFieldNumber, kWrappedNumber},
               {CellDelta::kDataValidationResultFieldNumber, kWrappedNumber},
               {CellDelta::kDataValidationIdFieldNumber, kWrappedNumber}}),
    MakeShape({CTCellFormulaResult::kTypeFieldNumber, CTCellFormulaResult::kTypeIFieldNumber,
               CTCellFormulaResult::kValueIdIFieldNumber,
               CTCellFormulaResult::kNumFormatPatternIFieldNumber,
               CTCellFormulaResult::kErrorMessageIdFieldNumber,
               CTCellFormulaResult::kErrorMessageIdIFieldNumber,
               CTCellFormulaResult::kExtendedTypeFieldNumber,
               CTCellFormulaResult::kExtendedTypeIFieldNumber},
              {{CTCellFormulaResult::kValueIdFieldNumber, kWrappedNumber},
               {CTCellFormulaResult::kErrorMessageArgIdsFieldNumber, kWrappedNumber}}),
    MakeShape(
        {CellDeltaAtPosition::kRowIndexFieldNumber, CellDeltaAtPosition::kColIndexFieldNumber},
        {{CellDeltaAtPosition::kCellDeltaFieldNumber, kDelta}}),
    MakeShape({CTCellFormulaZuds::kFormulaResultIFieldNumber,
               CTCellFormulaZuds::kFormulaCalcDataIdIFieldNumber},
              {{CTCellFormulaZuds::kFormulaResultFieldNumber, kResult},
               {CTCellFormulaZuds::kFormulaCalcDataIdFieldNumber, kWrappedNumber}}),
};

constexpr uint32_t kVarintWire = 0;
constexpr uint32_t kLengthWire = 2;
// A parse reads a varint of up to ten bytes; a size of four is far below its limit.
constexpr int kMostVarintBytes = 10;
constexpr int kMostSizeBytes = 4;

bool SkipVarint(const uint8_t*& p, const uint8_t* end) {
  for (int i = 0; i < kMostVarintBytes && p < end; ++i) {
    if (*p++ < 0x80) return true;
  }
  return false;
}

bool ReadSize(const uint8_t*& p, const uint8_t* end, size_t& size) {
  size = 0;
  for (int i = 0; i < kMostSizeBytes && p < end; ++i) {
    const uint8_t byte = *p++;
    size |= size_t{byte & 0x7fu} << (7 * i);
    if (byte < 0x80) return true;
  }
  return false;
}

// The shapes nest three deep at most, as the tables give them.
bool HasShape(const uint8_t* p, const uint8_t* end, ShapeId id) {
  const Shape& shape = kShapes[id];
  while (p < end) {
    uint32_t tag = *p++;
    if (tag >= 0x80) {
      if (p == end || *p >= 0x80) return false;
      tag = (tag & 0x7f) | (uint32_t{*p++} << 7);
    }
    const uint32_t field = tag >> 3;
    if (field >= kFieldLimit) return false;
    const uint8_t holds = shape[field];
    switch (tag & 7) {
      case kVarintWire:
        if (holds != kVarint || !SkipVarint(p, end)) return false;
        break;
      case kLengthWire: {
        size_t size = 0;
        if (holds < kMessage || !ReadSize(p, end, size) || size > static_cast<size_t>(end - p) ||
            !HasShape(p, p + size, static_cast<ShapeId>(holds - kMessage))) {
          return false;
        }
        p += size;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

bool HasWireForm(std::string_view bytes, WireForm form) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  return HasShape(data, data + bytes.size(), form == WireForm::kPosition ? kPosition : kFormula);
}

}  // namespace brevane::docs::converter::sheet
