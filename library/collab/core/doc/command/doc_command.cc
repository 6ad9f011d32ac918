#include "collab/core/doc/command/doc_command.h"

#include <iostream>
#include <iterator>

#include "bedrock/text/format.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc {
namespace {

// Null for a record of no known type.
std::shared_ptr<DocMutation> MakeMutation(mutation::pb::MutationData&& record) {
  switch (record.type()) {
    case mutation::pb::is:
      return std::make_shared<InsertTextMutation>(std::move(record));
    case mutation::pb::ds:
      return std::make_shared<DeleteTextMutation>(std::move(record));
    case mutation::pb::ir:
      return std::make_shared<InsertRangeMutation>(std::move(record));
    case mutation::pb::dr:
      return std::make_shared<DeleteRangeMutation>(std::move(record));
    default:
      break;
  }
  std::shared_ptr<DocMutation> made = DocCommand::MakeEmptyMutation(record.type());
  if (made) made->data() = std::move(record);
  return made;
}

}  // namespace

std::shared_ptr<DocMutation> DocCommand::MakeEmptyMutation(mutation::pb::Type type) {
  switch (type) {
    case mutation::pb::mp:
      return std::make_shared<ModifyPropertyMutation>();
    case mutation::pb::ms:
      return std::make_shared<ModifySettingMutation>();
    case mutation::pb::ir:
      return std::make_shared<InsertRangeMutation>();
    case mutation::pb::dr:
      return std::make_shared<DeleteRangeMutation>();
    default:
      return nullptr;
  }
}

DocCommand::DocCommand(command::pb::Command message) : type_(message.type()) {
  mutations().reserve(message.mutations_size());
  for (int i = 0; i < message.mutations_size(); ++i) {
    AddRecord(std::move(*message.mutable_mutations(i)), i + 1);
  }
}

void DocCommand::AddRecord(mutation::pb::MutationData&& record, int position) {
  std::shared_ptr<DocMutation> made = MakeMutation(std::move(record));
  if (!made) return;
  if (made->kind() == MutationType::kDeleteText && made->start_idx() >= made->end_idx()) {
    std::cout << "error delete mutation data:" << position << std::endl;
  }
  mutations().push_back(std::move(made));
}

DocCommand::DocCommand(command::pb::CommandWithMeta message)
    : DocCommand(std::move(*message.mutable_data())) {
  set_meta(std::make_shared<Meta>(std::move(*message.mutable_meta())));
}

command::pb::Command DocCommand::Data() const {
  // The copy shares every mutation with this command, so no record is moved.
  return DocCommand(*this).TakeData();
}

command::pb::Command DocCommand::TakeData() {
  command::pb::Command message;
  message.set_type(type_);
  message.mutable_mutations()->Reserve(static_cast<int>(mutations().size()));
  for (std::shared_ptr<Mutation>& entry : std::exchange(mutations(), {})) {
    mutation::pb::MutationData& record = AsDocMutation(*entry).data();
    if (entry.use_count() == 1) {
      *message.add_mutations() = std::move(record);
    } else {
      *message.add_mutations() = record;
    }
    entry.reset();
  }
  return message;
}

std::string DocCommand::TypeString() const {
  if (command::pb::Type_IsValid(type_)) return command::pb::Type_Name(type_);
  return Format("CommandType_{}", static_cast<int>(type_));
}

std::shared_ptr<Command> DocCommand::Copy() const {
  auto copy = std::make_shared<DocCommand>();
  CopyCommand(*this, *copy);
  return copy;
}

void CopyCommand(const DocCommand& source, DocCommand& target) {
  CopyCommandHeader(source, target);
  MutationList clones;
  clones.reserve(source.mutations().size());
  for (const auto& entry : source.mutations()) clones.push_back(AsDocMutation(*entry).Clone());
  target.set_mutations(std::move(clones));
}

void CopyCommandHeader(const DocCommand& source, DocCommand& target) {
  target.set_type(source.type());
  target.set_popped(source.popped());
  target.set_id(source.id());
  target.set_extras(source.extras());
  target.set_meta(source.meta() ? std::make_shared<Command::Meta>(*source.meta()) : nullptr);
}

void SetDocCommandBaseLen(Command& command, int64_t base_len) {
  for (const auto& entry : command.mutations()) {
    DocMutation& change = AsDocMutation(*entry);
    if (!change.has_base_len()) change.set_base_len(base_len);
    if (const auto* insert = MutationCast<InsertTextMutation>(change)) {
      base_len += std::ssize(insert->text());
    } else if (change.kind() == MutationType::kDeleteText) {
      base_len -= int64_t{change.end_idx()} - change.start_idx();
    }
  }
}

void SetDocCommandAuthorInfo(Command& command, std::string_view author) {
  for (const auto& entry : command.mutations()) {
    auto* change = MutationCast<ModifyPropertyMutation>(*entry);
    if (!change || !change->run_property() || change->run_property()->has_author()) continue;
    mutation::pb::PropertySet& properties = *change->data().mutable_property();
    model::CTRPrWml run = std::move(*properties.mutable_run());
    run.mutable_author()->set_value(std::string(author));
    properties.Clear();
    *properties.mutable_run() = std::move(run);
  }
}

}  // namespace brevane::docs::core::doc
