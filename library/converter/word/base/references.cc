#include "converter/word/base/references.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>

#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace brevane::docs::converter::word {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// Where references stand: a string wrapper of one message type. One row per place.
struct ReferenceField {
  std::string_view message;
  std::string_view field;
  ReferenceKind kind;
};

constexpr ReferenceField kReferenceFields[] = {
    {"brevane.docs.model.CTBlip", "embed", ReferenceKind::kImage},
    {"brevane.docs.model.CTSVGBlip", "embed", ReferenceKind::kImage},
    {"brevane.docs.model.CTPictureLayer", "embed", ReferenceKind::kImage},
    {"brevane.docs.model.CTImageData", "id", ReferenceKind::kImage},
    {"brevane.docs.model.CTImageData", "relid", ReferenceKind::kImage},
    {"brevane.docs.model.CTFillVmlM", "id", ReferenceKind::kImage},
    {"brevane.docs.model.CTFillVmlM", "relid", ReferenceKind::kImage},
    {"brevane.docs.model.CTStroke", "id", ReferenceKind::kImage},
    {"brevane.docs.model.CTExternalData", "id", ReferenceKind::kWorkbook},
    {"brevane.docs.model.CTExternalDataMsChartEx", "id", ReferenceKind::kWorkbook},
    {"brevane.docs.model.CTOLEObject", "id", ReferenceKind::kObject},
};

constexpr std::string_view kPictureHolder = "brevane.docs.model.CTPictureDmlPct";
constexpr std::string_view kNoAutoFit = "is_not_auto_fit_layout";

// What the walk needs to know of a message type, resolved once per type and kind.
struct TypeInfo {
  std::vector<const FieldDescriptor*> references;  // Each a StringValue.
  std::vector<const FieldDescriptor*> children;    // Message fields that may lead to references.
};

class TypeTable {
 public:
  explicit TypeTable(ReferenceKind kind) : kind_(kind) {}

  const TypeInfo& Get(const Descriptor* type) {
    std::lock_guard lock(mutex_);
    return Resolve(type);
  }

 private:
  // A type in the middle of being resolved counts as leading to references, so that a cycle costs
  // at most a few needless visits.
  const TypeInfo& Resolve(const Descriptor* type) {
    if (auto found = types_.find(type); found != types_.end()) return found->second;
    TypeInfo info;
    for (const ReferenceField& row : kReferenceFields) {
      if (row.kind != kind_ || row.message != type->full_name()) continue;
      const FieldDescriptor* field = type->FindFieldByName(std::string(row.field));
      if (field != nullptr && field->message_type() != nullptr) info.references.push_back(field);
    }
    resolving_.insert(type);
    for (int i = 0; i < type->field_count(); ++i) {
      const FieldDescriptor* field = type->field(i);
      if (field->message_type() != nullptr && LeadsToReferences(field->message_type())) {
        info.children.push_back(field);
      }
    }
    resolving_.erase(type);
    return types_.emplace(type, std::move(info)).first->second;
  }

  bool LeadsToReferences(const Descriptor* type) {
    if (resolving_.contains(type)) return true;
    const TypeInfo& info = Resolve(type);
    return !info.references.empty() || !info.children.empty();
  }

  ReferenceKind kind_;
  std::mutex mutex_;
  std::unordered_map<const Descriptor*, TypeInfo> types_;
  std::unordered_set<const Descriptor*> resolving_;
};

TypeTable& TableOf(ReferenceKind kind) {
  static TypeTable* tables[] = {new TypeTable(ReferenceKind::kImage),
                                new TypeTable(ReferenceKind::kWorkbook),
                                new TypeTable(ReferenceKind::kObject)};
  return *tables[static_cast<size_t>(kind)];
}

const FieldDescriptor* ValueField(const Message& wrapper) {
  return wrapper.GetDescriptor()->FindFieldByNumber(1);
}

// Visits each set message of `field`; for a map, each entry's value (the entry's second field).
// `M` is Message or const Message, and only the first form changes anything.
template <typename M, typename Visit>
void ForEachChild(M& message, const FieldDescriptor* field, Visit visit) {
  constexpr bool kMutable = !std::is_const_v<M>;
  const Reflection* reflection = message.GetReflection();
  auto value_of = [&](M& entry) {
    if (!field->is_map()) return visit(entry);
    const FieldDescriptor* value = entry.GetDescriptor()->FindFieldByNumber(2);
    if (value->message_type() == nullptr || !entry.GetReflection()->HasField(entry, value)) return;
    if constexpr (kMutable) {
      visit(*entry.GetReflection()->MutableMessage(&entry, value));
    } else {
      visit(entry.GetReflection()->GetMessage(entry, value));
    }
  };
  if (field->is_repeated()) {
    int count = reflection->FieldSize(message, field);
    for (int i = 0; i < count; ++i) {
      if constexpr (kMutable) {
        value_of(*reflection->MutableRepeatedMessage(&message, field, i));
      } else {
        value_of(reflection->GetRepeatedMessage(message, field, i));
      }
    }
  } else if (reflection->HasField(message, field)) {
    if constexpr (kMutable) {
      visit(*reflection->MutableMessage(&message, field));
    } else {
      visit(reflection->GetMessage(message, field));
    }
  }
}

void MarkNotAutoFit(Message& holder) {
  if (holder.GetDescriptor()->full_name() != kPictureHolder) return;
  const FieldDescriptor* flag = holder.GetDescriptor()->FindFieldByName(std::string(kNoAutoFit));
  if (flag == nullptr || flag->message_type() == nullptr) return;
  Message* wrapper = holder.GetReflection()->MutableMessage(&holder, flag);
  wrapper->GetReflection()->SetBool(wrapper, ValueField(*wrapper), true);
}

