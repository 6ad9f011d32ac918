// The document properties that a word document's content controls and fields show. A control
// bound to a property (w:dataBinding) is filled from the property part when a reader opens the
// file, and a field that shows one (TITLE, DOCPROPERTY Company) is worked out again from it, so the
// property part must hold what the control or field holds, or it comes back empty: Word's cover
// pages show the title, subject, author and company so, and letter templates their title in the
// header.
#pragma once

#include "collab/core/doc/document/document.h"
#include "collab/ooxml/io/exporter/visitor/property_visitors.h"

namespace brevane::docs::ooxml::exporter::doc {

// The properties of `part` that bound controls of `document` show, each with the text of the
// first such control that shows more than its placeholder, in the order of the part's elements.
// A property that no control shows takes the result of a field that shows it, in the order of the
// fields' ends: a field whose instruction is the property's own keyword or DOCPROPERTY and its
// name, each field inside the instruction read as its result (AUTHOR "{ QUOTE "Jane" }"), with no
// field in its result and a result that is neither blank nor Word's error for an unknown name. The
// first field that shows the property as it is wins, else the first whose switches (\* Upper, \@,
// \#) changed what it shows, which shows it so again; a switch is read with or without a space
// before and after it, so that a name ends at a backslash (TITLE\* Upper, Amount\#"0,00"). A
// keyword that sets its property by an argument (AUTHOR "Jane Doe") shows it as the argument gives
// it, and TEMPLATE \p the template's name without its folders.
// Only the text properties that a reader lets controls bind to, or that a field shows (the last
// author, the revision, the template and the hyperlink base), count; the dates and the counts of
// the parts are the export's own. Of the custom part: the properties that DOCPROPERTY fields name,
// but for the file's own (Title, Pages and the like), each typed as its result reads in the
// document's language (ReadCustomValue).
PropertyElements BoundProperties(const core::doc::Document& document, PropertyPart part);

}  // namespace brevane::docs::ooxml::exporter::doc
