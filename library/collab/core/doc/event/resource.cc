/*
 * Turns the pictures and audio links of a word document into resource records, and builds records
 * for embedded objects and attachments from a bare link. The two document scans walk marks in
 * position order and hand what they find to a record builder; a builder error drops that one item
 * and the scan goes on. Code that calls a builder directly gets the error itself. Nothing is kept
 * between calls.
 */
#include "collab/core/doc/event/resource.h"

#include <string_view>
#include <utility>

#include "bedrock/json/json.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "collab/core/doc/stringutil/escape.h"

namespace brevane::docs::core {
namespace {

constexpr Logger kLog{"ResourceBuilder"};
// The first code is for a link of the wrong kind, the second for an audio link whose parameters
// cannot be used.
constexpr int32_t kInvalidAudioLink = 21012;
constexpr int32_t kInvalidAudioData = 11008;

// Logs the same text that it returns, so a log line can be matched to the error a caller saw.
ErrorRef Refuse(int32_t code, std::string_view message) {
  kLog.I(message);
  return MakeError(code, message);
}

// Text that does not convert becomes an empty string, which callers cannot tell from empty input.
std::string Utf8(const std::u16string& text) {
  std::optional<std::string> converted = lexconv::UtfConv<char>(std::u16string_view(text));
  return converted ? std::move(*converted) : std::string();
}

// Null means that the switch is absent, an empty string that it is there without a value. The
// pointer leads into the link's own map, so it must not outlive the link.
const std::u16string* Switch(const HyperLinkResult& hyperlink, std::u16string_view name) {
  const auto found = hyperlink.params.find(std::u16string(name));
  return found == hyperlink.params.end() ? nullptr : &found->second;
}

// The picture reference of a drawing, inline or anchored; empty when any step of the path is
// missing.
const std::string& PictureReference(const model::CTDrawingWml& drawing) {
  // The inline form wins; without it the drawing is read as anchored.
  if (drawing.has_inline_keyword()) {
    return drawing.inline_keyword()
        .graphic()
        .graphic_data()
        .pic()
        .blip_fill()
        .blip()
        .embed()
        .value();
  }
  return drawing.anchor().graphic().graphic_data().pic().blip_fill().blip().embed().value();
}

}  // namespace

std::vector<ResourceMeta> GetDrawingResources(const std::shared_ptr<doc::Document>& document) {
  std::vector<ResourceMeta> resources;
  if (!document) return resources;
  const int64_t limit = document->length();
  // Drawings stored at or beyond the document's length are left out.
  for (auto entry = document->drawings().FindUpper(0); entry && entry.position() < limit; ++entry) {
    const std::string& reference = PictureReference(entry.value());
    if (reference.empty()) continue;
    auto meta = BuildResourceMeta(reference, DocsResourceType::kImage, ServiceType::kDefault);
    if (meta.ok()) resources.push_back(*meta);
  }
  return resources;
}

std::vector<ResourceMeta> GetAudioResources(const std::shared_ptr<doc::Document>& document) {
  std::vector<ResourceMeta> resources;
  if (!document) return resources;
  const DocDataRef data = DocDataWith(DocumentRef(document));
  const auto& marks = document->fields();
  // The loop header does not advance the entry; both paths through the body must do so, or the
  // scan would never end.
  for (auto entry = marks.FindUpper(0); entry;) {
    // A mark's position is one more than the text index that the lookup takes.
    const FieldResult field = data->CheckAndGetField(entry.position() - 1);
    // A negative start or a reversed range means that no usable field was found here, so only this
    // one mark is passed over.
    if (field.range.start < 0 || field.range.start > field.range.end) {
      ++entry;
      continue;
    }
    // The jump at the end of the body is made for fields of other kinds too, so an audio link
    // nested in one of them is not visited.
    const HyperLinkResult hyperlink = data->CheckAndGetHyperLink(field);
    if (hyperlink.valid && hyperlink.kind == HyperLinkKind::kAudio) {
      if (auto meta = BuildAudioResourceMeta(hyperlink); meta.ok()) resources.push_back(*meta);
    }
    // Past the field's own separator and end and the fields nested in it.
    entry = marks.FindUpper(field.range.end);
  }
  return resources;
}

// The checks run in a fixed order (kind, anchor, data, unescaping) and the first failure decides
// the error, so a link with several defects reports only the earliest.
ErrorOr<ResourceMeta> BuildAudioResourceMeta(const HyperLinkResult& hyperlink) {
  if (!hyperlink.valid || hyperlink.kind != HyperLinkKind::kAudio) {
    return Refuse(kInvalidAudioLink, "BuildAudioResourceMeta failed with invalid audio hyper link");
  }
  const std::u16string* anchor = Switch(hyperlink, u"\\zuaci");
  if (!anchor)
    return Refuse(kInvalidAudioData, "BuildAudioResourceMeta failed with invalid anchor id");
  if (anchor->empty()) {
    return Refuse(kInvalidAudioData, "BuildAudioResourceMeta failed with empty anchor id");
  }
  ResourceMeta meta;
  meta.type = DocsResourceType::kAudio;
  meta.id = Utf8(*anchor);
  meta.url.clear();
  const std::u16string* placeholder = Switch(hyperlink, u"\\zupd");
  // Only the exact text "0" means remote; "1", "00" or a missing switch gives package.
  meta.location =
      placeholder && *placeholder == u"0" ? ResourceLocation::kRemote : ResourceLocation::kPackage;
  const std::u16string* extra = Switch(hyperlink, u"\\zued");
  if (!extra)
    return Refuse(kInvalidAudioData, "BuildAudioResourceMeta failed with invalid audio info");
  // The data is escaped inside the link, so it has to be unescaped before parsing: "abc%4" fails
  // here, while "abc" passes and fails only as JSON.
  auto decoded = stringutil::Unescape(Utf8(*extra));
  if (!decoded.ok()) return Refuse(kInvalidAudioData, "BuildAudioResourceMeta  Unescape failed");
  auto parsed = json::ParseJson(*decoded);
  if (!parsed.ok()) {
    kLog.I("BuildAudioResourceMeta parse json failed {}", *decoded);
    // Id and location are already set and are kept; url, ext and extras stay empty.
    meta.service_type = ServiceType::kEmbeddedObject;
    return meta;
  }
  const json::JsonRead data = *parsed;
  using json::JsonValueType;
  // A missing newAPI, or one that is not a boolean, counts as false and selects the audio service.
  const bool new_api = data.Get("newAPI").CheckAndAsOr<bool>(JsonValueType::kBoolean, false);
  meta.service_type = new_api ? ServiceType::kEmbeddedObject : ServiceType::kAudio;
  // The service decides which key holds the url: fileId for audio, objKey for attachments. A
  // missing key gives an empty url, not an error.
  if (meta.service_type == ServiceType::kAudio) {
    meta.url = data.Get("fileId").CheckAndAsOr<std::string>(JsonValueType::kString, "");
    kLog.I("BuildAudioResourceMeta service type is audio service, url {}", meta.url);
  } else {
    meta.url = data.Get("objKey").CheckAndAsOr<std::string>(JsonValueType::kString, "");
    kLog.I("BuildAudioResourceMeta service type is attachment service, key {}", meta.url);
  }
  // The dot is added without a check, so data without a fileType gives ".".
  meta.ext = "." + data.Get("fileType").CheckAndAsOr<std::string>(JsonValueType::kString, "");
  // Both keys are written whatever the data holds: 12 gives "12", while 12.5 or a missing value
  // gives "0".
  for (const char* key : {kAudioDuration, kAudioFileSize}) {
    meta.extras[key] =
        std::to_string(data.Get(key).CheckAndAsOr<int64_t>(JsonValueType::kInteger, 0));
  }
  return meta;
}

namespace {

// An attachment known by its link, held by the attachment service.
ResourceMeta AttachmentRecord(const std::string& link) {
  // Location and extension are left to the two callers, which set both.
  ResourceMeta meta;
  meta.type = DocsResourceType::kAttachment;
  meta.url = link;
  meta.id = link;
  meta.service_type = ServiceType::kEmbeddedObject;
  return meta;
}

}  // namespace

ErrorOr<ResourceMeta> BuildEmbeddedObjectResourceMeta(const std::string& link,
                                                      const std::string& prog_id) {
  ResourceMeta meta = AttachmentRecord(link);
  if (IsZipUrl(link)) {
    meta.location = ResourceLocation::kPackage;
    meta.ext = GetResourceExtension(link);
  } else {
    meta.location = ResourceLocation::kRemote;
    meta.ext = std::string(GetFileExtByProgID(prog_id));
  }
  return meta;
}

ErrorOr<ResourceMeta> BuildRemoteAttachmentMeta(const std::string& link,
                                                const std::string& extension) {
  ResourceMeta meta = AttachmentRecord(link);
  meta.location = ResourceLocation::kRemote;
  // The empty test must come first, because front() on an empty string is undefined. "pdf" and
  // ".pdf" both end as ".pdf".
  meta.ext = extension.empty() || extension.front() == '.' ? extension : "." + extension;
  return meta;
}

}  // namespace brevane::docs::core
