/*
 * Turns the wire bytes of a protobuf message straight into compact JSON, guided by the type's
 * descriptors and without building the message. Both forms of WriteCompactJson go through Write,
 * which sets a Writer over the bytes; Object walks the tags and hands each item to Value, Entry or
 * Packed, and Value goes back into Object or Wrapped for nested messages. They all append to one
 * string, so the order of calls is the order of the text. Drain may empty that string between
 * items, so no step may look back at what it wrote. A false from any step goes straight up to the
 * caller.
 */
#include "converter/base/json_writer.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <type_traits>
#include <utility>

#include "collab/core/base/crypt/encoding.h"

namespace brevane::docs::converter {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::internal::WireFormatLite;
using google::protobuf::io::CodedInputStream;

// Protobuf's printer refuses messages nested more than 64 deep. Those nested deeper than this, well
// short of that, are left to it, so that they print or fail as they always did.
constexpr int kDeepestMessage = 48;

constexpr std::string_view kWellKnownFile = "google/protobuf/";

// Code points beyond ASCII that protobuf's printer writes as escapes, as [first, last]: the C1
// controls and the characters that format text invisibly.
constexpr std::pair<char32_t, char32_t> kEscapedRanges[] = {
    {0x7F, 0x9F},     {0xAD, 0xAD},     {0x600, 0x603},     {0x6DD, 0x6DD},     {0x70F, 0x70F},
    {0x17B4, 0x17B5}, {0x200B, 0x200F}, {0x2028, 0x202E},   {0x2060, 0x2064},   {0x206A, 0x206F},
    {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

// Both ends of a range count as inside it. AppendString asks only about code points from 0x80 up,
// since it settles ASCII, 0x7F included, by itself.
bool IsEscaped(char32_t c) {
  return std::ranges::any_of(
      kEscapedRanges, [c](const auto& range) { return range.first <= c && c <= range.second; });
}

void AppendUnit(std::string& out, uint32_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

void AppendEscaped(std::string& out, char32_t c) {
  if (c < 0x10000) return AppendUnit(out, c);
  c -= 0x10000;
  AppendUnit(out, 0xD800 + (c >> 10));
  AppendUnit(out, 0xDC00 + (c & 0x3FF));
}

// The code point that starts `text` and its length in bytes; a length of 0 where no well-formed
// sequence starts it.
std::pair<char32_t, size_t> DecodeUtf8(std::string_view text) {
  // `text` must not be empty, as the lead byte is read without a check.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // The bounds test comes first, so a sequence cut off by the end of the text fails here instead
  // of reading past it.
  const auto follows = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  const unsigned char lead = byte(0);
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII. For C3 A9, 3
  // << 6 joined with 0x29 gives U+00E9.
  if (lead >= 0xC2 && lead <= 0xDF && follows(1)) {
    return {static_cast<char32_t>((lead & 0x1F) << 6 | (byte(1) & 0x3F)), 2};
  }
  if (lead >= 0xE0 && lead <= 0xEF && follows(1) && follows(2)) {
    const char32_t c = (lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    // Refuses overlong forms and the surrogates, which UTF-8 may not encode: ED A0 80 works out to
    // 0xD800.
    if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
    return {c, 3};
  }
  if (lead >= 0xF0 && lead <= 0xF4 && follows(1) && follows(2) && follows(3)) {
    const char32_t c =
        (lead & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    // A lead of 0xF4 can still pass the end of Unicode: F4 90 80 80 works out to 0x110000.
    if (c < 0x10000 || c > 0x10FFFF) return {0, 0};
    return {c, 4};
  }
  // Reached by a stray continuation byte, a lead byte that UTF-8 does not use, or a sequence with
  // too few bytes after it.
  return {0, 0};
}

// False for text that is not UTF-8, which protobuf's printer mends its own way.
bool AppendString(std::string& out, std::string_view text) {
  out += '"';
  size_t plain = 0;  // Where the bytes that need no escape begin.
  for (size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\' && byte != '<' && byte != '>') {
      ++i;
      continue;
    }
    // Copies the run of plain bytes gathered so far, which has to go out before whatever this byte
    // turns into.
    out.append(text, plain, i - plain);
    if (byte < 0x80) {
      switch (byte) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\r':
          out += "\\r";
          break;
        default:
          AppendUnit(out, byte);
      }
      // The next run begins after the escaped byte, which must not be copied as well.
      plain = ++i;
      continue;
    }
    const auto [c, length] = DecodeUtf8(text.substr(i));
    if (length == 0) return false;
    if (IsEscaped(c)) {
      AppendEscaped(out, c);
      plain = i + length;
    } else {
      // A character that needs no escape opens the next run itself and is copied with it. In "aé"
      // the a goes out now, and the two bytes of é with the append after the loop.
      plain = i;
    }
    i += length;
  }
  out.append(text, plain);
  out += '"';
  return true;
}

template <typename Integer>
void AppendInteger(std::string& out, Integer value, bool quoted) {
  // The longest values, 18446744073709551615 and -9223372036854775808, take 20 characters, so
  // to_chars has room enough. It writes no terminating null, hence the append up to `end`.
  char buffer[24];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  if (quoted) out += '"';
  out.append(buffer, end);
  if (quoted) out += '"';
}

// As protobuf's SimpleDtoa and SimpleFtoa: the shorter of two precisions that reads back the same,
// and the names of the values that are not finite, quoted.
template <typename Real>
void AppendReal(std::string& out, Real value) {
  // JSON has no literals for these values, so they must be caught before any digits are printed.
  if (!std::isfinite(value)) {
    out += std::isnan(value) ? "\"NaN\"" : value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return;
  }
  constexpr bool kDouble = std::is_same_v<Real, double>;
  constexpr int kDigits = kDouble ? DBL_DIG : FLT_DIG;
  // A float is read back with strtof, so that the text is rounded to the precision of the value it
  // is compared with.
  const auto reads_back = [value](const char* text) {
    return (kDouble ? std::strtod(text, nullptr) : std::strtof(text, nullptr)) == value;
  };
  char buffer[32];
  int size = std::snprintf(buffer, sizeof buffer, "%.*g", kDigits, static_cast<double>(value));
  // Tries 15 digits for a double and 6 for a float, then 17 or 9, which are enough to restore any
  // value. 0.1 passes at once as 0.1; a float of 16777216 first prints as 1.67772e+07, which reads
  // back as 16777200, so it is printed again in full.
  if (!reads_back(buffer)) {
    size = std::snprintf(buffer, sizeof buffer, "%.*g", kDigits + (kDouble ? 2 : 3),
                         static_cast<double>(value));
  }
  out.append(buffer, size);
}

// Goes by the path of the file that declares the type, so it holds for the wrappers as well;
// callers that want those must ask IsWrapper first.
bool IsWellKnown(const google::protobuf::FileDescriptor& file) {
  return std::string_view(file.name()).starts_with(kWellKnownFile);
}

bool IsWrapper(const Descriptor& type) {
  switch (type.well_known_type()) {
    case Descriptor::WELLKNOWNTYPE_DOUBLEVALUE:
    case Descriptor::WELLKNOWNTYPE_FLOATVALUE:
    case Descriptor::WELLKNOWNTYPE_INT64VALUE:
    case Descriptor::WELLKNOWNTYPE_UINT64VALUE:
    case Descriptor::WELLKNOWNTYPE_INT32VALUE:
    case Descriptor::WELLKNOWNTYPE_UINT32VALUE:
    case Descriptor::WELLKNOWNTYPE_STRINGVALUE:
    case Descriptor::WELLKNOWNTYPE_BYTESVALUE:
    case Descriptor::WELLKNOWNTYPE_BOOLVALUE:
      return true;
    default:
      return false;
  }
}

// The cast relies on the two protobuf enums numbering the field types alike.
WireFormatLite::WireType WireTypeOf(const FieldDescriptor& field) {
  return WireFormatLite::WireTypeForFieldType(static_cast<WireFormatLite::FieldType>(field.type()));
}

// Tells the types whose single items already have the length-delimited wire type, for which that
// type cannot mean a packed list. Groups are not listed because Object has refused them by then.
bool IsLengthDelimited(const FieldDescriptor& field) {
  return field.type() == FieldDescriptor::TYPE_STRING ||
         field.type() == FieldDescriptor::TYPE_BYTES ||
         field.type() == FieldDescriptor::TYPE_MESSAGE;
}

// Reads the bytes of one message as protobuf's printer does: a field's items one after another, as
// a serialisation lays them out, and fields that the type lacks passed over.
class Writer {
 public:
  // Keeps a reference to `out` and the bare pointer to the drain, so both must outlive the writer.
  Writer(bool keep_field_names, std::string& out, const JsonDrain* drain)
      : keep_field_names_(keep_field_names), out_(out), drain_(drain) {}

  // The message of `type` that the stream holds up to its limit.
  bool Object(const Descriptor& type, CodedInputStream& in, int depth) {
    // The outermost message has depth 0, so the first one refused is at depth 49. Value sends
    // nested wrappers to Wrapped, so only an outermost wrapper is turned away here.
    if (depth > kDeepestMessage || IsWellKnown(*type.file())) return false;
    out_ += '{';
    const FieldDescriptor* open = nullptr;  // The repeated field whose list is open.
    bool first = true;
    // ReadTag gives 0 at the limit and also for a bad tag; the check after the loop tells the two
    // apart.
    while (const uint32_t tag = in.ReadTag()) {
      const FieldDescriptor* field = type.FindFieldByNumber(WireFormatLite::GetTagFieldNumber(tag));
      if (field == nullptr) {
        if (!WireFormatLite::SkipField(&in, tag)) return false;
        continue;
      }
      if (field->type() == FieldDescriptor::TYPE_GROUP || field->is_extension()) return false;
      // `open` is null after a singular field, so this matches only a further item of the list
      // being written. Items of one field must therefore stand together in the bytes: another
      // known field between them closes the list.
      if (field == open) {
        out_ += ',';
      } else {
        // The old list has to be closed before the comma and the next name. Unknown fields do not
        // come this far, so they neither close a list nor cause a comma.
        if (open) out_ += open->is_map() ? '}' : ']';
        open = field->is_repeated() ? field : nullptr;
        if (!first) out_ += ',';
        first = false;
        out_ += '"';
        out_ += keep_field_names_ ? field->name() : field->json_name();
        out_ += "\":";
        if (open) out_ += field->is_map() ? '{' : '[';
      }
      // Repeated numbers may come packed or one to a tag, and the wire type decides which: a
      // length-delimited tag on a repeated double means a packed run.
      const WireFormatLite::WireType wire = WireFormatLite::GetTagWireType(tag);
      if (field->is_map()) {
        if (!Entry(*field->message_type(), in, depth)) return false;
      } else if (field->is_repeated() && wire == WireFormatLite::WIRETYPE_LENGTH_DELIMITED &&
                 !IsLengthDelimited(*field)) {
        if (!Packed(*field, in)) return false;
      } else if (!Value(*field, in, depth)) {
        return false;
      }
      // Asked after each item and not only after each field, so that a long list is handed on
      // while it is still open.
      if (!Drain()) return false;
    }
    if (open) out_ += open->is_map() ? '}' : ']';
    out_ += '}';
    // False where the loop stopped on a bad tag or a zero one and not at the end of the message.
    return in.ConsumedEntireMessage();
  }

 private:
  // The items of a packed list, one after another.
  bool Packed(const FieldDescriptor& field, CodedInputStream& in) {
    uint32_t size = 0;
    if (!in.ReadVarint32(&size)) return false;
    // The limit keeps reads inside the list. PushLimit returns the enclosing limit, which has to
    // be put back before the next tag is read.
    const CodedInputStream::Limit limit = in.PushLimit(static_cast<int>(size));
    for (bool first = true; in.BytesUntilLimit() > 0; first = false) {
      if (!first) out_ += ',';
      // Packed items are never messages, so the depth handed on is of no account. Object has
      // written the opening bracket and closes it later.
      if (!Value(field, in, 0) || !Drain()) return false;
    }
    in.PopLimit(limit);
    return true;
  }

  // A map entry as its key, a colon and its value, each the default where the entry lacks it.
  bool Entry(const Descriptor& entry, CodedInputStream& in, int depth) {
    // ExpectTag moves on only if the wanted tag comes next, so key and value must stand in that
    // order.
    const FieldDescriptor& key = *entry.map_key();
    const FieldDescriptor& value = *entry.map_value();
    uint32_t size = 0;
    if (!in.ReadVarint32(&size)) return false;
    const CodedInputStream::Limit limit = in.PushLimit(static_cast<int>(size));
    // A serialisation writes the key, then the value.
    if (!in.ExpectTag(WireFormatLite::MakeTag(1, WireTypeOf(key)))) return false;
    // JSON names an entry by text: a number's key is quoted, as 64-bit numbers already are.
    const bool quoted = key.cpp_type() != FieldDescriptor::CPPTYPE_STRING &&
                        key.cpp_type() != FieldDescriptor::CPPTYPE_INT64 &&
                        key.cpp_type() != FieldDescriptor::CPPTYPE_UINT64;
    // Value writes a flag or a 32-bit number bare, so the quotes go around the call: a key of true
    // becomes "true".
    if (quoted) out_ += '"';
    if (!Value(key, in, depth)) return false;
    if (quoted) out_ += '"';
    out_ += ':';
    // The value must end exactly at the limit; bytes left over in the entry make it fail.
    if (!in.ExpectTag(WireFormatLite::MakeTag(2, WireTypeOf(value))) || !Value(value, in, depth) ||
        in.BytesUntilLimit() != 0) {
      return false;
    }
    in.PopLimit(limit);
    return true;
  }

  // One item of `field`, whose tag has been read.
  bool Value(const FieldDescriptor& field, CodedInputStream& in, int depth) {
    uint64_t varint = 0;
    uint32_t bits32 = 0;
    uint64_t bits64 = 0;
    switch (field.type()) {
      case FieldDescriptor::TYPE_INT32:
        // A negative int32 is sign-extended to ten bytes on the wire, so all 64 bits are read and
        // then cut down: 0xFFFFFFFFFFFFFFF9 becomes -7.
        if (!in.ReadVarint64(&varint)) return false;
        AppendInteger(out_, static_cast<int32_t>(varint), false);
        return true;
      case FieldDescriptor::TYPE_UINT32:
        if (!in.ReadVarint64(&varint)) return false;
        AppendInteger(out_, static_cast<uint32_t>(varint), false);
        return true;
      case FieldDescriptor::TYPE_SINT32:
        if (!in.ReadVarint64(&varint)) return false;
        // Zigzag keeps small negative numbers short: 3 on the wire stands for -2.
        AppendInteger(out_, WireFormatLite::ZigZagDecode32(static_cast<uint32_t>(varint)), false);
        return true;
      case FieldDescriptor::TYPE_INT64:
        if (!in.ReadVarint64(&varint)) return false;
        AppendInteger(out_, static_cast<int64_t>(varint), true);
        return true;
      case FieldDescriptor::TYPE_UINT64:
        if (!in.ReadVarint64(&varint)) return false;
        AppendInteger(out_, varint, true);
        return true;
      case FieldDescriptor::TYPE_SINT64:
        if (!in.ReadVarint64(&varint)) return false;
        AppendInteger(out_, WireFormatLite::ZigZagDecode64(varint), true);
        return true;
      case FieldDescriptor::TYPE_BOOL:
        if (!in.ReadVarint64(&varint)) return false;
        out_ += varint != 0 ? "true" : "false";
        return true;
      case FieldDescriptor::TYPE_ENUM: {
        if (!in.ReadVarint64(&varint) || IsWellKnown(*field.enum_type()->file())) return false;
        const int number = static_cast<int32_t>(varint);
        // An open enum may hold a number with no name, which is then written bare and without
        // quotes.
        if (const auto* value = field.enum_type()->FindValueByNumber(number)) {
          out_ += '"';
          out_ += value->name();
          out_ += '"';
        } else {
          AppendInteger(out_, number, false);
        }
        return true;
      }
      case FieldDescriptor::TYPE_FIXED32:
        if (!in.ReadLittleEndian32(&bits32)) return false;
        AppendInteger(out_, bits32, false);
        return true;
      case FieldDescriptor::TYPE_SFIXED32:
        if (!in.ReadLittleEndian32(&bits32)) return false;
        AppendInteger(out_, static_cast<int32_t>(bits32), false);
        return true;
      case FieldDescriptor::TYPE_FLOAT:
        if (!in.ReadLittleEndian32(&bits32)) return false;
        AppendReal(out_, WireFormatLite::DecodeFloat(bits32));
        return true;
      case FieldDescriptor::TYPE_FIXED64:
        if (!in.ReadLittleEndian64(&bits64)) return false;
        AppendInteger(out_, bits64, true);
        return true;
      case FieldDescriptor::TYPE_SFIXED64:
        if (!in.ReadLittleEndian64(&bits64)) return false;
        AppendInteger(out_, static_cast<int64_t>(bits64), true);
        return true;
      case FieldDescriptor::TYPE_DOUBLE:
        if (!in.ReadLittleEndian64(&bits64)) return false;
        AppendReal(out_, WireFormatLite::DecodeDouble(bits64));
        return true;
      case FieldDescriptor::TYPE_STRING:
      case FieldDescriptor::TYPE_BYTES: {
        std::string_view text;
        if (!ReadDelimited(in, text)) return false;
        if (field.type() == FieldDescriptor::TYPE_STRING) return AppendString(out_, text);
        out_ += '"';
        // A piece at a time, each a whole number of 3-byte groups but the last, so that a large
        // value goes to the drain as it is encoded.
        constexpr size_t kPiece = kJsonDrainSize / 4 * 3;
        // A full piece is 49152 bytes, which makes 65536 characters of base64, enough to set off
        // the drain each time. Empty bytes skip the loop and leave a pair of quotes.
        for (size_t at = 0; at < text.size(); at += kPiece) {
          out_ += core::crypt::Base64Encode(text.substr(at, kPiece));
          if (!Drain()) return false;
        }
        out_ += '"';
        return true;
      }
      case FieldDescriptor::TYPE_MESSAGE: {
        uint32_t size = 0;
        if (!in.ReadVarint32(&size)) return false;
        const CodedInputStream::Limit limit = in.PushLimit(static_cast<int>(size));
        const Descriptor& type = *field.message_type();
        // The wrapper test must come first, since Object refuses whatever is declared under
        // google/protobuf/.
        const bool written =
            IsWrapper(type) ? Wrapped(type, in, depth + 1) : Object(type, in, depth + 1);
        if (!written || in.BytesUntilLimit() != 0) return false;
        in.PopLimit(limit);
        return true;
      }
      case FieldDescriptor::TYPE_GROUP:
        break;
    }
    return false;
  }

  // A wrapper as its value, the default one when it holds none.
  bool Wrapped(const Descriptor& type, CodedInputStream& in, int depth) {
    const FieldDescriptor& value = *type.field(0);
    // Proto3 leaves a default value out of the bytes, so an Int32Value of 0 arrives empty and is
    // written as 0. The 64-bit zeros are quoted, as Value would quote them.
    if (in.BytesUntilLimit() == 0) {
      switch (value.cpp_type()) {
        case FieldDescriptor::CPPTYPE_STRING:
          out_ += "\"\"";
          return true;
        case FieldDescriptor::CPPTYPE_BOOL:
          out_ += "false";
          return true;
        case FieldDescriptor::CPPTYPE_INT64:
        case FieldDescriptor::CPPTYPE_UINT64:
          out_ += "\"0\"";
          return true;
        default:
          out_ += '0';
          return true;
      }
    }
    const uint32_t tag = in.ReadTag();
    if (tag != WireFormatLite::MakeTag(1, WireTypeOf(value))) return false;
    return Value(value, in, depth) && in.BytesUntilLimit() == 0;
  }

  // Hands the text to the drain once enough of it is gathered.
  bool Drain() {
    // Without a drain the text just gathers. Whatever the caller had in `out` beforehand goes out
    // with the first piece.
    if (drain_ == nullptr || out_.size() < kJsonDrainSize) return true;
    if (!(*drain_)(out_)) return false;
    out_.clear();
    return true;
  }

  static bool ReadDelimited(CodedInputStream& in, std::string_view& text) {
    uint32_t size = 0;
    if (!in.ReadVarint32(&size)) return false;
    const void* data = nullptr;
    int available = 0;
    // The stream reads from one array, which holds the whole of every item.
    if (!in.GetDirectBufferPointer(&data, &available)) return size == 0;
    // The length comes from the bytes themselves, so it is checked before the view is made.
    if (static_cast<uint32_t>(available) < size) return false;
    // The view points into the caller's bytes and copies nothing; Skip then moves the stream past
    // them.
    text = std::string_view(static_cast<const char*>(data), size);
    return in.Skip(static_cast<int>(size));
  }

  const bool keep_field_names_;
  std::string& out_;
  // Null when the whole text is to stay in `out_`.
  const JsonDrain* drain_;
};

bool Write(const Descriptor& type, std::string_view bytes, bool keep_field_names, std::string& out,
           const JsonDrain* drain) {
  // The stream reads the caller's array in place, so `bytes` must stay alive until the call
  // returns.
  CodedInputStream in(reinterpret_cast<const uint8_t*>(bytes.data()),
                      static_cast<int>(bytes.size()));
  return Writer(keep_field_names, out, drain).Object(type, in, 0);
}

}  // namespace

bool WriteCompactJson(const Descriptor& type, std::string_view bytes, bool keep_field_names,
                      std::string& out) {
  return Write(type, bytes, keep_field_names, out, nullptr);
}

bool WriteCompactJson(const Descriptor& type, std::string_view bytes, bool keep_field_names,
                      std::string& out, const JsonDrain& drain) {
  return Write(type, bytes, keep_field_names, out, &drain);
}

bool AppendJsonString(std::string& out, std::string_view text) { return AppendString(out, text); }

}  // namespace brevane::docs::converter
