#include "collab/ooxml/io/spreadsheet/importer/cache/cell_rows.h"

#include <google/protobuf/io/coded_stream.h>

#include <algorithm>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/grid/find_location.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

using google::protobuf::io::CodedOutputStream;

constexpr Logger kLog{"CellRows"};

// Large enough that a chunk holds some thousands of rows, small enough that the room left at the
// end of one is of no account.
constexpr size_t kChunkBytes = size_t{1} << 20;

bool HasContent(const model::CTCell& cell) { return cell.has_v() || cell.has_f() || cell.has_is(); }
bool HasContent(const CellFields& cell) { return cell.v || cell.f || cell.is; }

// Where a last cell lies, by its reference.
void SetLast(std::string_view reference, RowCellSummary::Last& last, core::sheet::Location& at) {
  const std::optional<core::sheet::Location> location = core::sheet::FindLocation(reference);
  if (location) {
    last = RowCellSummary::Last::kAt;
    at = *location;
  } else {
    last = RowCellSummary::Last::kUnknown;
  }
}

// The letters of the column of a cell reference, after a "$"; empty where it has none.
std::string_view ColumnLetters(std::string_view reference) {
  const size_t start = reference.starts_with('$') ? 1 : 0;
  size_t end = start;
  while (end < reference.size() && ((reference[end] >= 'A' && reference[end] <= 'Z') ||
                                    (reference[end] >= 'a' && reference[end] <= 'z'))) {
    ++end;
  }
  return reference.substr(start, end - start);
}

// Whether the column letters `a` name a column before those of `b`.
bool ColumnBefore(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = static_cast<char>(a[i] & ~0x20);
    const char y = static_cast<char>(b[i] & ~0x20);
    if (x != y) return x < y;
  }
  return false;
}

// The store's own encoding of a row: the number of cells, then for each its fields present as
// bits, then those fields in the order of the bits, a text or message as its length and bytes.
// The formula and the inline string are their messages' bytes, or only their texts where they hold
// nothing else, as nearly all do.
enum FieldBit : uint32_t {
  kR = 1 << 0,
  kS = 1 << 1,
  kT = 1 << 2,
  kCm = 1 << 3,
  kVm = 1 << 4,
  kPh = 1 << 5,
  kPhTrue = 1 << 6,
  kV = 1 << 7,
  kF = 1 << 8,
  kIs = 1 << 9,
  kFText = 1 << 10,
  kIsText = 1 << 11,
};

// Whether `message`, whose text lies in its field 1, holds that text alone: any other field, a
// wrapper set to its default included, or an unknown field would lengthen its encoding beyond
// that of the text.
bool HoldsTextAlone(const google::protobuf::MessageLite& message, bool has_text,
                    std::string_view text) {
  static_assert(model::CTCellFormula::kCharacterDataFieldNumber == 1);
  static_assert(model::CTRst::kTFieldNumber == 1);
  if (!has_text) return false;
  // One byte of tag each for the text's field and its wrapper's value.
  const size_t wrapper =
      text.empty() ? 0 : 1 + CodedOutputStream::VarintSize64(text.size()) + text.size();
  return message.ByteSizeLong() == 1 + CodedOutputStream::VarintSize64(wrapper) + wrapper;
}

// Whether the encoding holds all that `cell` says.
bool IsCompact(const model::CTCell& cell) {
  return !cell.has_ext_lst() && !cell.f_i() && !cell.v_i() && !cell.is_i() && !cell.ext_lst_i() &&
         !cell.r_i() && !cell.s_i() && !cell.t_i() && !cell.cm_i() && !cell.vm_i() &&
         !cell.ph_i() && cell.GetReflection()->GetUnknownFields(cell).empty();
}

