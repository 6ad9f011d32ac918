// The ids of a document's tracked changes and the names of its bookmarks, which the schema
// requires and the export writes as the model keeps them. The import gives them where a file left
// them out, and the reading of a model stored without them gives them the same.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// The ids of a document's tracked changes, which the model keeps in one list keyed by id. Files
// reuse ids across kinds (a deletion beside an insertion of the same id) and across parts, so each
// change claims its own.
class RevisionIds {
 public:
  // `id` when no change of the document has claimed it yet, else (and for an empty one) the
  // lowest decimal id that is still free. Later claims of the returned id get another.
  std::string Claim(std::string id);

  // Takes `id` as held by a change that claims none: no later claim gets it.
  void Reserve(std::string id);

 private:
  std::unordered_set<std::string> claimed_;
  int64_t next_free_ = 1;  // No id below it is free.
};

// Gives each tracked change of the properties that has no id, or an empty one, an id that `ids`
// claims: the changes of a paragraph's properties and of its numbering, of a run's, a row's (its
// insertion and deletion too), a cell's (its insertion, deletion and merge too), a table's, a
// row's exceptions and a section's. A change that has an id keeps it.
void ClaimChangeIds(RevisionIds& ids, model::CTPPr& paragraph);
void ClaimChangeIds(RevisionIds& ids, model::CTRPrWml& run);
void ClaimChangeIds(RevisionIds& ids, model::CTTrPr& row);
void ClaimChangeIds(RevisionIds& ids, model::CTTcPr& cell);
void ClaimChangeIds(RevisionIds& ids, model::CTTblPr& table);
void ClaimChangeIds(RevisionIds& ids, model::CTTblPrEx& exceptions);
void ClaimChangeIds(RevisionIds& ids, model::CTSectPr& section);

// Gives a bookmark of no name a hidden one made of its id ("_Bookmark" and the id): the package
// writes a bookmark only with its name.
void NameBookmark(model::CTBookmark& bookmark);

}  // namespace brevane::docs::core::doc
