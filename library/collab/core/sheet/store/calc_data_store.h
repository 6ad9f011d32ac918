// The calculation data of a workbook's formulas: each formula's parsed model and its properties as
// a file gave them. A column of filled-down formulas differs only in the text of its properties,
// so the store keeps each distinct model once and shares it between the records that hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/sheet/store/append_log.h"
#include "collab/core/sheet/store/pb_store.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// The encoding of a calculation data cut after the formula model that it opens with: the model's
// own encoding, and the records after it. A deterministic encoding (EncodeKey) of one with a model
// opens with it, and so does the plain form of a stored one.
struct LeadingFormulaModel {
  std::string_view model;
  std::string_view rest;
};
// Nothing for bytes that open with another record, or end inside the model.
std::optional<LeadingFormulaModel> SplitLeadingFormulaModel(std::string_view bytes);

// A calculation data read in place, with the accessors of the message: one that the store holds,
// or a whole message. Valid as long as what it views: for a stored one, until the next Set on its
// store. Copy() gives the message itself, to change or to hand on.
class FormulaCalcDataRef {
 public:
  // Views a whole message, which must outlive the view.
  explicit FormulaCalcDataRef(const model::CTFormulaCalcData& data)
      : model_(data.has_formula_model() ? &data.formula_model() : nullptr), rest_(&data) {}
  // Views `model`, or no model when null, and every other field of `rest`.
  FormulaCalcDataRef(const model::CTFormulaModel* model, const model::CTFormulaCalcData& rest)
      : model_(model), rest_(&rest) {}

  bool has_formula_model() const { return model_ != nullptr; }
  const model::CTFormulaModel& formula_model() const {
    return model_ != nullptr ? *model_ : model::CTFormulaModel::default_instance();
  }
  bool has_formula_pr() const { return rest_->has_formula_pr(); }
  const model::CTCellFormula& formula_pr() const { return rest_->formula_pr(); }

  // The whole message, a copy.
  model::CTFormulaCalcData Copy() const;

 private:
  const model::CTFormulaModel* model_;
  const model::CTFormulaCalcData* rest_;
};

// A distinct model of a store, with its key (EncodeKey) and the key's hash. Models are few where
// formulas are filled down, so their keys are kept: a match is a compare of bytes.
struct StoredFormulaModel {
  model::CTFormulaModel message;
  std::string key;
  size_t hash = 0;
};

template <>
struct InternKey<StoredFormulaModel> : HashedInternKey<StoredFormulaModel, MessageKey> {
  static bool Matches(const StoredFormulaModel& item, const MessageKey& key) {
    return item.hash == key.hash && item.key == key.bytes;
  }
};

// One stored calculation data: the id of its model among the store's models (-1 for none), the
// message without its model, and a hash of the two.
struct StoredCalcData {
  int32_t model = -1;
  model::CTFormulaCalcData rest;
  size_t hash = 0;
};

// A calculation data to look for: its model's id, the key of the rest of it, and their hash.
struct CalcDataProbe {
  int32_t model = -1;
  std::string_view rest;
  size_t hash = 0;

  CalcDataProbe(int32_t model_id, std::string_view rest_key);
};

template <>
struct InternKey<StoredCalcData> : HashedInternKey<StoredCalcData, CalcDataProbe> {
  static bool Matches(const StoredCalcData& item, const CalcDataProbe& probe) {
    return item.hash == probe.hash && item.model == probe.model &&
           StoredKey(item.rest) == probe.rest;
  }
};

// A de-duplicating store of calculation data, with the contract of PbStore: ids are dense, 0, 1,
// 2, ... in the order in which distinct messages (by EncodeKey) were first stored, an id names the
// same message for the life of the store, nothing is removed or changed, and copies are O(1).
// Unlike PbStore it holds no message whole: equal models are kept once, so that a record costs
// its properties and not a parsed formula. Get() views a record in place; Copy() of the view, or
// Release(), puts the message together again.
class FormulaCalcDataStore {
 public:
  // The id of the equal stored calculation data, storing it first if there is none: a copy, or
  // the message itself when it is handed over (its model then goes to the store or is freed).
  int32_t Set(const model::CTFormulaCalcData& data);
  int32_t Set(model::CTFormulaCalcData&& data);
  // The same for the calculation data made of `rest`, which holds no model, and the model of the
  // stored one `model_of`, which the caller knows to be its model: the model is neither encoded
  // nor compared.
  int32_t SetWithModelOf(model::CTFormulaCalcData&& rest, int32_t model_of);

  // A stored calculation data, by an id that this store handed out. Valid until the next Set.
  FormulaCalcDataRef Get(int32_t id) const {
    const StoredCalcData& item = items_[static_cast<size_t>(id)];
    return {item.model < 0 ? nullptr : &models_[static_cast<size_t>(item.model)].message,
            item.rest};
  }
  bool Exists(int32_t id) const { return id >= 0 && static_cast<size_t>(id) < size(); }
  size_t size() const { return items_.size(); }
  // How many distinct models the records share.
  size_t model_count() const { return models_.size(); }
  // The key (EncodeKey) of a stored calculation data, in a buffer of the calling thread that the
  // next key made there overwrites: by this, or, for one without a model, by StoredKey.
  std::string_view Key(int32_t id) const;

  // The stored messages in id order, each whole; the store is left empty.
  std::vector<model::CTFormulaCalcData> Release();

 private:
  // The key of `data`, its parts and its hash, and the id of its model, stored by `make_model()`
  // when new; -1 for a message without a model.
  template <typename MakeModel>
  CalcDataProbe Probe(const model::CTFormulaCalcData& data, MakeModel&& make_model);
  // Stores the message that `probe` describes, made by `make()`, where none equal is stored.
  template <typename Make>
  int32_t Intern(const CalcDataProbe& probe, Make&& make);

  AppendLog<StoredFormulaModel, true> models_;
  AppendLog<StoredCalcData, true> items_;
};

}  // namespace brevane::docs::core::sheet