void PutVarint(std::string& out, uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

void PutText(std::string& out, std::string_view text) {
  PutVarint(out, text.size());
  out.append(text);
}

void PutMessage(std::string& out, const google::protobuf::MessageLite& message) {
  PutVarint(out, message.ByteSizeLong());
  message.AppendToString(&out);
}

void Encode(const CellFields& cell, std::string& out) {
  const bool formula_text = cell.f && HoldsTextAlone(*cell.f, cell.f->has_character_data(),
                                                     cell.f->character_data().value());
  const bool inline_text =
      cell.is && HoldsTextAlone(*cell.is, cell.is->has_t(), cell.is->t().value());
  const uint32_t bits =
      (formula_text ? kFText : 0) | (inline_text ? kIsText : 0) | (cell.has_r ? kR : 0) |
      (cell.s ? kS : 0) | (cell.t != model::STCellType_PBDEFAULT ? kT : 0) | (cell.cm ? kCm : 0) |
      (cell.vm ? kVm : 0) | (cell.ph ? kPh : 0) | (cell.ph.value_or(false) ? kPhTrue : 0) |
      (cell.v ? kV : 0) | (cell.f ? kF : 0) | (cell.is ? kIs : 0);
  PutVarint(out, bits);
  if (bits & kR) PutText(out, cell.r);
  if (bits & kS) PutVarint(out, static_cast<uint32_t>(*cell.s));
  if (bits & kT) PutVarint(out, static_cast<uint32_t>(cell.t));
  if (bits & kCm) PutVarint(out, static_cast<uint32_t>(*cell.cm));
  if (bits & kVm) PutVarint(out, static_cast<uint32_t>(*cell.vm));
  if (bits & kV) PutText(out, *cell.v);
  if (bits & kF) {
    formula_text ? PutText(out, cell.f->character_data().value()) : PutMessage(out, *cell.f);
  }
  if (bits & kIs) inline_text ? PutText(out, cell.is->t().value()) : PutMessage(out, *cell.is);
}

// Reads what Encode wrote; the bytes are the store's own, so they are not checked.
class Decoder {
 public:
  explicit Decoder(std::string_view bytes) : bytes_(bytes) {}

  uint64_t Varint() {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = static_cast<uint8_t>(bytes_[at_++]);
      value |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if (byte < 0x80) return value;
    }
  }
  int32_t Number() { return static_cast<int32_t>(static_cast<uint32_t>(Varint())); }
  std::string_view Text() {
    const size_t size = Varint();
    const std::string_view text = bytes_.substr(at_, size);
    at_ += size;
    return text;
  }

  // The next cell, its formula and inline string read into the messages that `formula` and
  // `inline_string` give when it has them.
  template <typename Formula, typename InlineString>
  CellFields Cell(Formula&& formula, InlineString&& inline_string) {
    CellFields cell;
    const auto bits = static_cast<uint32_t>(Varint());
    if (bits & kR) {
      cell.r = Text();
      cell.has_r = true;
    }
    if (bits & kS) cell.s = Number();
    if (bits & kT) cell.t = static_cast<model::STCellType>(Number());
    if (bits & kCm) cell.cm = Number();
    if (bits & kVm) cell.vm = Number();
    if (bits & kPh) cell.ph = (bits & kPhTrue) != 0;
    if (bits & kV) cell.v = Text();
    if (bits & kF) {
      cell.f = bits & kFText ? ReadText(formula(), &model::CTCellFormula::mutable_character_data)
                             : Read(formula());
    }
    if (bits & kIs) {
      cell.is = bits & kIsText ? ReadText(inline_string(), &model::CTRst::mutable_t)
                               : Read(inline_string());
    }
    return cell;
  }

 private:
  template <typename Message>
  const Message* Read(Message& message) {
    const std::string_view bytes = Text();
    if (!message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
      kLog.E("a formula or inline string kept could not be read back");
      message.Clear();
    }
    return &message;
  }

  // A message that holds only the text in `field`.
  template <typename Message>
  const Message* ReadText(Message& message, google::protobuf::StringValue* (Message::*field)()) {
    message.Clear();
    (message.*field)()->set_value(std::string(Text()));
    return &message;
  }

  std::string_view bytes_;
  size_t at_ = 0;
};

}  // namespace

CellFields CellFields::Of(const model::CTCell& cell) {
  CellFields fields{.r = cell.r().value(), .has_r = cell.has_r(), .t = cell.t()};
  if (cell.has_s()) fields.s = cell.s().value();
  if (cell.has_cm()) fields.cm = cell.cm().value();
  if (cell.has_vm()) fields.vm = cell.vm().value();
  if (cell.has_ph()) fields.ph = cell.ph().value();
  if (cell.has_v()) fields.v = cell.v().value();
  if (cell.has_f()) fields.f = &cell.f();
  if (cell.has_is()) fields.is = &cell.is();
  return fields;
}

