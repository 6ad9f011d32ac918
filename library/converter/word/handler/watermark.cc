#include "converter/word/handler/watermark.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/common/vml/watermark.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/story/story_commands.h"
#include "converter/base/file.h"
#include "converter/word/handler/document_of.h"

namespace brevane::docs::converter::word::handler {
namespace {

// The stamped watermark: a text path in DengXian, its text filled in, on a box of 487.95 by
// 97.55 points turned by 315 degrees, centred on the margins behind the text.
constexpr std::string_view kWatermarkPicture =
    R"({"shapetype":[{"idSame":"_x0000_t136",)"
    R"("coordsize":"21600,21600","spt":136,"adj":"10800","pathAttr":"m@7,l@8,m@5,21600l@6,21600e",)"
    R"("egShapeElements":[{"formulas":{"f":[{"eqn":"sum #0 0 10800"},{"eqn":"prod #0 2 1"},)"
    R"({"eqn":"sum 21600 0 @1"},{"eqn":"sum 0 0 @2"},{"eqn":"sum 21600 0 @3"},{"eqn":"if @0 @3 0"},)"
    R"({"eqn":"if @0 21600 @1"},{"eqn":"if @0 0 @2"},{"eqn":"if @0 @4 21600"},{"eqn":"mid @5 @6"},)"
    R"({"eqn":"mid @8 @5"},{"eqn":"mid @7 @8"},{"eqn":"mid @6 @7"},{"eqn":"sum @6 0 @5"}]}},)"
    R"({"path":{"textpathok":"STTrueFalse_t","connecttype":"STConnectType_custom",)"
    R"("connectlocs":"@9,0;@10,10800;@11,21600;@12,10800","connectangles":"270,180,90,0"}},)"
    R"({"textpath":{"on":"STTrueFalse_t","fitshape":"STTrueFalse_t"}},)"
    R"({"handles":{"h":[{"position":"#0,bottomRight","xrange":"6629,14971"}]}},)"
    R"({"lock":{"ext":"STExt_edit","text":"STTrueFalse_t","shapetype":"STTrueFalse_t"}}]}],)"
    R"("shape":[{"textpath":[{"style":"font-family:\"DengXian\";font-size:1pt;font-weight:bold",)"
    R"("string":""}],"idSame":"PowerPlusWaterMarkObject590670874","style":"position:absolute;)"
    R"(left:0;text-align:left;margin-left:0;margin-top:0;width:487.95pt;height:97.55pt;)"
    R"(rotation:315;z-index:-251655168;mso-wrap-edited:f;mso-width-percent:0;)"
    R"(mso-height-percent:0;mso-position-horizontal:center;)"
    R"(mso-position-horizontal-relative:margin;mso-position-vertical:center;)"
    R"(mso-position-vertical-relative:margin;mso-width-percent:0;mso-height-percent:0",)"
    R"("alt":"","spid":"_x0000_s1025","allowincell":"STTrueFalse_f","fillcolor":"silver",)"
    R"("stroked":"STTrueFalse_f","type":"#_x0000_t136"}],"anchorId":"4B7C71B5"})";

ErrorRef ParseFailure(const ErrorRef& error) {
  return MakeError(pb::kJsonToPbError, Format("JsonToPb fail: {}", error->ToString()));
}

constexpr model::STHdrFtr kHeaderKinds[] = {model::STHdrFtr_default, model::STHdrFtr_first,
                                            model::STHdrFtr_even};

// Whether the pages of `section` can show a header of `kind`: the first page's only with titlePg,
// the even pages' only where the document sets even and odd headers apart. (An on/off value without
// `val` is off, as the export writes it.)
bool Shows(const model::CTSectPr& section, model::STHdrFtr kind, bool even_and_odd) {
  switch (kind) {
    case model::STHdrFtr_first:
      return section.title_pg().val().value();
    case model::STHdrFtr_even:
      return even_and_odd;
    default:
      return true;
  }
}

