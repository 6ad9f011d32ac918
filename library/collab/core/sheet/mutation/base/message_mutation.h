// The shape of the kinds whose content is their data message as it stands: they hold the message,
// give it back moved or copied, and add only their rules and accessors.
#pragma once

#include <memory>
#include <utility>

#include "collab/core/sheet/mutation/base/sheet_mutation.h"

namespace brevane::docs::core::sheet {

// Brings a message read from a store into the form that its kind writes back: wrappers that are
// always written become present, parts that the kind does not keep are dropped. Kinds whose written
// form differs from what they read specialise it, beside their class.
template <typename XData>
struct WrittenForm {
  static void Apply(XData&) {}
};

// Declares the WrittenForm of a message; its Apply is defined beside the kind's class.
#define BREVANE_WRITTEN_FORM(XData) \
  template <>                       \
  struct WrittenForm<XData> {       \
    static void Apply(XData& data); \
  }

template <typename XData>
concept HasVersion = requires(XData data) { data.clear_version(); };

// `Base` is SheetMutation<XData> or SheetModificationMutation<XData>. The constructors from a
// message bring it into its WrittenForm, so that ReleaseData and GenerateData need not.
template <typename XData, typename Base>
class MessageMutation : public Base {
 public:
  // Takes the message over without copying it; a missing one reads as the empty message.
  explicit MessageMutation(std::unique_ptr<XData> data) {
    if (data != nullptr) data_.Swap(data.get());
    DropHeader();
  }
  explicit MessageMutation(const XData& data) : data_(data) { DropHeader(); }

  std::unique_ptr<XData> ReleaseData() override {
    return std::make_unique<XData>(std::move(data_));
  }
  std::unique_ptr<XData> GenerateData() const override { return std::make_unique<XData>(data_); }

  const XData& data() const { return data_; }

 protected:
  MessageMutation() = default;

  XData data_;

 private:
  void DropHeader() {
    data_.clear_type();
    if constexpr (HasVersion<XData>) data_.clear_version();
    WrittenForm<XData>::Apply(data_);
  }
};

}  // namespace brevane::docs::core::sheet