void CellFields::Fill(model::CTCell& cell) const {
  if (has_r) cell.mutable_r()->set_value(std::string(r));
  if (s) cell.mutable_s()->set_value(*s);
  cell.set_t(t);
  if (cm) cell.mutable_cm()->set_value(*cm);
  if (vm) cell.mutable_vm()->set_value(*vm);
  if (ph) cell.mutable_ph()->set_value(*ph);
  if (v) cell.mutable_v()->set_value(std::string(*v));
  if (f) *cell.mutable_f() = *f;
  if (is) *cell.mutable_is() = *is;
}

RowCellSummary SummarizeCells(const google::protobuf::RepeatedPtrField<model::CTCell>& cells) {
  RowCellSummary summary;
  FarthestCells farthest;
  for (const model::CTCell& cell : cells) {
    const bool content = HasContent(cell);
    summary.content += content ? 1 : 0;
    if (content || cell.has_s()) farthest.Add(cell.r().value(), content);
  }
  farthest.Summarize(summary);
  return summary;
}

void FarthestCells::Farthest::Add(std::string_view cell) {
  if (last == RowCellSummary::Last::kUnknown) return;
  const std::string_view letters = ColumnLetters(cell);
  if (letters.empty()) {
    last = RowCellSummary::Last::kUnknown;
    return;
  }
  // Of two cells in one column the later counts, as it does in a row listed in order.
  if (last == RowCellSummary::Last::kAt && ColumnBefore(letters, ColumnLetters(reference))) return;
  reference.assign(cell);
  last = RowCellSummary::Last::kAt;
}

void FarthestCells::Add(std::string_view reference, bool content) {
  used_.Add(reference);
  if (content) content_.Add(reference);
  const size_t digits = reference.find_first_of("0123456789$", 1);
  const std::string_view row =
      digits == std::string_view::npos ? std::string_view() : reference.substr(digits);
  if (!counted_) {
    row_.assign(row);
    counted_ = true;
  } else if (one_row_ && row != row_) {
    one_row_ = false;
  }
}

void FarthestCells::Summarize(RowCellSummary& summary) const {
  constexpr RowCellSummary::Last kUnknown = RowCellSummary::Last::kUnknown;
  summary.last = used_.last;
  if (used_.last == RowCellSummary::Last::kAt) SetLast(used_.reference, summary.last, summary.at);
  summary.last_content = content_.last;
  if (content_.last == RowCellSummary::Last::kAt) {
    SetLast(content_.reference, summary.last_content, summary.content_at);
  }
  if (!one_row_) {
    if (summary.last != RowCellSummary::Last::kNone) summary.last = kUnknown;
    if (summary.last_content != RowCellSummary::Last::kNone) summary.last_content = kUnknown;
  }
}

void CellRows::Prepare(model::CTRowSml& row) {
  // A dropped row leaves its cells in the room, for the next reading to clear.
  if (scratch_.c_size() > 0) scratch_.Clear();
  row.mutable_c()->Swap(scratch_.mutable_c());
}

void CellRows::Add(model::CTRowSml& row) {
  TakeCells(row);
  rows_.push_back(Store());
}

void CellRows::Lend(size_t index, model::CTRowSml& row) {
  if (index >= rows_.size()) return;
  Decode(rows_[index]);
  row.mutable_c()->Swap(scratch_.mutable_c());
}

std::span<CellFields> CellRows::Read(size_t index) {
  fields_.clear();
  const Row& kept = rows_[index];
  if (!kept.compact) {
    Decode(kept);
    for (const model::CTCell& cell : scratch_.c()) fields_.push_back(CellFields::Of(cell));
    return fields_;
  }
  Decoder in(BytesOf(kept));
  const size_t count = in.Varint();
  size_t formulas = 0;
  size_t inline_strings = 0;
  // The lists keep their messages in place as they grow.
  const auto next = [](auto& list, size_t& used) -> auto& {
    if (used == list.size()) list.emplace_back();
    return list[used++];
  };
  for (size_t i = 0; i < count; ++i) {
    fields_.push_back(in.Cell([&]() -> auto& { return next(formulas_, formulas); },
                              [&]() -> auto& { return next(inline_strings_, inline_strings); }));
  }
  return fields_;
}

void CellRows::Forget(size_t index) {
  if (index >= rows_.size()) return;
  Release(rows_[index]);
  rows_[index] = Row();
}

