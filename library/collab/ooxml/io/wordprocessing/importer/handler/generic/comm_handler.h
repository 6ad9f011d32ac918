// The handler of an element whose whole subtree maps into one mirror message.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/context/import_context.h"
#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"

namespace brevane::docs::ooxml::importer::doc {

// The messages that earlier elements of one factory mapped to, by what those elements were made
// of, so that an element written as one of them was takes a copy of its message without a tree or
// a walk. Only elements that depend on nothing but their own markup and the references that their
// mapping noted are kept: every name of them bears the prefix "w", the part's map binds it to a
// known namespace and no element redeclares prefixes, every observer hook that the mapping called
// read nothing but the element and those references (ImportContext::ElementAlone), and the mapping
// left nothing out. A copy is taken only while each of those references still leads to the id
// that the mapping put in its place. Those that the mapping walks first and those beyond the
// limits below are mapped as usual.
class MappedMessages {
 public:
  // Reads ahead the content of `element`, to be mapped into a message of `type`, into the key of
  // the element: false when the element is not of those that are kept.
  bool Read(const google::protobuf::Descriptor& type, const TreeNode& element,
            Extractor& extractor);
  // The message of the element read last, of its type, or null; null too when a reference of its
  // mapping leads to another id now, in `context`'s part.
  const google::protobuf::Message* Find(const PartContext* context) const;
  // Keeps a copy of `message`, the mapping of the element read last, and the references that the
  // mapping noted, in place of what the element's key held, while there is room.
  void Add(const google::protobuf::Message& message,
           std::vector<ImportContext::Reference> references);
  // How many messages are kept.
  size_t size() const { return messages_.size(); }

  // An element of more events, or a key longer than this, is mapped as usual.
  static constexpr size_t kMostEvents = 256;
  static constexpr size_t kLongestKey = 4096;
  // Messages beyond this many are not kept: a document of distinct properties costs a bounded
  // amount of memory.
  static constexpr size_t kMostMessages = 4096;

 private:
  // The messages hold for this map alone; one element of another forgets them.
  NamespaceMapPtr namespaces_;
  bool known_prefix_ = false;  // Whether `namespaces_` binds "w" to a known namespace.
  struct Mapping {
    std::unique_ptr<google::protobuf::Message> message;
    std::vector<ImportContext::Reference> references;
  };
  StringMap<Mapping> messages_;
  // The key of the element read last, written in place. Each piece is its length and its bytes, so
  // that no two contents give one key. A key that would outgrow the buffer is not kept.
  class Key {
   public:
    void Clear() {
      size_ = 0;
      whole_ = true;
    }
    void Put(char tag) {
      if (size_ < bytes_.size()) {
        bytes_[size_++] = tag;
      } else {
        whole_ = false;
      }
    }
    void Put(std::string_view piece);
    // False once something did not fit.
    bool whole() const { return whole_; }
    std::string_view view() const { return {bytes_.data(), size_}; }

   private:
    std::array<char, kLongestKey> bytes_;
    size_t size_ = 0;
    bool whole_ = true;
  };

  bool PutStart(std::string_view name, const Attributes& attributes);

  Key key_;
};

// Takes the element's subtree out of the walk at its start tag, maps it, and submits the message
// under the element's name. The descendants reach no handler of their own, but the mapping may hand
// a subtree back to the element handlers (text boxes, math text), which then work inside this
// element's scope. The factory table's reading rules (MappingRules) rewrite the subtree first. What
// does not map is left out of the message.
class CommHandlerBase : public WordBaseHandler {
 public:
  // With `remembered`, an element that the factory's MappedMessages knows takes its message from
  // there.
  explicit CommHandlerBase(const HandlerArgs& args, ImportFeature feature = ImportFeature::kBasic,
                           bool remembered = false)
      : WordBaseHandler(args, feature), remembered_(remembered) {}

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void Submit() override { SubmitAs(name(), TakeMessage()); }

  // The context in which the subtree is mapped.
  std::shared_ptr<ImportContext> MakeImportContext(const PartContextPtr& context);
  // Rewrites `tree` by the factory table's reading rules, where the table has them.
  void ApplyReadingRules(TreeNode& tree);

  // Lets a subclass prepare the context before the subtree is mapped.
  virtual void OnXsdImportBefore(const std::shared_ptr<ImportContext>& context) {}
  virtual google::protobuf::Message& ModelMessage() = 0;
  virtual MessagePtr TakeMessage() = 0;
  // Makes the message, which nothing has touched since it was made, a copy of `message`, which is
  // of its type.
  virtual void CopyMessage(const google::protobuf::Message& message) = 0;

 private:
  bool remembered_;
};

template <typename T>
class CommHandler : public CommHandlerBase {
 public:
  using CommHandlerBase::CommHandlerBase;

 protected:
  google::protobuf::Message& ModelMessage() override { return *message_; }
  MessagePtr TakeMessage() override { return std::move(message_); }
  // Merging into the empty message copies without clearing it first, which walks every field.
  void CopyMessage(const google::protobuf::Message& message) override {
    message_->MergeFrom(static_cast<const T&>(message));
  }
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

// Mapped, for elements that documents write alike many times over, such as the properties of runs
// and paragraphs: each markup is mapped once (MappedMessages).
template <typename T>
class Remembered final : public CommHandler<T> {
 public:
  explicit Remembered(const HandlerArgs& args)
      : CommHandler<T>(args, ImportFeature::kBasic, /*remembered=*/true) {}
};

template <typename T>
constexpr ElementRow RememberedRow(std::string_view ns, std::string_view name) {
  return Row<Remembered<T>>(ns, name);
}

}  // namespace brevane::docs::ooxml::importer::doc
