// The lists of ranges that are named by an id.
#pragma once

#include <set>
#include <string>

#include "collab/core/doc/propertylist/base/range_list.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc::propertylist {

using CommentRange = RangeList<model::CTMarkupRange>;
using QuoteRange = RangeList<model::CTQuoteRange>;
using Bookmark = RangeList<model::CTBookmark>;
using PermissionRange = RangeList<model::CTPermStart>;

class RevisionRange final : public RangeList<model::CTRevisionPr> {
 public:
  void GetAllUserIds(std::set<std::string>& user_ids) const override;
};

}  // namespace brevane::docs::core::doc::propertylist
