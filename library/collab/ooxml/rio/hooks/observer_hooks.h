// The table through which the mapping calls the type observers, which lie in a higher layer.
//
// A hook runs around the content of every element of its complex type, and around the base part of
// every type that extends it. It has one of the forms
//
//   bool Hook(const std::shared_ptr<ImportContext>&, bool& matched, TreeNodePtr&, T& message);
//   bool Hook(const std::shared_ptr<ExportContext>&, bool& matched, T& message, TreeNodePtr&);
//
// where T, which may be const, is the type's mirror message. The hook of a type that others extend
// gets their messages too, so its T must be google::protobuf::Message; a hook with a T of its own
// is not called for them.
//
// Before: `matched` starts false. Returning false lets the mapping go on. Returning true ends the
//   step: the element is kept as the hook left it if `matched` was set, and dropped otherwise.
// After: runs only if some attribute or child was mapped. `matched` starts true, and clearing it
//   drops the element. The answer is ignored.
//
// An import hook may change the node's attributes and, before, its children, but not replace it.
// An export hook may replace the node.
//
//   constexpr rio::ObserverHooks kHooks[] = {
//       {.type = "CTBlip",
//        .import_after = rio::MakeObserveImportFunc<ImportBlip>(),
//        .export_before = rio::MakeObserveExportFunc<ExportBlip>()},
//   };
//   rio::RegisterObservers(kHooks);
#pragma once

#include <google/protobuf/message.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

#include "collab/ooxml/context/export_context.h"
#include "collab/ooxml/context/import_context.h"
#include "collab/ooxml/convtype/result_type.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::rio {

using ObserveImportFunc = bool (*)(const std::shared_ptr<ImportContext>&, ResultType&, TreeNodePtr&,
                                   google::protobuf::Message&);
using ObserveExportFunc = bool (*)(const std::shared_ptr<ExportContext>&, ResultType&,
                                   google::protobuf::Message&, TreeNodePtr&);

// Hooks of one type; null for none.
struct ObserverHooks {
  std::string_view type;  // The name of the message without its package: "CTBlip".
  ObserveImportFunc import_before = nullptr;
  ObserveImportFunc import_after = nullptr;
  ObserveExportFunc export_before = nullptr;
  ObserveExportFunc export_after = nullptr;
};

// Enters the hooks for the rest of the process, each in place of an earlier one of its type and
// moment; a null one changes nothing. They hold for every mapping call that starts afterwards.
// May be called again, and from any thread.
void RegisterObservers(std::span<const ObserverHooks> table);

// What is registered for one type.
struct HookSlots {
  std::atomic<ObserveImportFunc> import_before;
  std::atomic<ObserveImportFunc> import_after;
  std::atomic<ObserveExportFunc> export_before;
  std::atomic<ObserveExportFunc> export_after;
};

// Valid for the life of the process, and shows later registrations.
const HookSlots& HooksOf(std::string_view type);

// How many times RegisterObservers has entered hooks: what is learnt of the hooks of a type holds
// while this stays the same. Safe from any thread.
uint64_t HooksGeneration();

namespace detail {

// `message` as the hook's T. Null where a hook of a type with a T of its own meets the message of a
// type that extends it, which it cannot read; such hooks take google::protobuf::Message.
template <typename T>
T* Typed(google::protobuf::Message& message) {
  if constexpr (std::is_base_of_v<T, google::protobuf::Message>) {
    return &message;
  } else {
    return message.GetDescriptor() == T::descriptor() ? static_cast<T*>(&message) : nullptr;
  }
}

template <typename T>
T* MessageOf(bool (*)(const std::shared_ptr<ImportContext>&, bool&, TreeNodePtr&, T&),
             google::protobuf::Message& message) {
  return Typed<T>(message);
}

template <typename T>
T* MessageOf(bool (*)(const std::shared_ptr<ExportContext>&, bool&, T&, TreeNodePtr&),
             google::protobuf::Message& message) {
  return Typed<T>(message);
}

// Shows `result` to `call` as the flag `matched`, and changes it only if the flag changes.
template <typename Call>
bool WithMatchedFlag(ResultType& result, Call call) {
  const bool was_matched = result != ResultType::kFailure;
  bool matched = was_matched;
  const bool settled = call(matched);
  if (matched != was_matched) result = matched ? ResultType::kSuccess : ResultType::kFailure;
  return settled;
}

}  // namespace detail

template <auto kHook>
constexpr ObserveImportFunc MakeObserveImportFunc() {
  return [](const std::shared_ptr<ImportContext>& context, ResultType& result, TreeNodePtr& node,
            google::protobuf::Message& message) {
    return detail::WithMatchedFlag(result, [&](bool& matched) {
      auto* typed = detail::MessageOf(kHook, message);
      return typed && kHook(context, matched, node, *typed);
    });
  };
}

template <auto kHook>
constexpr ObserveExportFunc MakeObserveExportFunc() {
  return [](const std::shared_ptr<ExportContext>& context, ResultType& result,
            google::protobuf::Message& message, TreeNodePtr& node) {
    return detail::WithMatchedFlag(result, [&](bool& matched) {
      auto* typed = detail::MessageOf(kHook, message);
      return typed && kHook(context, matched, *typed, node);
    });
  };
}

}  // namespace brevane::docs::ooxml::rio
