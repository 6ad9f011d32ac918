// The encoding that a label names, and the one that a page declares in its head.
#pragma once

#include <string>
#include <string_view>

namespace brevane::docs::charset {

// The name of an encoding label that ICU or a table of ours decodes, or empty when none does.
std::string EncodingOfLabel(std::string_view label);

// The encoding that a meta element of `text` declares, as HTML's prescan of a page reads it;
// empty for none.
std::string MetaDeclaredEncoding(std::string_view text);

// The encoding that an XML declaration at the start of `text` names ("<?xml version="1.0"
// encoding="windows-1251"?>"); empty for none.
std::string XmlDeclaredEncoding(std::string_view text);

}  // namespace brevane::docs::charset
