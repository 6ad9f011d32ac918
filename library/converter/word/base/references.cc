#include "converter/word/base/references.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>

#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "collab/ooxml/pb/package_files.h"
#include "collab/ooxml/pb/schema_texts.h"

namespace brevane::docs::converter::word {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// Where references stand: a string wrapper of one message type. One row per place.
struct ReferenceField {
  std::string_view message;  // Without the package's prefix.
  std::string_view field;
  ReferenceKind kind;
};

constexpr ReferenceField kReferenceFields[] = {
    {"CTBlip", "embed", ReferenceKind::kImage},
    {"CTBlip", "link", ReferenceKind::kLinkedImage},
    {"CTSVGBlip", "embed", ReferenceKind::kImage},
    {"CTPictureLayer", "embed", ReferenceKind::kImage},
    {"CTImageData", "id", ReferenceKind::kImage},
    {"CTImageData", "relid", ReferenceKind::kImage},
    {"CTFillVmlM", "id", ReferenceKind::kImage},
    {"CTFillVmlM", "relid", ReferenceKind::kImage},
    {"CTStroke", "id", ReferenceKind::kImage},
    {"CTExternalData", "id", ReferenceKind::kWorkbook},
    {"CTExternalDataMsChartEx", "id", ReferenceKind::kWorkbook},
    {"CTOLEObject", "id", ReferenceKind::kObject},
};

constexpr std::string_view kPictureHolder = "brevane.docs.model.CTPictureDmlPct";
constexpr std::string_view kNoAutoFit = "is_not_auto_fit_layout";

// What the walk needs to know of a message type, resolved once per type and kind.
struct TypeInfo {
  std::vector<const FieldDescriptor*> references;  // Each a StringValue.
  std::vector<const FieldDescriptor*> children;    // Message fields that may lead to references.
};

// The message types of one kind's walk. Which types lead to references is found once over the
// package's type graph, which is constant data: a descriptor is asked for only when a message of
// its type is walked, since asking a field for its type builds the descriptors of the type's file.
class TypeTable {
 public:
  explicit TypeTable(ReferenceKind kind);

  const TypeInfo& Get(const Descriptor* type) {
    std::lock_guard lock(mutex_);
    if (auto found = types_.find(type); found != types_.end()) return found->second;
    return types_.emplace(type, Resolve(*type)).first->second;
  }

 private:
  TypeInfo Resolve(const Descriptor& type) const;

  ReferenceKind kind_;
  std::vector<bool> leads_;  // By index of model::MirrorTypes().
  std::mutex mutex_;
  std::unordered_map<const Descriptor*, TypeInfo> types_;
};

// Marks the types that hold references of `kind` and, going back along the fields, every type
// from which one of them can be reached.
TypeTable::TypeTable(ReferenceKind kind) : kind_(kind) {
  const std::span<const model::MirrorType> types = model::MirrorTypes();
  std::vector<std::vector<size_t>> users(types.size());
  for (size_t user = 0; user < types.size(); ++user) {
    for (const model::MirrorField& field : model::MirrorFields(types[user])) {
      users[field.type].push_back(user);
    }
  }
  leads_.assign(types.size(), false);
  std::vector<size_t> pending;
  auto mark = [&](size_t type) {
    if (leads_[type]) return;
    leads_[type] = true;
    pending.push_back(type);
  };
  for (const ReferenceField& row : kReferenceFields) {
    if (row.kind != kind) continue;
    if (const std::optional<size_t> type = model::FindMirrorType(row.message)) mark(*type);
  }
  while (!pending.empty()) {
    const size_t type = pending.back();
    pending.pop_back();
    for (size_t user : users[type]) mark(user);
  }
}

TypeInfo TypeTable::Resolve(const Descriptor& type) const {
  TypeInfo info;
  const std::string_view full_name = type.full_name();
  if (!full_name.starts_with(ooxml::rio::kTypeNamespacePrefix)) return info;
  const std::string_view name = full_name.substr(ooxml::rio::kTypeNamespacePrefix.size());
  // A nested type, such as a map's entry, is never walked itself.
  if (name.find('.') != std::string_view::npos) return info;
  for (const ReferenceField& row : kReferenceFields) {
    if (row.kind != kind_ || row.message != name) continue;
    const FieldDescriptor* field = type.FindFieldByName(std::string(row.field));
    if (field != nullptr && field->message_type() != nullptr) info.references.push_back(field);
  }
  const std::optional<size_t> index = model::FindMirrorType(name);
  if (!index) return info;
  for (const model::MirrorField& child : model::MirrorFields(model::MirrorTypes()[*index])) {
    if (!leads_[child.type]) continue;
    if (const FieldDescriptor* field = type.FindFieldByNumber(child.number)) {
      info.children.push_back(field);
    }
  }
  return info;
}

// Each kind's table is made when a walk first asks for it: a job walks for few kinds, and each
// table costs a pass over the whole type graph.
template <ReferenceKind kKind>
TypeTable& Table() {
  static TypeTable* const table = new TypeTable(kKind);
  return *table;
}

TypeTable& TableOf(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::kImage:
      return Table<ReferenceKind::kImage>();
    case ReferenceKind::kWorkbook:
      return Table<ReferenceKind::kWorkbook>();
    case ReferenceKind::kObject:
      return Table<ReferenceKind::kObject>();
    case ReferenceKind::kLinkedImage:
      break;
  }
  return Table<ReferenceKind::kLinkedImage>();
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

// Whether `message` holds no field: it then has no reference to rewrite or list. Asked without
// reflection, which would build the descriptors of its type's file and of every field's type,
// though a document's numbering, background and theme are empty in most models.
bool HoldsNothing(const Message& message) { return message.ByteSizeLong() == 0; }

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
