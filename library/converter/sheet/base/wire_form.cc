#include "converter/sheet/base/wire_form.h"

#include <google/protobuf/stubs/common.h>
#include <google/protobuf/wire_format_lite.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace brevane::docs::converter::sheet {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::internal::WireFormatLite;

// What the records of a field hold, as the check reads them; kNothing for a field that it leaves
// to a parse.
enum class Holds : uint8_t { kNothing, kVarint, kFixed64, kFixed32, kText, kBytes, kMessage };

// Field numbers from this on, rare in the stored messages, are left to a parse.
constexpr int kFieldLimit = 1024;
// A parse nests a hundred messages deep; the stored ones nest a few.
constexpr int kMostDepth = 32;
// A parse reads a varint of up to ten bytes; a size of four is far below its limit.
constexpr int kMostVarintBytes = 10;
constexpr int kMostSizeBytes = 4;

Holds HoldsOf(const FieldDescriptor& field) {
  if (field.is_map()) return Holds::kNothing;
  switch (field.type()) {
    case FieldDescriptor::TYPE_INT32:
    case FieldDescriptor::TYPE_INT64:
    case FieldDescriptor::TYPE_UINT32:
    case FieldDescriptor::TYPE_UINT64:
    case FieldDescriptor::TYPE_SINT32:
    case FieldDescriptor::TYPE_SINT64:
    case FieldDescriptor::TYPE_BOOL:
    case FieldDescriptor::TYPE_ENUM:
      return Holds::kVarint;
    case FieldDescriptor::TYPE_DOUBLE:
    case FieldDescriptor::TYPE_FIXED64:
    case FieldDescriptor::TYPE_SFIXED64:
      return Holds::kFixed64;
    case FieldDescriptor::TYPE_FLOAT:
    case FieldDescriptor::TYPE_FIXED32:
    case FieldDescriptor::TYPE_SFIXED32:
      return Holds::kFixed32;
    case FieldDescriptor::TYPE_STRING:
      return Holds::kText;
    case FieldDescriptor::TYPE_BYTES:
      return Holds::kBytes;
    case FieldDescriptor::TYPE_MESSAGE:
      return Holds::kMessage;
    case FieldDescriptor::TYPE_GROUP:
      return Holds::kNothing;
  }
  return Holds::kNothing;
}

// The wire type of the records of a field, by what it holds; none for nothing.
constexpr WireFormatLite::WireType kWireTypes[] = {
    WireFormatLite::WIRETYPE_END_GROUP,        WireFormatLite::WIRETYPE_VARINT,
    WireFormatLite::WIRETYPE_FIXED64,          WireFormatLite::WIRETYPE_FIXED32,
    WireFormatLite::WIRETYPE_LENGTH_DELIMITED, WireFormatLite::WIRETYPE_LENGTH_DELIMITED,
    WireFormatLite::WIRETYPE_LENGTH_DELIMITED};

bool SkipVarint(const uint8_t*& p, const uint8_t* end) {
  // Most stored numbers take one byte.
  if (p < end && *p < 0x80) {
    ++p;
    return true;
  }
  for (int i = 0; i < kMostVarintBytes && p < end; ++i) {
    if (*p++ < 0x80) return true;
  }
  return false;
}

bool ReadSize(const uint8_t*& p, const uint8_t* end, size_t& size) {
  if (p < end && *p < 0x80) {
    size = *p++;
    return true;
  }
  size = 0;
  for (int i = 0; i < kMostSizeBytes && p < end; ++i) {
    const uint8_t byte = *p++;
    size |= size_t{byte & 0x7fu} << (7 * i);
    if (byte < 0x80) return true;
  }
  return false;
}

// Whether the `size` bytes at `p` are UTF-8 as a parse checks a text: ASCII, which most stored
// texts are, is taken eight bytes at a time without the full check.
bool IsUtf8(const uint8_t* p, size_t size) {
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  size_t i = 0;
  uint64_t high = 0;
  for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    high |= word;
  }
  for (; i < size; ++i) high |= p[i];
  if ((high & kHighBits) == 0) return true;
  return google::protobuf::internal::IsStructurallyValidUTF8(reinterpret_cast<const char*>(p),
                                                             static_cast<int>(size));
}

}  // namespace

