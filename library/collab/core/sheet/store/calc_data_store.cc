#include "collab/core/sheet/store/calc_data_store.h"

#include <absl/hash/hash.h>
#include <absl/strings/string_view.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/intrinsic/check.h"
#include "collab/core/base/protoutil/take_message.h"

namespace brevane::docs::core::sheet {

namespace {

using google::protobuf::internal::WireFormatLite;

// A deterministic encoding writes the fields in the order of their numbers, so the model of a
// calculation data that has one comes first, as its tag, its length and its own key.
static_assert(model::CTFormulaCalcData::kFormulaModelFieldNumber == 1);
constexpr uint32_t kModelTag = WireFormatLite::MakeTag(
    model::CTFormulaCalcData::kFormulaModelFieldNumber, WireFormatLite::WIRETYPE_LENGTH_DELIMITED);

}  // namespace

std::optional<LeadingFormulaModel> SplitLeadingFormulaModel(std::string_view bytes) {
  google::protobuf::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            static_cast<int>(bytes.size()));
  uint32_t length = 0;
  if (in.ReadTag() != kModelTag || !in.ReadVarint32(&length)) return std::nullopt;
  const auto start = static_cast<size_t>(in.CurrentPosition());
  if (length > bytes.size() - start) return std::nullopt;
  return LeadingFormulaModel{bytes.substr(start, length), bytes.substr(start + length)};
}

model::CTFormulaCalcData FormulaCalcDataRef::Copy() const {
  if (model_ == nullptr || rest_->has_formula_model()) return *rest_;
  model::CTFormulaCalcData data = *rest_;
  *data.mutable_formula_model() = *model_;
  return data;
}

CalcDataProbe::CalcDataProbe(int32_t model_id, std::string_view rest_key)
    : model(model_id),
      rest(rest_key),
      hash(absl::HashOf(model_id, absl::string_view(rest_key.data(), rest_key.size()))) {}

template <typename MakeModel>
CalcDataProbe FormulaCalcDataStore::Probe(const model::CTFormulaCalcData& data,
                                          MakeModel&& make_model) {
  const std::string_view key = ScratchKey(data);
  if (!data.has_formula_model()) return {-1, key};
  const std::optional<LeadingFormulaModel> split = SplitLeadingFormulaModel(key);
  CHECK_NOT_FALSE(split.has_value(), "a calculation data's key starts with its model");
  const auto [model_key, rest_key] = *split;
  const MessageKey model(model_key);
  const int32_t id =
      models_
          .Intern(
              model,
              [&] { return StoredFormulaModel{make_model(), std::string(model_key), model.hash}; })
          .first;
  return {id, rest_key};
}

template <typename Make>
int32_t FormulaCalcDataStore::Intern(const CalcDataProbe& probe, Make&& make) {
  return items_.Intern(probe, std::forward<Make>(make)).first;
}

int32_t FormulaCalcDataStore::Set(const model::CTFormulaCalcData& data) {
  const CalcDataProbe probe = Probe(data, [&] { return data.formula_model(); });
  return Intern(probe, [&] {
    StoredCalcData item{.model = probe.model, .hash = probe.hash};
    // The rest's key is its encoding: read back, it is the message without its model, and no
    // copy of the model is made only to be dropped.
    CHECK_NOT_FALSE(
        item.rest.ParsePartialFromArray(probe.rest.data(), static_cast<int>(probe.rest.size())),
        "a calculation data reads back from its key");
    return item;
  });
}

int32_t FormulaCalcDataStore::Set(model::CTFormulaCalcData&& data) {
  const CalcDataProbe probe =
      Probe(data, [&] { return protoutil::TakeToHeap(*data.mutable_formula_model()); });
  return Intern(probe, [&] {
    // Cleared before the move, which copies a message of an arena: the model is not copied too.
    data.clear_formula_model();
    StoredCalcData item{
        .model = probe.model, .rest = protoutil::TakeToHeap(data), .hash = probe.hash};
    // The size that the key left in the message's head counted the model.
    item.rest.ByteSizeLong();
    return item;
  });
}

int32_t FormulaCalcDataStore::SetWithModelOf(model::CTFormulaCalcData&& rest, int32_t model_of) {
  CHECK_NOT_FALSE(!rest.has_formula_model(), "a calculation data that takes a model has none");
  const CalcDataProbe probe(items_[static_cast<size_t>(model_of)].model, ScratchKey(rest));
  return Intern(probe, [&] {
    return StoredCalcData{
        .model = probe.model, .rest = protoutil::TakeToHeap(rest), .hash = probe.hash};
  });
}

std::string_view FormulaCalcDataStore::Key(int32_t id) const {
  const StoredCalcData& item = items_[static_cast<size_t>(id)];
  const std::string_view rest = StoredKey(item.rest);
  if (item.model < 0) return rest;
  // Keys are made one at a time; the room is kept for the next.
  thread_local std::string key;
  const std::string& model = models_[static_cast<size_t>(item.model)].key;
  using google::protobuf::io::CodedOutputStream;
  // A tag of one byte, and a length of at most five.
  uint8_t head[6];
  const uint8_t* const end = CodedOutputStream::WriteVarint32ToArray(
      static_cast<uint32_t>(model.size()), CodedOutputStream::WriteTagToArray(kModelTag, head));
  key.assign(reinterpret_cast<const char*>(head), static_cast<size_t>(end - head));
  key += model;
  key += rest;
  return key;
}

std::vector<model::CTFormulaCalcData> FormulaCalcDataStore::Release() {
  const std::vector<StoredFormulaModel> models = models_.Release();
  std::vector<StoredCalcData> items = items_.Release();
  std::vector<model::CTFormulaCalcData> datas;
  datas.reserve(items.size());
  for (StoredCalcData& item : items) {
    model::CTFormulaCalcData& data = datas.emplace_back(std::move(item.rest));
    if (item.model >= 0) {
      *data.mutable_formula_model() = models[static_cast<size_t>(item.model)].message;
    }
  }
  return datas;
}

}  // namespace brevane::docs::core::sheet
