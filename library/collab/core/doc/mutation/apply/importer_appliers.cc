// The appliers of a word import. What the document refuses is left out; the import goes on.

#include "collab/core/doc/mutation/apply/importer_appliers.h"

#include <cstdint>

#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/apply/mutation_kinds_internal.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/mutation/update_data_mutation.h"

namespace brevane::docs::core::doc::apply {
namespace {

namespace pb = mutation::pb;

Document& AsDocument(Docs& docs) { return static_cast<Document&>(docs); }

}  // namespace

void ImportInsertText(Docs& docs, const Mutation& mutation, int64_t offset) {
  const auto& insert = static_cast<const InsertTextMutation&>(mutation);
  static_cast<void>(AsDocument(docs).InsertText(insert.text(), offset + insert.index()));
}

// Every property that the mutation carries is merged, whatever its type and mode say; the story
// property is the importer's own business and is not applied. Most mutations carry only run
// properties, so the point properties are looked for one by one only when there is one.
void ImportModifyProperty(Docs& docs, const Mutation& mutation, int64_t offset) {
  Document& document = AsDocument(docs);
  const auto& change = static_cast<const ModifyPropertyMutation&>(mutation);
  const pb::PropertySet& carried = change.data().property();
  const int64_t start = offset + change.start_idx();
  const int64_t end = offset + change.end_idx();
#define BREVANE_ROW(kind, field, ...) || (pb::kind != pb::story && carried.has_##field())
  const bool has_point = false BREVANE_POINT_PROPERTIES(BREVANE_ROW);
#undef BREVANE_ROW
  if (carried.has_run()) {
    static_cast<void>(
        document.SetRunProperty(start, end - start, carried.run(), ModifyRunMode::kMerge));
  }
  if (!has_point) return;
#define BREVANE_ROW(kind, field, Message, accessor, list, Setter, ...)                        \
  if (const model::Message* value = change.accessor(); value && pb::kind != pb::story) {      \
    static_cast<void>(SetPointProperty(document, &Document::Setter, end, *value, pb::merge)); \
  }
  BREVANE_POINT_PROPERTIES(BREVANE_ROW)
#undef BREVANE_ROW
}

// An importer makes each part whole, and sets none of a patch's companions.
void ImportModifySetting(Docs& docs, const Mutation& mutation, int64_t /*offset*/) {
  static_cast<void>(
      ApplySettingParts(AsDocument(docs), AsDocMutation(mutation), Document::PartForm::kWhole));
}

// Permission and quote ranges are not imported.
void ImportInsertRange(Docs& docs, const Mutation& mutation, int64_t offset) {
  Document& document = AsDocument(docs);
  const auto& insert = static_cast<const InsertRangeMutation&>(mutation);
  const int64_t start = offset + insert.start_idx();
  const int64_t length = int64_t{insert.end_idx()} - insert.start_idx();
  if (const model::CTMarkupRange* range = insert.comment_range()) {
    document.SetCommentRangeProperty(start, length, *range);
  }
  if (const model::CTBookmark* range = insert.bookmark_range()) {
    document.SetBookmarkProperty(start, length, *range);
  }
  if (const model::CTRevisionPr* range = insert.revision_range()) {
    document.SetRevisionRangeProperty(start, length, *range);
  }
}

void ImportUpdateData(Docs& docs, const Mutation& mutation, int64_t /*offset*/) {
  static_cast<void>(ApplyUpdateData(AsDocument(docs), AsDocMutation(mutation)));
}

}  // namespace brevane::docs::core::doc::apply
