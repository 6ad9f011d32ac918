/*
 * Turns journal records into bytes and back, and decides whether the bytes at an offset form a
 * usable record. Reading goes from the head to the slot's lengths, separators, padding and key,
 * and the first check that fails picks the JournalSlot result. Update sets the lengths, time and
 * state that Serialize then writes, padded to the slot's size. Code that changes pos or size has
 * to recompute verify, as the constructor and Rebuild do, or the record is refused when next read.
 */
#include "collab/core/common/download/cache/journal_record.h"

#include <chrono>
#include <cstring>

#include "bedrock/lexconv/utf.h"
#include "bedrock/text/format.h"
#include "collab/core/base/crypt/crc64.h"

namespace brevane::docs::core::network::cache {
namespace {

void PutInt64(std::string& out, int64_t value) {
  const auto bits = static_cast<uint64_t>(value);
  for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>(bits >> shift));
}

// The caller makes sure that eight bytes are left. The cast to uint8_t keeps a byte such as 0xFF
// from being sign-extended over the bits already gathered.
int64_t GetInt64(std::string_view bytes, int64_t offset) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = bits << 8 | static_cast<uint8_t>(bytes[offset + i]);
  return static_cast<int64_t>(bits);
}

// One line from `offset` without its LF or CR LF; moves `offset` past it. Nothing when no line
// feed is left.
bool ReadLine(std::string_view text, int64_t& offset, std::string& line) {
  const size_t end = text.find('\n', offset);
  if (end == std::string_view::npos) return false;
  std::string_view found = text.substr(offset, end - offset);
  if (found.ends_with('\r')) found.remove_suffix(1);
  line.assign(found);
  offset = static_cast<int64_t>(end) + 1;
  return true;
}

// A key is a name that log lines and other programs print: UTF-8 without NUL.
bool IsKeyText(std::string_view key) {
  return lexconv::IsValidUtf8(key) && key.find('\0') == std::string_view::npos;
}

}  // namespace

int64_t JournalNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t ComputeJournalVerify(int64_t pos, int64_t size) {
  // The separator keeps pairs apart that would otherwise give the same digits, such as 1;23 and
  // 12;3.
  const std::string text = Format("{};{}", pos, size);
  return static_cast<int64_t>(crypt::CRC64::CalcCRC(0, text.data(), text.size()));
}

// A missing first line leaves the offset in place, so the second read fails too and both fields
// end up empty. After a whole header the offset is 15, before the empty third line, which is left
// to the caller.
void JournalHeader::Deserialize(std::string_view text, int64_t& offset) {
  if (!ReadLine(text, offset, tag)) tag.clear();
  if (!ReadLine(text, offset, version)) version.clear();
}

bool JournalEntityHeader::Deserialize(std::string_view file, int64_t offset) {
  if (offset < 0 || std::ssize(file) - offset < kJournalEntityHeadSize + 4) return false;
  magic = static_cast<int32_t>(static_cast<uint32_t>(GetInt64(file, offset) >> 32));
  int64_t at = offset + 4;
  // The list follows the field order of the file, and Serialize has to name the fields in the same
  // order.
  for (int64_t* field : {&pos, &size, &time, &state, &key_size, &data_size, &verify}) {
    *field = GetInt64(file, at);
    at += 8;
  }
  return true;
}

void JournalEntityHeader::Serialize(std::string& out) const {
  const auto bits = static_cast<uint32_t>(magic);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(bits >> shift));
  for (int64_t field : {pos, size, time, state, key_size, data_size, verify}) PutInt64(out, field);
}

// Verify does not cover the state or the two lengths; the lengths are left to the slot checks in
// Deserialize.
bool JournalEntityHeader::IsValid() const {
  return magic == kJournalEntityMagic && pos > 0 && size > 0 && time > 0 &&
         verify == ComputeJournalVerify(pos, size);
}

JournalEntity::JournalEntity(const std::string& key, const std::string& data, int64_t pos) {
  Update(key, data);
  // Update has just sized the slot, since a new head has size 0; verify comes last because it
  // needs both pos and size.
  header.pos = pos;
  header.verify = ComputeJournalVerify(header.pos, header.size);
}