struct WireForms::Form {
  struct Field {
    Holds holds = Holds::kNothing;
    const Form* message = nullptr;
  };
  // By tag, the field number and the wire type together: a record of a wire type that its field
  // does not take holds nothing here.
  std::vector<Field> tags;
  // The one field of a type that holds a number or a text alone, as the wrappers of most stored
  // fields do, and its tag when that takes one byte; else 0.
  uint8_t lone_tag = 0;
  Holds lone = Holds::kNothing;
};

namespace {

// Whether the `size` bytes at `p` surely parse as a message of `form` because they are nothing or
// the one record of its lone number or text: most nested messages, told without a check of their
// own. False leaves the answer to that check.
bool IsLoneRecord(const uint8_t* p, size_t size, const WireForms::Form& form) {
  if (size == 0) return true;
  const uint8_t* const end = p + size;
  if (form.lone_tag == 0 || *p++ != form.lone_tag) return false;
  if (form.lone == Holds::kVarint) return SkipVarint(p, end) && p == end;
  size_t text = 0;
  return ReadSize(p, end, text) && text == static_cast<size_t>(end - p) && IsUtf8(p, text);
}

bool HasForm(const uint8_t* p, const uint8_t* end, const WireForms::Form& form, int depth) {
  while (p < end) {
    uint32_t tag = *p++;
    if (tag >= 0x80) {
      if (p == end || *p >= 0x80) return false;
      tag = (tag & 0x7f) | (uint32_t{*p++} << 7);
    }
    if (tag >= form.tags.size()) return false;
    const WireForms::Form::Field& field = form.tags[tag];
    if (field.holds == Holds::kNothing) return false;
    switch (field.holds) {
      case Holds::kVarint:
        if (!SkipVarint(p, end)) return false;
        break;
      case Holds::kFixed64:
      case Holds::kFixed32: {
        const size_t size = field.holds == Holds::kFixed64 ? 8 : 4;
        if (static_cast<size_t>(end - p) < size) return false;
        p += size;
        break;
      }
      default: {
        size_t size = 0;
        if (!ReadSize(p, end, size) || size > static_cast<size_t>(end - p)) return false;
        if (field.holds == Holds::kText && !IsUtf8(p, size)) return false;
        if (field.holds == Holds::kMessage && !IsLoneRecord(p, size, *field.message) &&
            (depth + 1 >= kMostDepth || !HasForm(p, p + size, *field.message, depth + 1))) {
          return false;
        }
        p += size;
        break;
      }
    }
  }
  return true;
}

}  // namespace

WireForms::WireForms(std::span<const Descriptor* const> types) {
  for (const Descriptor* type : types) Make(*type);
}

WireForms::~WireForms() = default;

const WireForms::Form* WireForms::Find(const Descriptor& type) const {
  const auto found = forms_.find(&type);
  return found == forms_.end() ? nullptr : found->second.get();
}

const WireForms::Form* WireForms::Make(const Descriptor& type) {
  if (const auto found = forms_.find(&type); found != forms_.end()) return found->second.get();
  // Entered before its fields, so that a type that holds itself finds its form.
  Form* form = forms_.emplace(&type, std::make_unique<Form>()).first->second.get();
  for (int i = 0; i < type.field_count(); ++i) {
    const FieldDescriptor& field = *type.field(i);
    const Holds holds = HoldsOf(field);
    if (holds == Holds::kNothing || field.number() >= kFieldLimit) continue;
    const size_t tag =
        WireFormatLite::MakeTag(field.number(), kWireTypes[static_cast<size_t>(holds)]);
    if (tag >= form->tags.size()) form->tags.resize(tag + 1);
    const Form* message = holds == Holds::kMessage ? Make(*field.message_type()) : nullptr;
    form->tags[tag] = {.holds = holds, .message = message};
  }
  const auto held = [](const Form::Field& field) { return field.holds != Holds::kNothing; };
  const auto first = std::ranges::find_if(form->tags, held);
  if (first != form->tags.end() &&
      (first->holds == Holds::kVarint || first->holds == Holds::kText) &&
      std::count_if(first, form->tags.end(), held) == 1 && first - form->tags.begin() < 0x80) {
    form->lone_tag = static_cast<uint8_t>(first - form->tags.begin());
    form->lone = first->holds;
  }
  return form;
}

bool WireForms::Has(std::string_view bytes, const Form& form) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  return HasForm(data, data + bytes.size(), form, 0);
}

}  // namespace brevane::docs::converter::sheet
