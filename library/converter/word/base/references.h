// The references of a word document to its resources: pictures (of DrawingML blips, VML image data
// and VML fills), the links of DrawingML pictures, the workbooks of charts and the payloads of
// embedded objects. One walker finds them wherever they nest (groups, canvases, fills, shapes,
// bullets), so that no handler keeps its own list of paths.
#pragma once

#include <google/protobuf/message.h>

#include <functional>
#include <string>
#include <vector>

#include "collab/core/doc/document/document.h"

namespace brevane::docs::converter::word {

// kLinkedImage is the link of a DrawingML picture (a:blip r:link): the address of a file outside
// the package, or the id of the picture that the blip embeds as well.
enum class ReferenceKind : uint8_t { kImage, kWorkbook, kObject, kLinkedImage };

// Takes one stored reference and answers its replacement; an empty answer keeps it. A reference
// that occurs twice is offered twice.
using UrlRewriter = std::function<std::string(const std::string& reference)>;

// Offers every set reference of `kind` inside `message`, depth first in field order, and writes the
// non-empty answers. A rewritten picture of a DrawingML picture holder is marked not to fit its
// layout automatically. Returns whether anything changed.
bool RewriteReferences(google::protobuf::Message& message, ReferenceKind kind,
                       const UrlRewriter& rewrite);

// Appends the references of `kind`, empty ones included.
void ListReferences(const google::protobuf::Message& message, ReferenceKind kind,
                    std::vector<std::string>& references);

// The same over the places of a document that hold such references: its drawings, VML pictures,
// embedded objects, the picture bullets of its numbering, its background and the picture fills of
// its theme. A drawing that holds both the anchored
// and the inline form and whose pictures change keeps only the form its graphic is in. With
// `packaged_only`, only references that begin with "docx:" are offered.
void RewriteDocumentReferences(core::doc::Document& document, ReferenceKind kind,
                               const UrlRewriter& rewrite, bool packaged_only = false);
std::vector<std::string> ListDocumentReferences(const core::doc::Document& document,
                                                ReferenceKind kind);

}  // namespace brevane::docs::converter::word
