/*
 * Answers questions about a model file without changing it: both converters rebuild the document
 * from `src_path`, gather references into a fresh pb::Data and hand it to the context as the
 * response's data. One walks the document's property lists and can also write a file of user ids;
 * the other reads field codes. The data is attached only after the gathering is done, so a model
 * that cannot be read leaves the context's data as it was.
 */
#include "converter/word/command/query.h"

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/api/doc/pb/model.pb.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/base/resource_names.h"
#include "converter/word/base/fields.h"
#include "converter/word/base/references.h"
#include "converter/word/base/revision.h"

namespace brevane::docs::converter::word::command {
namespace {

constexpr std::string_view kAttachmentField = "ATTACHMENT";

template <typename List>
std::vector<std::string> ReferencesOf(const List& list, ReferenceKind kind) {
  std::vector<std::string> references;
  for (const auto& [key, value] : list) ListReferences(value, kind, references);
  return references;
}

// The pieces of `text` between runs of white space.
std::vector<std::string_view> Words(std::string_view text) {
  // The pieces are views into `text` and hold only as long as its characters do; a caller that
  // keeps one must copy it.
  std::vector<std::string_view> words;
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  // For " ATTACHMENT  a1 " the first piece runs from 1 to 11 and the second from 13 to 15; the
  // search from 15 then finds nothing and ends the loop.
  for (size_t start = text.find_first_not_of(kSpace); start != std::string_view::npos;) {
    size_t end = text.find_first_of(kSpace, start);
    words.push_back(text.substr(start, end - start));
    start = end == std::string_view::npos ? end : text.find_first_not_of(kSpace, end);
  }
  return words;
}

}  // namespace

ErrorRef WordQueryConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts, false);
}

ErrorRef WordQueryConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  const Opts& opts = *ctx->opts;
  ErrorOr<core::doc::Document> document = ReadModelToDoc(opts.src_path);
  RETURN_IF_ERROR(document);
  auto data = std::make_shared<pb::Data>();
  // One filter serves all the reports below, so with filtering on, a reference already met as an
  // image is not listed again as an attachment.
  UniqueFilter filter(opts.res_filter_switch != 0);
  auto report = [&](std::vector<std::string> references, bool attachments) {
    for (const std::string& reference : references) {
      if (filter.Seen(reference)) continue;
      // The mark may stand anywhere in the reference, and images that carry it are still reported.
      if (attachments && reference.find("docx:") != std::string::npos) continue;
      auto* mappings =
          attachments ? data->mutable_attachmentmappings() : data->mutable_imagemappings();
      mappings->Add()->mutable_from()->set_value(reference);
    }
  };
  report(ReferencesOf(document->drawings(), ReferenceKind::kImage), false);
  report(ReferencesOf(document->embedded_objects(), ReferenceKind::kImage), false);
  report(ReferencesOf(document->drawings(), ReferenceKind::kWorkbook), true);
  report(ReferencesOf(document->embedded_objects(), ReferenceKind::kObject), true);
  report(ReferencesOf(document->pictures(), ReferenceKind::kImage), false);
  std::vector<std::string> bullets;
  ListReferences(document->numberings(), ReferenceKind::kImage, bullets);
  report(std::move(bullets), false);
  // Set before the user file is written, so the data is in the context even when that write fails.
  ctx->data = std::move(data);

  if (opts.uid_path.empty()) return {};
  // The set gives the ascending order and drops repeated ids.
  std::set<std::string> users;
  document->GetAllUserIds(users);
  // Written also when there is no user, so that a file of an earlier job is never read as this
  // job's.
  std::string text;
  for (const std::string& user : users) text += user + '\n';
  return WriteResultFile(opts.uid_path, text, pb::kWiteUidFileError);
}

ErrorRef AttConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts, false);
}

ErrorRef AttConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  ErrorOr<core::doc::Document> document = ReadModelToDoc(ctx->opts->src_path);
  RETURN_IF_ERROR(document);
  auto data = std::make_shared<pb::Data>();
  ForEachField(*document, [&](const std::string& text, int64_t, int64_t) {
    if (!std::string_view(text).starts_with(kAttachmentField)) return;
    std::vector<std::string_view> words = Words(text);
    // The first word is the field's name and the second the id: "ATTACHMENT a1 x" gives "a1". Ids
    // named by several fields are listed each time.
    if (words.size() < 2) return;
    data->add_attachmentmappings()->mutable_from()->set_value(std::string(words[1]));
  });
  ctx->data = std::move(data);
  return {};
}

}  // namespace brevane::docs::converter::word::command