std::string_view CellRows::BytesOf(const Row& row) const {
  if (row.chunk == kNoChunk) return {};
  return std::string_view(chunks_[row.chunk]).substr(row.offset, row.size);
}

void CellRows::Decode(const Row& row) {
  if (scratch_.c_size() > 0) scratch_.Clear();
  const std::string_view bytes = BytesOf(row);
  if (row.compact) {
    Decoder in(bytes);
    const size_t count = in.Varint();
    for (size_t i = 0; i < count; ++i) {
      model::CTCell& cell = *scratch_.add_c();
      // The formula and the inline string are read straight into their places.
      const CellFields fields = in.Cell([&]() -> auto& { return *cell.mutable_f(); },
                                        [&]() -> auto& { return *cell.mutable_is(); });
      CellFields rest = fields;
      rest.f = nullptr;
      rest.is = nullptr;
      rest.Fill(cell);
    }
    return;
  }
  // The bytes are those that the messages gave; only a broken store could fail to read them.
  if (!scratch_.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    kLog.E("the cells of a row could not be read back");
    scratch_.Clear();
  }
}

void CellRows::Return(size_t index, model::CTRowSml& row) {
  if (index >= rows_.size()) return;
  TakeCells(row);
  Release(rows_[index]);
  rows_[index] = Store();
}

void CellRows::Drop(size_t index, model::CTRowSml& row) {
  if (index >= rows_.size()) return;
  TakeCells(row);
  Release(rows_[index]);
  rows_[index] = Row();
}

void CellRows::Clear() {
  chunks_ = {};
  live_ = {};
  rows_ = {};
  scratch_ = {};
  encoded_ = {};
  head_ = {};
  DiscardCells();
  fields_ = {};
  formulas_ = {};
  inline_strings_ = {};
}

void CellRows::TakeCells(model::CTRowSml& row) { row.mutable_c()->Swap(scratch_.mutable_c()); }

void CellRows::AddCell(const CellFields& cell) {
  ++cells_;
  Encode(cell, encoded_);
  const bool content = HasContent(cell);
  if (content) ++summary_.content;
  if (content || cell.s) farthest_.Add(cell.r, content);
}

void CellRows::EndRow() {
  farthest_.Summarize(summary_);
  head_.clear();
  PutVarint(head_, cells_);
  head_.append(encoded_);
  rows_.push_back(Append(head_, true, summary_));
  DiscardCells();
}

void CellRows::DiscardCells() {
  encoded_.clear();
  cells_ = 0;
  summary_ = {};
  farthest_ = {};
}

CellRows::Row CellRows::Store() {
  const bool compact = std::ranges::all_of(scratch_.c(), IsCompact);
  const RowCellSummary summary = SummarizeCells(scratch_.c());
  encoded_.clear();
  if (compact) {
    PutVarint(encoded_, static_cast<uint64_t>(scratch_.c_size()));
    for (const model::CTCell& cell : scratch_.c()) Encode(CellFields::Of(cell), encoded_);
  } else {
    scratch_.AppendToString(&encoded_);
  }
  const Row row = Append(encoded_, compact, summary);
  encoded_.clear();
  scratch_.Clear();
  return row;
}

CellRows::Row CellRows::Append(std::string_view bytes, bool compact,
                               const RowCellSummary& summary) {
  Row row{.compact = compact, .summary = summary};
  const size_t size = bytes.size();
  if (chunks_.empty() || chunks_.back().size() + size > chunks_.back().capacity()) {
    chunks_.emplace_back().reserve(std::max(kChunkBytes, size));
    live_.push_back(0);
  }
  std::string& chunk = chunks_.back();
  row.chunk = static_cast<uint32_t>(chunks_.size() - 1);
  row.offset = static_cast<uint32_t>(chunk.size());
  row.size = static_cast<uint32_t>(size);
  chunk.append(bytes);
  ++live_.back();
  return row;
}

void CellRows::Release(Row& row) {
  if (row.chunk == kNoChunk) return;
  // A chunk whose rows have all been taken back or dropped is freed at once.
  if (--live_[row.chunk] == 0) chunks_[row.chunk] = std::string();
  row.chunk = kNoChunk;
}

}  // namespace brevane::docs::ooxml::importer::sheet
