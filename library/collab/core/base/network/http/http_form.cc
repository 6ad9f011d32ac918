/*
 * Serves a request body in pieces, so that a caller with a buffer of any size can pull a form of
 * strings and files in order. A multipart read finds the entity at the body position, drains it
 * through the entity's own read, which asks its data source, and ends with the tail. The
 * multipart, the entity and the source each keep a position, and these advance together. Lengths
 * are known before the first read, and an entity whose source runs short makes the read fail
 * rather than shorten the body.
 */
#include "collab/core/base/network/http/http_form.h"

#include <algorithm>
#include <cstring>

#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/device/scoped.h"
#include "bedrock/nio/local/local_file_system.h"

namespace brevane::docs::core::network::http {
namespace {

constexpr std::string_view kCRLF = "\r\n";
constexpr int32_t kOutOfRange = 34;

}  // namespace

ErrorOr<long long> StringFormData::Read(char* buffer, long long size) {
  long long n = std::min<long long>(size, Available());
  if (n <= 0) return MakeOKWith(0LL);
  std::memcpy(buffer, data.data() + position, static_cast<size_t>(n));
  position += n;
  return MakeOKWith(n);
}

// A size of -1 means not learnt yet. The first call stores its result, a failure as 0, so later
// calls return the same number even if the file has changed since.
int64_t FileFormData::Size() const {
  if (size >= 0) return size;
  const nio::FileSystem files = nio::GetLocalFileSystem();
  ErrorOr<nio::FileStatus> status = files.GetFileStatus(nio::Path(path));
  size = status.ok() ? status->size : 0;
  if (!status.ok()) {
    size_error = std::move(status.error);
  } else if (!status->Exists()) {
    // The status of a missing file is no failure; opening it gives the file system's own error.
    ErrorOr<nio::RandomAccessSource> opened = files.OpenReadRandomly(nio::Path(path));
    if (!opened.ok()) size_error = std::move(opened.error);
  }
  return size;
}

// Size() is called for its side effect: its first call is what fills size_error.
ErrorOr<void> FileFormData::CheckSize() const {
  (void)Size();
  return size_error;
}

ErrorOr<long long> FileFormData::Read(char* buffer, long long count) {
  RETURN_IF_ERROR(CheckSize());
  long long wanted = std::min<long long>(count, Available());
  if (wanted < 1) return MakeOKWith(0LL);
  ASSIGN_OR_RETURN(nio::RandomAccessSource source,
                   nio::GetLocalFileSystem().OpenReadRandomly(nio::Path(path)));
  const nio::ScopedDevice closing(source);
  RETURN_IF_ERROR(source.Seek({.value = position}));
  nio::Buffer block;
  ErrorOr<int64_t> read = source.Read(block, wanted);
  // A file that has become shorter since its size was learnt ends early, as a short source does.
  if (read.code() == EndOfFileError.code) return MakeOKWith(0LL);
  RETURN_IF_ERROR(read);
  const long long n = block.Read(buffer, std::min<long long>(block.Size(), wanted));
  position += n;
  return MakeOKWith(n);
}

std::string HttpFormEntity::ComposeHeader() const {
  std::string out = Format("--{}\r\nContent-Disposition: form-data; name=\"{}\";", boundary, name);
  if (!filename.empty()) out += Format(" filename=\"{}\"", filename);
  out += kCRLF;
  if (!content_type.empty()) out += Format("Content-Type: {}\r\n", content_type);
  if (!transfer_encoding.empty()) {
    out += Format("Content-Transfer-Encoding: {}\r\n", transfer_encoding);
  }
  out += kCRLF;
  return out;
}

// The 2 is the CR LF after the data. The header counts as stored, so it must be composed before
// any length is taken.
int64_t HttpFormEntity::Length() const {
  return static_cast<int64_t>(header.size()) + (data ? data->Size() : 0) + 2;
}

ErrorOr<long long> HttpFormEntity::Read(char* buffer, long long size) {
  const int64_t h = static_cast<int64_t>(header.size());
  const int64_t d = data ? data->Size() : 0;
  const int64_t length = h + d + 2;
  if (length - position <= 0) return MakeOKWith(0LL);
  long long c = 0;
  if (position < h) {
    c = std::min<long long>(size, h - position);
    std::memcpy(buffer, header.data() + position, static_cast<size_t>(c));
    position += c;
  }
  if (c >= size) return MakeOKWith(c);
  if (data && position < h + d) {
    ErrorOr<long long> read = data->Read(buffer + c, size - c);
    RETURN_IF_ERROR(read);
    position += *read;
    c += *read;
  }
  if (c >= size || length - position <= 0) return MakeOKWith(c);
  if (length - position <= 2) {
    long long k = std::min<long long>(size - c, length - position);
    // The index is 0 or 1: when the last buffer ended between CR and LF, this read supplies the LF
    // alone.
    std::memcpy(buffer + c, kCRLF.data() + (position - h - d), static_cast<size_t>(k));
    position += k;
    c += k;
    return MakeOKWith(c);
  }
  // Reached when the data gave fewer bytes than its size. With a header of 10 and data of 100, a
  // source that stops after 40 leaves position at 50 and 62 bytes to go, more than the line end.
  // Failing here also keeps the loop in HttpMultiPart::Read from spinning on an entity that no
  // longer moves.
  return MakeError(kOutOfRange, "the available of form entity tail is out of range.");
}

bool HttpMultiPart::Add(const HttpFormEntity& entity) {
  if (entity.name.empty() || entity.data == nullptr || entity.data->Size() <= 0 ||
      boundary.empty()) {
    return false;
  }
  HttpFormEntity& stored = entities.emplace_back(entity);
  // ComposeHeader() writes the boundary into the header, so the boundary has to be set first. The
  // stored copy still shares its data source, and that source's position, with the caller's
  // entity.
  stored.boundary = boundary;
  stored.header = stored.ComposeHeader();
  return true;
}

int64_t HttpMultiPart::Size() const {
  int64_t total = static_cast<int64_t>(tail.size());
  for (const HttpFormEntity& entity : entities) total += entity.Length();
  return total;
}

// Turns a body offset into an entity by taking off whole lengths: with entities of 100 and 50
// bytes, 120 becomes 20 in the second, and 150 gives end().
std::vector<HttpFormEntity>::iterator HttpMultiPart::FindEntityByPosition(long long at) {
  for (auto it = entities.begin(); it != entities.end(); ++it) {
    if (at < it->Length()) return it;
    at -= it->Length();
  }
  return entities.end();
}

ErrorOr<long long> HttpMultiPart::ReadTail(char* buffer, long long size, long long offset) const {
  const auto length = static_cast<long long>(tail.size());
  if (offset < 0 || offset >= length) {
    return MakeError(kOutOfRange, "tail start value of multipart is out of range.");
  }
  long long n = std::min(size, length - offset);
  std::memcpy(buffer, tail.data() + offset, static_cast<size_t>(n));
  return MakeOKWith(n);
}

ErrorOr<long long> HttpMultiPart::Read(char* buffer, long long size) {
  const int64_t total = Size();
  const int64_t entity_total = total - static_cast<int64_t>(tail.size());
  if (total - position <= 0) return MakeOKWith(0LL);
  long long c = 0;
  auto it = FindEntityByPosition(position);
  if (it != entities.end() && size > 0) {
    while (c < size) {
      ErrorOr<long long> read = it->Read(buffer + c, size - c);
      RETURN_IF_ERROR(read);
      c += *read;
      position += *read;
      // The next entity starts only when this one is used up. A buffer that fills midway leaves
      // the entity's position for the next call to go on from.
      if (it->Length() - it->position <= 0 && ++it == entities.end()) break;
    }
  }
  if (c < size) {
    ErrorOr<long long> read = ReadTail(buffer + c, size - c, position - entity_total);
    RETURN_IF_ERROR(read);
    c += *read;
    position += *read;
  }
  return MakeOKWith(c);
}

// All positions must go back together: the body position picks the entity, but the entity and its
// data read on from their own.
void HttpMultiPart::Reset() {
  position = 0;
  for (HttpFormEntity& entity : entities) {
    entity.position = 0;
    if (entity.data) entity.data->Reset();
  }
}

}  // namespace brevane::docs::core::network::http
