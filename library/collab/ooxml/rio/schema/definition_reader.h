// Reads the definitions of the schema texts that the program carries into element trees, without
// the general XML reader: each type that a job maps is read once, and the general reader's set-up
// and checks cost most tiny jobs several million instructions over the few hundred they use.
#pragma once

#include <string_view>

#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::rio {

// The tree of a definition, as ReadXmlFromString would give it for the part that the mapping reads:
// names, attributes in their order, children and text. Namespace declarations are not kept.
//
// Reads only the plain form of the texts: elements with double-quoted attributes and nothing else.
// Returns null for anything else (text, entities, comments, a broken tag), which the caller then
// reads with the general reader.
TreeNodePtr ReadPlainDefinition(std::string_view xml);

}  // namespace brevane::docs::ooxml::rio
