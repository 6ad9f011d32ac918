// The document properties that a word document's content controls show. A control bound to a
// property (w:dataBinding) is filled from the property part when a reader opens the file, so the
// property part must hold what the control holds, or the control comes back empty: Word's cover
// pages show the title, subject, author and company so.
#pragma once

#include "collab/core/doc/document/document.h"
#include "collab/ooxml/io/exporter/visitor/property_visitors.h"

namespace brevane::docs::ooxml::exporter::doc {

// The properties of `part` that bound controls of `document` show, each with the text of the
// first such control that shows more than its placeholder, in the order of the part's elements.
// Only the text properties that a reader lets controls bind to count; the dates and the counts of
// the parts are the export's own.
PropertyElements BoundProperties(const core::doc::Document& document, PropertyPart part);

}  // namespace brevane::docs::ooxml::exporter::doc
