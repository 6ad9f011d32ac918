// Resource records read from the content of a word document: its pictures, its audio links, and
// the records of embedded objects and remote attachments, for the resource manager that registers
// and uploads resources by them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/resource/resource_meta.h"
#include "collab/core/doc/data/doc_data.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core {

// The keys of an audio record's extra map.
inline constexpr char kAudioDuration[] = "duration";
inline constexpr char kAudioFileSize[] = "fileSize";

// One record per picture, in position order; a drawing without a picture reference, or one whose
// reference is of no known form, adds nothing.
std::vector<ResourceMeta> GetDrawingResources(const std::shared_ptr<doc::Document>& document);

// One record per audio hyperlink field, in position order; the fields inside a found field are
// not visited. Empty for a null document.
std::vector<ResourceMeta> GetAudioResources(const std::shared_ptr<doc::Document>& document);

// The record of an audio hyperlink: 21012 for a link that is not valid audio, 11008 for a missing
// or empty anchor id (\zuaci), missing recording data (\zued) or data that does not unescape.
// Data that is not JSON still gives a record, of the attachment service and without url.
ErrorOr<ResourceMeta> BuildAudioResourceMeta(const HyperLinkResult& hyperlink);

// The link is both url and id; a package link is located in the package and takes its extension
// from the link, any other from the object's program id.
ErrorOr<ResourceMeta> BuildEmbeddedObjectResourceMeta(const std::string& link,
                                                      const std::string& prog_id);
// A remote attachment; the extension gains a leading dot, an empty one stays empty.
ErrorOr<ResourceMeta> BuildRemoteAttachmentMeta(const std::string& link,
                                                const std::string& extension);

}  // namespace brevane::docs::core
