// Commands for stories, headers and watermarks, and the requests that build them for a document.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "collab/core/base/command/request.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/command/text_factory/delete_text.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// A command of the type that inserts a story of `type`, without mutations. The main story's for a
// type that is none of the others.
std::unique_ptr<DocCommand> BuildInsertStoryCommand(model::STStoryType type);

// A DocInsertHeader command: gives the section whose properties are keyed at `sect_pos` the
// properties `sect_pr`, and inserts at `pos` an empty header sub-story whose end mark carries
// `story_pr`.
std::shared_ptr<DocCommand> BuildInsertHeaderCommand(int64_t sect_pos,
                                                     const model::CTSectPr& sect_pr, int64_t pos,
                                                     const model::CTHdrStoryPr& story_pr,
                                                     const Document& document);

// A DocDeleteHeader command: gives the section `sect_pr` and deletes [begin, end).
std::shared_ptr<DocCommand> BuildDeleteHeaderCommand(int64_t sect_pos,
                                                     const model::CTSectPr& sect_pr, int64_t begin,
                                                     int64_t end);

// New header or footer sub-stories, one for each story property, to be inserted at `pos`.
template <typename StoryPr>
struct SubStoryInfo {
  int64_t pos = -1;
  std::vector<StoryPr> story_prs;
};
using HdrInfo = SubStoryInfo<model::CTHdrStoryPr>;
using FtrInfo = SubStoryInfo<model::CTFtrStoryPr>;

// Appends the properties of the marks of sub-story `index` of `info`, which holds a start mark, an
// empty paragraph and an end mark that carries the story property.
void SetSubStoryPr(MutationList& out, const HdrInfo& info, int index);
void SetSubStoryPr(MutationList& out, const FtrInfo& info, int index);

// A DocInsertWatermark command that puts `picture` into the headers of the section keyed at
// `sect_pos` that `sect_pr` refers to and the document holds, and then into the new ones of
// `headers`, inserted along with those of `footers` and with `sect_pr` as the section's
// properties.
std::shared_ptr<DocCommand> BuildInsertWatermarkCommand(
    int64_t sect_pos, const model::CTSectPr& sect_pr, const HdrInfo& headers,
    const FtrInfo& footers, const model::CTPictureWml& picture, const Document& document);

namespace request {

// A reference of `type` to a new sub-story, whose story property, with the same new id, it appends
// to `story_prs`.
template <typename StoryPr>
std::unique_ptr<model::CTHdrFtrRef> HdrFtrBuilder(model::STHdrFtr type,
                                                  std::vector<StoryPr>& story_prs);

// Each gives the section references of the three kinds, even, default and first, to new
// sub-stories, and appends their story properties to `story_prs` in that order.
void AddHdr(model::CTSectPr& sect_pr, std::vector<model::CTHdrStoryPr>& story_prs);
void AddFtr(model::CTSectPr& sect_pr, std::vector<model::CTFtrStoryPr>& story_prs);

// Puts a picture into the headers of a section. The footers of a section that has some stay as
// they are.
class InsertWatermarkRequest final : public core::request::Request {
 public:
  // `sect_pos` is the key of the section's properties. Where there are none, the command is empty.
  // A section without headers gets a header and a footer of each kind first (the footers only
  // where it has none).
  InsertWatermarkRequest(int64_t sect_pos, model::CTPictureWml picture)
      : sect_pos_(sect_pos), picture_(std::move(picture)) {}
  // The section gets a new header of each kind of `missing` that it has none of, and no footers.
  InsertWatermarkRequest(int64_t sect_pos, model::CTPictureWml picture,
                         std::vector<model::STHdrFtr> missing)
      : sect_pos_(sect_pos), picture_(std::move(picture)), missing_(std::move(missing)) {}

  std::shared_ptr<Command> ToCommand(const Docs& docs) const override;

 private:
  int64_t sect_pos_;
  model::CTPictureWml picture_;
  std::optional<std::vector<model::STHdrFtr>> missing_;
};

// Deletes [pos, pos + len) as BuildDeleteTextCommand does. The command is submitted under the
// least id of the temporary text that lies in the span, if any.
class DeleteTextRequest final : public core::request::Request {
 public:
  DeleteTextRequest(int64_t pos, int64_t len, DeleteTextOrigin origin)
      : pos_(pos), len_(len), origin_(origin) {}

  std::shared_ptr<Command> ToCommand(const Docs& docs) const override;

 private:
  int64_t pos_;
  int64_t len_;
  DeleteTextOrigin origin_;
};

}  // namespace request
}  // namespace brevane::docs::core::doc