JournalSlot JournalEntity::Deserialize(std::string_view file, int64_t offset) {
  JournalEntityHeader head;
  if (!head.Deserialize(file, offset) || !head.IsValid() || head.pos != offset) {
    return JournalSlot::kBadHead;
  }
  // Copied before the slot is checked, so that a caller told kTruncated or kBadRecord can still
  // use the size.
  header = head;
  const int64_t left = std::ssize(file) - offset;
  // Bounding size by the bytes left also keeps the sum with the overhead below from overflowing.
  if (head.size > left) return JournalSlot::kTruncated;
  // Each length is checked before it is added, so that no sum overflows.
  if (head.key_size < 0 || head.data_size < 0 || head.key_size > head.size ||
      head.data_size > head.size - head.key_size ||
      head.size < head.key_size + head.data_size + kJournalEntityOverhead) {
    return JournalSlot::kBadRecord;
  }
  const std::string_view slot = file.substr(offset, head.size);
  const int64_t key_at = kJournalEntityHeadSize + 1;
  const int64_t data_at = key_at + head.key_size + 1;
  const int64_t padding_at = data_at + head.data_size;
  // With key "key" and data "data" the size is 74: the key starts at 61, the data at 65, and the
  // padding is bytes 69 to 72, before the last line feed.
  const std::string_view padding = slot.substr(padding_at, head.size - 1 - padding_at);
  if (slot[kJournalEntityHeadSize] != '\n' || slot[key_at + head.key_size] != '\n' ||
      slot.back() != '\n' || padding.find_first_not_of(' ') != std::string_view::npos) {
    return JournalSlot::kBadRecord;
  }
  const std::string_view found_key = slot.substr(key_at, head.key_size);
  if (!IsKeyText(found_key)) return JournalSlot::kBadRecord;
  key.assign(found_key);
  data.assign(slot.substr(data_at, head.data_size));
  return JournalSlot::kRecord;
}

void JournalEntity::Serialize(std::string& out) const {
  const size_t start = out.size();
  header.Serialize(out);
  out.push_back('\n');
  out.append(key);
  out.push_back('\n');
  out.append(data);
  const int64_t written = static_cast<int64_t>(out.size() - start);
  if (header.size - written - 1 > 0) out.append(header.size - written - 1, ' ');
  out.push_back('\n');
}

bool JournalEntity::Update(const std::string& new_key, const std::string& new_data) {
  const int64_t needed = std::ssize(new_key) + std::ssize(new_data) + kJournalEntityOverhead;
  // Size 0 means that there is no slot yet, so any contents are taken. Otherwise the slot keeps
  // its size however short the contents get, and verify stays right without being recomputed.
  if (header.size != 0 && header.size < needed) return false;
  key = new_key;
  data = new_data;
  header.time = JournalNow();
  header.state = kEntityStateLive;
  header.key_size = std::ssize(key);
  header.data_size = std::ssize(data);
  if (header.size == 0) header.size = needed;
  return true;
}

bool JournalEntity::Rebuild(int64_t new_pos) {
  // Time and state are kept; only the place, the lengths and verify are set anew.
  if (new_pos > 0) header.pos = new_pos;
  header.key_size = std::ssize(key);
  header.data_size = std::ssize(data);
  header.size = header.key_size + header.data_size + kJournalEntityOverhead;
  const int64_t verify = ComputeJournalVerify(header.pos, header.size);
  const bool changed = verify != header.verify;
  header.verify = verify;
  return changed;
}

bool JournalEntity::IsConsistent() const {
  return header.IsValid() && header.key_size == std::ssize(key) &&
         header.data_size == std::ssize(data) &&
         header.size >= header.key_size + header.data_size + kJournalEntityOverhead;
}

std::string JournalEntity::ToString(bool brief) const {
  if (brief) {
    return Format("pos:{} size:{} state:{} verify:{} time:{} key:{}", header.pos, header.size,
                  header.state, header.verify, header.time, key);
  }
  return Format("pos:{} size:{} state:{} verify:{} time:{} key:{} data:{}", header.pos, header.size,
                header.state, header.verify, header.time, key, data);
}

}  // namespace brevane::docs::core::network::cache
