#include "converter/word/handler/export_options.h"

#include <memory>

#include "collab/ooxml/io/base/revision_collector.h"
#include "converter/base/file.h"

namespace brevane::docs::converter::word::handler {

ErrorRef RevisionsHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  const std::string& path = ctx->opts->uid_path;
  if (path.empty()) return {};
  ErrorOr<pb::UidMaps> names = ReadOptionFile<pb::UidMaps>(path, false);
  if (names.code() == pb::kFileEmpty) return {};
  RETURN_IF_ERROR(names);
  auto collector = std::make_shared<ooxml::exporter::doc::RevisionCollector>();
  for (const auto& [user, name] : names->uidmaps()) collector->Emplace(user, name);
  CollectorsOf(*ctx).try_emplace(ooxml::CollectorType::kRevision, std::move(collector));
  return {};
}

}  // namespace brevane::docs::converter::word::handler
