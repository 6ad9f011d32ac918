/*
 * Turns a text file that holds the Base64 of zlib data into the JSON of the revision inside it.
 * Process reads, decodes, inflates, parses and writes in that order and returns at the first step
 * that fails, so the JSON is written only once a revision has been parsed. Inflate knows nothing
 * of files: Process takes its failures and words them anew with the path of the source.
 */
#include "converter/sheet/command/z2j.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bedrock/error/path_error.h"
#include "bedrock/limits/limits.h"
#include "bedrock/text/format.h"
#include "collab/api/sheet/pb/model.pb.h"
#include "collab/core/base/crypt/encoding.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"

namespace brevane::docs::converter::sheet::command {
namespace {

// Process compares the message of Inflate's failure with this text to choose the reason it gives,
// so both must keep using the one constant.
constexpr std::string_view kNotARevision = "not a compressed revision";

ErrorRef NotARevision() { return MakeError(pb::kBytesToPbError, kNotARevision); }

// The failure of the source at `path`, after the fixed text of the command.
ErrorRef UnusableRevision(const std::string& path, std::string_view why) {
  return PathError(pb::kBytesToPbError, path, "cannot be used", why, kNotARevision);
}

}  // namespace

ErrorOr<std::string> Inflate(std::string_view compressed, uint64_t limit) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return NotARevision();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  auto out = std::make_shared<std::string>();
  // Grows by doubling, so a large revision costs few passes; one byte past the limit is room
  // enough to tell a bomb from a revision of the limit's size.
  int status = Z_OK;
  while (status == Z_OK && out->size() <= limit) {
    const size_t used = out->size();
    // With 100 compressed bytes the passes offer 464 bytes in all, then 928, then 1856, and so on
    // up to limit + 1.
    out->resize(
        std::min<uint64_t>(limit + 1, std::max<size_t>(used * 2, compressed.size() * 4 + 64)));
    stream.next_out = reinterpret_cast<Bytef*>(out->data() + used);
    stream.avail_out = static_cast<uInt>(out->size() - used);
    status = inflate(&stream, Z_NO_FLUSH);
    // Cuts the buffer back to the bytes produced: its size is the offset of the next pass and the
    // count that the limit is tested against.
    out->resize(out->size() - stream.avail_out);
    // Z_BUF_ERROR means that the pass made no progress. With input left the loop goes on with more
    // room; with none left the status stands and ends the loop, which is how a stream cut short
    // comes to be refused.
    if (status == Z_BUF_ERROR && stream.avail_in > 0) status = Z_OK;
  }
  const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  // Tested before `whole`, since a stream stopped past the limit is mostly unfinished too and
  // would otherwise be reported as no revision at all.
  if (out->size() > limit) {
    return MakeError(pb::kBytesToPbError,
                     Format("a compressed revision of more than {} bytes", limit));
  }
  if (!whole) return NotARevision();
  return MakeOKWithShared(std::move(out));
}

ErrorRef Zlib2JsonConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts);
}

ErrorRef Zlib2JsonConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  std::string text;
  if (!ReadJsonFromFile(ctx->opts->src_path, text)) {
    return UnusableFile(pb::kReadJsonFileError, ctx->opts->src_path);
  }
  const std::string& source = ctx->opts->src_path;
  if (text.empty()) return UnusableRevision(source, "it is empty");
  constexpr std::string_view kNoRevision =
      "it is not the Base64 of a compressed revision, as a streamed chunk's workbook or "
      "relatedSheet holds one";
  const std::string compressed = core::crypt::Base64Decode(text);
  if (compressed.empty()) return UnusableRevision(source, kNoRevision);
  ErrorOr<std::string> bytes = Inflate(compressed, limits::kMaxInflatedRevisionSize);
  if (bytes.code() == pb::kBytesToPbError) {
    return UnusableRevision(source, bytes.error->message == kNotARevision
                                        ? kNoRevision
                                        : "it holds " + bytes.error->message);
  }
  RETURN_IF_ERROR(bytes);
  api::sheet::pb::Revision revision;
  if (!revision.ParseFromString(*bytes)) return UnusableRevision(source, kNoRevision);
  return WriteJsonFile(ctx->opts->dst_path, pb::kWiteTxtFileError, {},
                       [&](JsonStream& stream) { return stream.Message(revision); });
}

}  // namespace brevane::docs::converter::sheet::command
