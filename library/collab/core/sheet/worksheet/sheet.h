#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "collab/core/sheet/object/formula_data.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

class SheetManager;

// A sheet of any kind: a grid worksheet, its placeholder before its data is loaded, a
// structured-table sheet or a free-canvas sheet. The fields here are what every kind answers,
// loaded or not.
class Sheet {
 public:
  Sheet(std::string id, std::u16string name) : id_(std::move(id)), name_(std::move(name)) {}
  virtual ~Sheet() = default;

  virtual model::STSheetType type() const = 0;
  // Whether the sheet's data is present: false only for a grid sheet not yet loaded.
  virtual bool HasLoaded() const = 0;
  // A copy of this sheet that belongs to `manager`. It shares everything it can with this one.
  virtual std::shared_ptr<Sheet> CloneFor(SheetManager* manager) const = 0;
  // Makes this sheet equal to `other`, a sheet of the same kind and id, keeping its manager. False,
  // changing nothing, for another kind.
  virtual bool AssignFrom(const Sheet& other) = 0;

  const std::string& id() const { return id_; }
  const std::u16string& name() const { return name_; }
  void set_name(std::u16string name) { name_ = std::move(name); }

  // Visible, hidden or very hidden; hidden() is true for both hidden states.
  model::STSheetState state() const { return state_; }
  void set_state(model::STSheetState state) { state_ = state; }
  bool hidden() const {
    return state_ == model::STSheetState_hidden || state_ == model::STSheetState_veryHidden;
  }
  void set_hidden(bool hidden) {
    state_ = hidden ? model::STSheetState_hidden : model::STSheetState_visible;
  }

  const std::optional<model::CTColorSml>& tab_color() const { return tab_color_; }
  void set_tab_color(std::optional<model::CTColorSml> color) { tab_color_ = std::move(color); }

  // The row and column counts of a grid sheet, loaded or not; 0 for other kinds.
  int32_t row_count() const { return row_count_; }
  int32_t col_count() const { return col_count_; }
  // Sets both counts, and changes nothing else: cells beyond them stay.
  void SetCounts(int32_t row_count, int32_t col_count) {
    row_count_ = row_count;
    col_count_ = col_count;
  }

 protected:
  Sheet(const Sheet&) = default;
  Sheet& operator=(const Sheet&) = default;

  template <typename Kind>
  static bool AssignSame(Kind& self, const Sheet& other) {
    const auto* same = dynamic_cast<const Kind*>(&other);
    if (same == nullptr || same->id() != self.id()) return false;
    self = *same;
    return true;
  }

  int32_t row_count_ = 0;
  int32_t col_count_ = 0;

 private:
  std::string id_;
  std::u16string name_;
  model::STSheetState state_ = model::STSheetState_PBDEFAULT;
  std::optional<model::CTColorSml> tab_color_;
};

// A grid sheet whose data is not loaded yet.
class TemporaryWorksheet final : public Sheet {
 public:
  TemporaryWorksheet(std::string id, std::u16string name, int32_t row_count, int32_t col_count,
                     DependencyData dependency_data)
      : Sheet(std::move(id), std::move(name)), dependency_data_(std::move(dependency_data)) {
    row_count_ = row_count;
    col_count_ = col_count;
  }

  model::STSheetType type() const override { return model::STSheetType_grid; }
  bool HasLoaded() const override { return false; }
  std::shared_ptr<Sheet> CloneFor(SheetManager*) const override {
    return std::make_shared<TemporaryWorksheet>(*this);
  }
  bool AssignFrom(const Sheet& other) override { return AssignSame(*this, other); }

  const DependencyData& dependency_data() const { return dependency_data_; }
  void set_dependency_data(DependencyData data) { dependency_data_ = std::move(data); }

 private:
  DependencyData dependency_data_;
};

// A sheet that is complete when inserted and holds nothing of the model's own.
template <model::STSheetType kType>
class PlainSheet final : public Sheet {
 public:
  using Sheet::Sheet;
  model::STSheetType type() const override { return kType; }
  bool HasLoaded() const override { return true; }
  std::shared_ptr<Sheet> CloneFor(SheetManager*) const override {
    return std::make_shared<PlainSheet>(*this);
  }
  bool AssignFrom(const Sheet& other) override { return AssignSame(*this, other); }
};

// The structured-table sheet and the free-canvas sheet.
using Gridmere = PlainSheet<model::STSheetType_gridmere>;
using Pavinet = PlainSheet<model::STSheetType_pavinet>;

}  // namespace brevane::docs::core::sheet
