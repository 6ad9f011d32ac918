// The markup that nearly all of a part is made of, scanned straight off its bytes: Expat spends
// some 2,000 instructions on each element of a worksheet, hashing its name and each attribute's.
//
// The plain form read here is a strict subset of XML that needs no DTD: tags with ASCII names and
// at most 64 attributes, whose values hold no reference, '<' or white space other than the space;
// character data in UTF-8 of XML characters, with references only to the five predefined entities
// and no "]]>". Whatever these functions read, Expat reads as well-formed and reports alike;
// anything else they answer kOther for, and it is left to Expat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collab/ooxml/tree/attributes.h"

namespace brevane::docs::ooxml::importer::markup {

enum class Scan : uint8_t {
  kRead,   // Read whole; the position is past it.
  kMore,   // The bytes end before it does: read it again with more of them.
  kOther,  // Not of the form that the function reads. The position is unchanged.
};

struct StartTag {
  // Views of the bytes scanned.
  std::string_view name;
  std::vector<Attribute> attributes;
  // Whether it ends with "/>".
  bool empty = false;
};

// Each reads from `bytes[at]`, where a token starts, and advances `at` past what it read and
// `lines` by the line ends in it.

// A start tag or an empty-element tag of the plain form, of no more than 64 attributes and without
// two of one name.
Scan ReadStartTag(std::string_view bytes, size_t& at, StartTag& tag, uint64_t& lines);
// An end tag of the plain form.
Scan ReadEndTag(std::string_view bytes, size_t& at, std::string_view& name, uint64_t& lines);
// Character data of the plain form, up to the next '<', which stays unread: the text as written,
// and whether it holds a reference or a carriage return. Not kRead when no '<' follows it yet.
Scan ReadCharacters(std::string_view bytes, size_t& at, std::string_view& text, bool& replaced,
                    uint64_t& lines);
// Calls `piece` with the text of `characters`, which ReadCharacters answered, as XML reads it: each
// reference replaced, and each line end of a carriage return, alone or before a line feed, a line
// feed. In one piece or more.
template <typename Piece>
void Replace(std::string_view characters, Piece&& piece);

// The end of the character data and the one token of markup from `at`, which is where a token
// starts in the content of an element, for Expat to read them: past the tag, comment, CDATA
// section or processing instruction that follows the data. kOther where no markup of those kinds
// begins after the data, or where a character of the markup is cut off by its end, which Expat
// would read as unfinished; for bytes that are not well-formed the end is somewhere beyond the
// first fault.
Scan FindMarkupEnd(std::string_view bytes, size_t at, size_t& end);
// The end of the root element's start tag, for Expat to read the prolog and that tag; kOther for a
// document type declaration, a byte order mark other than UTF-8's, an encoding declared other than
// UTF-8 without UTF-8's byte-order mark, or whatever other bytes come first.
Scan FindRootStartEnd(std::string_view bytes, size_t& end);

// Whether an encoding label names UTF-8 in one of the spellings that writers use: "UTF-8", "utf8",
// "UTF8", "utf_8", and every other label registered for it ("csUTF8", "unicode-1-1-utf-8",
// "cp65001"). Letters are compared without case, and only letters and digits count.
bool NamesUtf8(std::string_view label);
// The encoding label of the XML declaration that `bytes` begin with, after any byte-order mark of
// UTF-8; empty for none, or where the declaration is unfinished.
std::string_view DeclaredEncoding(std::string_view bytes);
// The encoding in which Expat is to read a part that begins with `bytes`, where it would refuse the
// one declared, or null: UTF-16 where they begin with its byte-order mark, which tells it whatever
// the declaration calls it ("UCS-2", "unicode", "ISO-10646-UCS-2"); UTF-8 where they begin with
// its byte-order mark, which wins over a declaration of another encoding as it does in browsers,
// or where the declaration names it in another spelling ("utf8", "UTF_8"). Expat takes the names
// "UTF-16" and "UTF-8" alone.
const char* ReadingEncoding(std::string_view bytes);
// The encoding that a part beginning with `bytes` declares and that the byte-order mark before it,
// UTF-8's or UTF-16's, overrules: the mark tells the encoding in which the part is read (see
// ReadingEncoding). Empty where the declaration names the mark's encoding, or there is none.
std::string OverruledEncoding(std::string_view bytes);

template <typename Piece>
void Replace(std::string_view characters, Piece&& piece) {
  constexpr std::string_view kEntities[][2] = {
      {"lt;", "<"}, {"gt;", ">"}, {"amp;", "&"}, {"quot;", "\""}, {"apos;", "'"}};
  size_t from = 0;
  size_t at;
  while ((at = characters.find_first_of("&\r", from)) != std::string_view::npos) {
    if (at > from) piece(characters.substr(from, at - from));
    from = at + 1;
    if (characters[at] == '\r') {
      // Before a line feed it is dropped, and the line feed begins the next piece.
      if (from == characters.size() || characters[from] != '\n') piece("\n");
      continue;
    }
    const std::string_view rest = characters.substr(from);
    for (const auto& [reference, text] : kEntities) {
      if (rest.starts_with(reference)) {
        piece(text);
        from += reference.size();
        break;
      }
    }
  }
  if (from < characters.size()) piece(characters.substr(from));
}

}  // namespace brevane::docs::ooxml::importer::markup