// Puts `picture` into every header that a page can show. A section that lacks a kind of header
// shows the one of the section before it; only where no section before has one is a header made,
// and a first section without any header gets a header and a footer of each kind.
ErrorRef StampEverySection(core::doc::Document& document, const model::CTPictureWml& picture) {
  // The new headers go behind the main story, so the sections keep their keys.
  std::vector<int64_t> keys;
  for (auto section = document.sections().begin(); section; ++section) {
    keys.push_back(section.position());
  }
  const model::CTSettings& settings = document.settings();
  const bool even_and_odd = settings.even_and_odd_headers().val().value();
  std::set<model::STHdrFtr> shown_before;
  for (const int64_t key : keys) {
    const model::CTSectPr* section = document.sections().Find(key);
    if (section == nullptr) continue;
    std::optional<core::doc::request::InsertWatermarkRequest> request;
    if (shown_before.empty() && section->header_reference().empty()) {
      request.emplace(key, picture);
      shown_before.insert(std::begin(kHeaderKinds), std::end(kHeaderKinds));
    } else {
      std::vector<model::STHdrFtr> missing;
      for (const model::STHdrFtr kind : kHeaderKinds) {
        if (section->header_reference().contains(model::STHdrFtr_Name(kind))) {
          shown_before.insert(kind);
        } else if (!shown_before.contains(kind) && Shows(*section, kind, even_and_odd)) {
          missing.push_back(kind);
          shown_before.insert(kind);
        }
      }
      request.emplace(key, picture, std::move(missing));
    }
    std::shared_ptr<core::Command> command = request->ToCommand(document);
    if (command->mutations().empty()) continue;
    core::doc::DocumentCommandExecutor executor;
    auto result = executor.ExecuteCommand(document, *command);
    // A command that fails fails the export: ignoring it would answer 0 for a document whose pages
    // leave unmarked.
    if (!result.ok()) {
      const int32_t code = result.error.code();
      return MakeError(
          std::move(result.error), code,
          Format("the watermark cannot be put into the headers of the section at {}", key - 1));
    }
  }
  return {};
}

}  // namespace

ErrorRef WatermarkHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  switch (static_cast<CmdType>(ctx->opts->cmd_type)) {
    case CmdType::kExport:
      return ProcessExport(ctx);
    case CmdType::kImport:
      return ProcessImport(ctx);
    default:
      return {};
  }
}

ErrorRef StampWatermarkFile(const std::string& path, core::doc::Document* document) {
  if (path.empty()) return {};
  std::string text;
  RETURN_IF_ERROR(
      ReadOptionText(path, text, pb::kReadJsonFileError, "watermark json format error"));
  ErrorOr<pb::Watermark> watermark =
      ParseOptionFile<pb::Watermark>(path, text, true, pb::kJsonToPbError, "JsonToPb fail");
  RETURN_IF_ERROR(watermark);
  if (watermark->show() == 0 || watermark->text().empty()) return {};
  if (document == nullptr || document->sections().empty()) {
    return MakeError(pb::kSectionEmpty, "section empty");
  }
  ErrorOr<model::CTPictureWml> picture = JsonToPb<model::CTPictureWml>(kWatermarkPicture, false);
  if (!picture.ok()) return ParseFailure(picture.error);
  if (picture->shape_size() != 1) {
    return MakeError(pb::kWmTempateSizeInvalid, "picturewml shape size != 1");
  }
  if (picture->shape(0).textpath_size() != 1) {
    return MakeError(pb::kWmTempateSizeInvalid, "picturewml shape.textpath size != 1");
  }
  picture->mutable_shape(0)->mutable_textpath(0)->mutable_string()->set_value(watermark->text());
  return StampEverySection(*document, *picture);
}

ErrorRef WatermarkHandler::ProcessExport(const std::shared_ptr<DocContext>& ctx) {
  const std::string& path = ctx->opts->watermark_path;
  return path.empty() ? ErrorRef() : StampWatermarkFile(path, DocumentOf(*ctx));
}

ErrorRef WatermarkHandler::ProcessImport(const std::shared_ptr<DocContext>& ctx) {
  if (ctx->opts->disable_watermark_switch == 0) return {};
  core::doc::Document* document = DocumentOf(*ctx);
  if (document == nullptr) return {};
  auto& pictures = document->pictures();
  for (auto entry = pictures.begin(); entry;) {
    int64_t key = entry.position();
    int64_t anchor = key - 1;
    if (!core::vml::IsWaterMark(entry.value()) ||
        document->CharAt(anchor) == core::PlaceHolder::kSubStoryEnd) {
      ++entry;
      continue;
    }
    auto story = document->FindSubstoryRangeByPos(anchor, model::STStoryType_headerContent);
    if (story.start < 0 || story.end < story.start) {
      ++entry;
      continue;
    }
    // The story's marks keep an empty picture, so that a watermark stamped on its end mark goes
    // with those that the story showed besides it.
    (void)document->SetPictureProperty(story.start + 1, model::CTPictureWml());
    pictures.Insert(story.end, model::CTPictureWml());
    (void)document->DeleteText(anchor, 1);
    entry = pictures.FindUpper(story.start);
  }
  return {};
}

}  // namespace brevane::docs::converter::word::handler