bool Rewrite(Message& message, TypeTable& table, const UrlRewriter& rewrite) {
  const TypeInfo& info = table.Get(message.GetDescriptor());
  const Reflection* reflection = message.GetReflection();
  bool changed = false;
  for (const FieldDescriptor* field : info.references) {
    if (!reflection->HasField(message, field)) continue;
    Message* wrapper = reflection->MutableMessage(&message, field);
    const FieldDescriptor* text = ValueField(*wrapper);
    std::string answer = rewrite(wrapper->GetReflection()->GetString(*wrapper, text));
    if (answer.empty()) continue;
    wrapper->GetReflection()->SetString(wrapper, text, std::move(answer));
    changed = true;
  }
  for (const FieldDescriptor* field : info.children) {
    ForEachChild(message, field, [&](Message& child) {
      if (!Rewrite(child, table, rewrite)) return;
      changed = true;
      MarkNotAutoFit(message);
    });
  }
  return changed;
}

void Collect(const Message& message, TypeTable& table, std::vector<std::string>& references) {
  const TypeInfo& info = table.Get(message.GetDescriptor());
  const Reflection* reflection = message.GetReflection();
  for (const FieldDescriptor* field : info.references) {
    if (!reflection->HasField(message, field)) continue;
    const Message& wrapper = reflection->GetMessage(message, field);
    references.push_back(wrapper.GetReflection()->GetString(wrapper, ValueField(wrapper)));
  }
  for (const FieldDescriptor* field : info.children) {
    ForEachChild(message, field, [&](const Message& child) { Collect(child, table, references); });
  }
}

// Whether `message` holds no field: it then has no reference to rewrite or list, and the table of
// its type, which for a theme spans much of the schema, need not be built for it.
bool HoldsNothing(const Message& message) {
  std::vector<const FieldDescriptor*> set;
  message.GetReflection()->ListFields(message, &set);
  return set.empty();
}

bool IsPackaged(std::string_view reference) { return reference.starts_with("docx:"); }

// A drawing should hold one form. One that holds both keeps, once its pictures change, the form
// that its graphic is in, the anchored one first.
void KeepOneForm(model::CTDrawingWml& drawing) {
  if (!drawing.has_anchor() || !drawing.has_inline_keyword()) return;
  if (drawing.anchor().has_graphic()) {
    drawing.clear_inline_keyword();
  } else if (drawing.inline_keyword().has_graphic()) {
    drawing.clear_anchor();
  }
}

// Rewrites each value of a list in place, storing back only what changed, after `settle`.
template <typename ListType>
void RewriteList(ListType& list, ReferenceKind kind, const UrlRewriter& rewrite,
                 void (*settle)(typename ListType::Value&) = nullptr) {
  std::vector<std::pair<int64_t, typename ListType::Value>> changed;
  for (const auto& [key, value] : list) {
    typename ListType::Value copy = value;
    if (!RewriteReferences(copy, kind, rewrite)) continue;
    if (settle != nullptr) settle(copy);
    changed.emplace_back(key, std::move(copy));
  }
  for (auto& [key, value] : changed) list.Insert(key, std::move(value));
}

template <typename ListType>
void ListList(const ListType& list, ReferenceKind kind, std::vector<std::string>& references) {
  for (const auto& [key, value] : list) ListReferences(value, kind, references);
}

// A document-wide message, such as the theme whose fills may show pictures, is rewritten on a copy
// and stored through `store` only when something changed, so that an unchanged one stays shared.
template <typename Setting, typename Store>
void RewriteSetting(const Setting& setting, ReferenceKind kind, const UrlRewriter& rewrite,
                    Store store) {
  Setting copy = setting;
  if (RewriteReferences(copy, kind, rewrite)) store(std::move(copy));
}

}  // namespace

bool RewriteReferences(Message& message, ReferenceKind kind, const UrlRewriter& rewrite) {
  return !HoldsNothing(message) && Rewrite(message, TableOf(kind), rewrite);
}

void ListReferences(const Message& message, ReferenceKind kind,
                    std::vector<std::string>& references) {
  if (!HoldsNothing(message)) Collect(message, TableOf(kind), references);
}

void RewriteDocumentReferences(core::doc::Document& document, ReferenceKind kind,
                               const UrlRewriter& rewrite, bool packaged_only) {
  UrlRewriter offer = rewrite;
  if (packaged_only) {
    offer = [&rewrite](const std::string& reference) {
      return IsPackaged(reference) ? rewrite(reference) : std::string();
    };
  }
  RewriteList(document.drawings(), kind, offer,
              kind == ReferenceKind::kImage ? KeepOneForm : nullptr);
  RewriteList(document.pictures(), kind, offer);
  RewriteList(document.embedded_objects(), kind, offer);
  RewriteSetting(document.numberings(), kind, offer,
                 [&](model::CTNumbering copy) { document.mutable_numberings() = std::move(copy); });
  RewriteSetting(document.background(), kind, offer, [&](model::CTBackgroundWml copy) {
    document.mutable_background() = std::move(copy);
  });
  RewriteSetting(document.themes(), kind, offer, [&](model::CTOfficeStyleSheet copy) {
    document.mutable_themes() = std::move(copy);
  });
}

std::vector<std::string> ListDocumentReferences(const core::doc::Document& document,
                                                ReferenceKind kind) {
  std::vector<std::string> references;
  ListList(document.drawings(), kind, references);
  ListList(document.pictures(), kind, references);
  ListList(document.embedded_objects(), kind, references);
  ListReferences(document.numberings(), kind, references);
  ListReferences(document.background(), kind, references);
  ListReferences(document.themes(), kind, references);
  return references;
}

}  // namespace brevane::docs::converter::word
