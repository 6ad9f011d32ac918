/*
 * Loads the file of user names into a collector and registers it in the job under the revision
 * type; without a path, or with an empty file, the job stays untouched.
 */
#include "converter/word/handler/export_options.h"

#include <memory>

#include "collab/ooxml/io/base/revision_collector.h"
#include "converter/base/file.h"

namespace brevane::docs::converter::word::handler {

ErrorOr<std::shared_ptr<ooxml::BaseCollector>> ReadAuthorNames(const std::string& path) {
  if (path.empty()) return std::shared_ptr<ooxml::BaseCollector>();
  ErrorOr<pb::UidMaps> names = ReadOptionFile<pb::UidMaps>(path, false);
  // Tested before the general error return, as an empty file is allowed and would otherwise stop
  // the export.
  if (names.code() == pb::kFileEmpty) return std::shared_ptr<ooxml::BaseCollector>();
  RETURN_IF_ERROR(names);
  auto collector = std::make_shared<ooxml::exporter::doc::RevisionCollector>();
  for (const auto& [user, name] : names->uidmaps()) collector->Emplace(user, name);
  return std::shared_ptr<ooxml::BaseCollector>(std::move(collector));
}

ErrorRef RevisionsHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  ErrorOr<std::shared_ptr<ooxml::BaseCollector>> names = ReadAuthorNames(ctx->opts->uid_path);
  RETURN_IF_ERROR(names);
  // `try_emplace` keeps a revision collector that is already registered.
  if (*names) CollectorsOf(*ctx).try_emplace(ooxml::CollectorType::kRevision, std::move(*names));
  return {};
}

}  // namespace brevane::docs::converter::word::handler
