#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "collab/core/base/command/command.h"
#include "collab/core/doc/command/pb/command.pb.h"
#include "collab/core/doc/command/pb/commandwithmeta.pb.h"
#include "collab/core/doc/mutation/doc_mutation.h"

namespace brevane::docs::core::doc {

// A command of a word document. All its mutations are DocMutations.
//
//   DocCommand command(command::pb::DocInsertText);
//   command.AddMutation<InsertTextMutation>(u"text", 0);
//   command.AddMutation<ModifyPropertyMutation>(0, 4, std::move(bold)).set_base_len(length);
class DocCommand : public Command {
 public:
  DocCommand() = default;
  explicit DocCommand(command::pb::Type type) : type_(type) {}

  // Move the message in, and no record is copied. Records of no known type are left out. An empty
  // or reversed deletion stays, and is noted on std::cout.
  explicit DocCommand(command::pb::Command message);
  // The same; the command has metadata even when the message has none.
  explicit DocCommand(command::pb::CommandWithMeta message);

  // Appends the mutation of `record`, moved in, as the message constructor does for the record at
  // `position` of its message, counting from 1.
  void AddRecord(mutation::pb::MutationData&& record, int position);

  // For a record to be read in place: an empty mutation of the class that holds records of
  // `type`, when that class keeps nothing but its record (property, setting and range mutations);
  // null for the others. Once its record is read, append the mutation itself if the record is
  // still of `type`, and hand the record to AddRecord otherwise.
  static std::shared_ptr<DocMutation> MakeEmptyMutation(mutation::pb::Type type);

  // Appends a T made of `args`, and returns it.
  template <typename T, typename... Args>
  T& AddMutation(Args&&... args) {
    return static_cast<T&>(
        *mutations().emplace_back(std::make_shared<T>(std::forward<Args>(args)...)));
  }

  // May be a number that the enumeration lacks.
  command::pb::Type type() const { return type_; }
  void set_type(command::pb::Type type) { type_ = type; }

  // The stored form: the type, and a copy of each mutation's record.
  command::pb::Command Data() const;
  // The same, but it empties the command and moves the records that no other list shares.
  command::pb::Command TakeData();

  // "DocInsertText", or "CommandType_500" for a number without a name.
  std::string TypeString() const override;

  // See CopyCommand.
  std::shared_ptr<Command> Copy() const override;

 private:
  command::pb::Type type_ = command::pb::Empty;
};

// Gives `target`, another command, the type, id and popped() of `source`, its extras (shared),
// a copy of its metadata and clones of its mutations. The undo command of `target` stays.
void CopyCommand(const DocCommand& source, DocCommand& target);
// The same, but for the mutations: those of `target` stay.
void CopyCommandHeader(const DocCommand& source, DocCommand& target);

// Gives each mutation without a base length the one it will meet in a text of `base_len` units.
void SetDocCommandBaseLen(Command& command, int64_t base_len);

// Names `author` in the run properties that name none, and drops whatever else their mutations
// carry.
void SetDocCommandAuthorInfo(Command& command, std::string_view author);

}  // namespace brevane::docs::core::doc
