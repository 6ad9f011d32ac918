// The handler of an element whose whole subtree maps into one mirror message.
#pragma once

#include <memory>
#include <utility>

#include "collab/ooxml/context/import_context.h"
#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"

namespace brevane::docs::ooxml::importer::doc {

// Takes the element's subtree out of the walk at its start tag, maps it, and submits the message
// under the element's name. The descendants reach no handler of their own, but the mapping may hand
// a subtree back to the element handlers (text boxes, math text), which then work inside this
// element's scope. What does not map is left out of the message.
class CommHandlerBase : public WordBaseHandler {
 public:
  explicit CommHandlerBase(const HandlerArgs& args, ImportFeature feature = ImportFeature::kBasic)
      : WordBaseHandler(args, feature) {}

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void Submit() override { SubmitAs(name(), TakeMessage()); }

  // The context in which the subtree is mapped.
  std::shared_ptr<ImportContext> MakeImportContext(const PartContextPtr& context);

  // Lets a subclass prepare the context before the subtree is mapped.
  virtual void OnXsdImportBefore(const std::shared_ptr<ImportContext>& context) {}
  virtual google::protobuf::Message& ModelMessage() = 0;
  virtual MessagePtr TakeMessage() = 0;
};

template <typename T>
class CommHandler : public CommHandlerBase {
 public:
  using CommHandlerBase::CommHandlerBase;

 protected:
  google::protobuf::Message& ModelMessage() override { return *message_; }
  MessagePtr TakeMessage() override { return std::move(message_); }
  T& message() { return *message_; }

 private:
  std::unique_ptr<T> message_ = std::make_unique<T>();
};

// The whole subtree mapped into a T, submitted under the element's name.
template <typename T, ImportFeature kFeature = ImportFeature::kBasic>
class Mapped final : public CommHandler<T> {
 public:
  explicit Mapped(const HandlerArgs& args) : CommHandler<T>(args, kFeature) {}
};

template <typename T>
constexpr ElementRow MappedRow(std::string_view ns, std::string_view name) {
  return Row<Mapped<T>>(ns, name);
}

}  // namespace brevane::docs::ooxml::importer::doc
