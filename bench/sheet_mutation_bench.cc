// A set-range mutation of a million cells, as a large import stores it: reading it out of its
// envelope, checking it and writing it back should cost little beside what protobuf needs to parse
// and serialise the same envelope (the aim is at most twice as much).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "collab/core/sheet/command/base/mutation_kinds.h"

namespace brevane::docs::core::sheet {
namespace {

namespace pb = mutation::pb;

constexpr int kColumns = 20;
constexpr int kTexts = 10000;
constexpr int kFormats = 1000;

// `cells` cells row by row: numbers, some beyond 128, and texts, each with one of the formats.
std::string MakeEnvelope(int64_t cells) {
  pb::MutationData envelope;
  envelope.set_type(pb::Type_set_range);
  pb::SetRangeMutationData* data = envelope.mutable_set_range();
  pb::GridRangeData* range = data->mutable_grid_range_data();
  range->set_sheet_id("aB3dE9");
  range->set_end_row_index(static_cast<int32_t>(cells / kColumns));
  range->set_end_col_index(kColumns - 1);
  for (int i = 0; i < kTexts; ++i)
    data->mutable_value_delta()->add_strings()->set_value("text " + std::to_string(i));
  for (int i = 0; i < kFormats; ++i) {
    model::CTXf* xf = data->mutable_xf_delta()->add_xfs();
    xf->mutable_font_id()->set_value(0);
    xf->mutable_num_fmt_id()->set_value(i % 50);
  }
  data->mutable_xf_delta()->add_fonts();
  for (int i = 0; i < 1000; ++i) data->mutable_value_delta()->add_numbers()->set_value(i + 0.5);
  data->mutable_cell_delta_at_positions()->Reserve(static_cast<int>(cells));
  for (int64_t i = 0; i < cells; ++i) {
    pb::CellDeltaAtPosition* at = data->add_cell_delta_at_positions();
    at->set_row_index(static_cast<int32_t>(i / kColumns));
    at->set_col_index(static_cast<int32_t>(i % kColumns));
    pb::CellDelta* delta = at->mutable_cell_delta();
    if (i % 2 == 0) {
      delta->set_type(model::STCellType_number);
      delta->mutable_value_id()->set_value(static_cast<int32_t>(i % 1128));
    } else {
      delta->set_type(model::STCellType_string);
      delta->mutable_value_id()->set_value(static_cast<int32_t>(i % kTexts));
    }
    delta->mutable_xf_id()->set_value(static_cast<int32_t>(i % kFormats));
  }
  return envelope.SerializeAsString();
}

// What protobuf alone costs: parsing the envelope and serialising it again.
void ProtobufAlone(benchmark::State& state) {
  const std::string bytes = MakeEnvelope(state.range(0));
  for (auto _ : state) {
    pb::MutationData envelope;
    envelope.ParseFromString(bytes);
    benchmark::DoNotOptimize(envelope.SerializeAsString());
  }
}

void ReadCheckWrite(benchmark::State& state) {
  const std::string bytes = MakeEnvelope(state.range(0));
  for (auto _ : state) {
    pb::MutationData envelope;
    envelope.ParseFromString(bytes);
    auto mutation = ReadMutationEnvelope(std::move(envelope));
    if (!mutation.ok() || (*mutation)->IsInvalid()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(WriteMutationEnvelope(**mutation, true).SerializeAsString());
  }
}

BENCHMARK(ProtobufAlone)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCheckWrite)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::core::sheet
