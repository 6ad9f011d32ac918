/*
 * Copies pictures and attachments out of a job's source package into a folder, under names made
 * from their bytes, and sets up the lookups by which an export turns a model's resource URLs into
 * local files. A ResourceManager is initialised first, over a package or over a folder alone;
 * GetResource then makes the folder when a copy first needs it, hashes the bytes while they stream
 * into a draft file, and moves the draft to its final name. ResourceMappings relies on those names
 * to recognise a copy in another folder. Failures to write travel as kMkdirError, which tells them
 * apart from resources that cannot be read. What an import or export could not place ends up in
 * the job's data, as mappings with a `from`.
 */
#include "converter/impexp/res_manager.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bedrock/error/path_error.h"
#include "bedrock/logging/log.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/stop_cleanup.h"
#include "bedrock/nio/local/whole_file.h"
#include "bedrock/nio/path/path.h"
#include "bedrock/text/format.h"
#include "collab/core/base/crypt/digest.h"
#include "collab/core/base/crypt/encoding.h"
#include "collab/core/base/datapicture/data_picture.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/ooxml/io/base/collector.h"
#include "collab/ooxml/io/crypt/decryptor.h"
#include "collab/ooxml/io/crypt/file_type.h"
#include "converter/base/job_outputs.h"
#include "converter/base/resource_names.h"

namespace brevane::docs::converter {
namespace {

constexpr Logger kLogger{"ResourceMapping"};

// Resources are copied in pieces, so that a large attachment is never held whole.
constexpr int64_t kCopyPieceSize = 512 * 1024;
// The hexadecimal digits of a copy's name, from the first 20 bytes of its digest.
constexpr size_t kCopyNameBytes = 20;

std::string ParentOf(const std::string& path) { return nio::Path(path).GetParent().text(); }

std::string Join(const std::string& dir, std::string_view name) {
  return (nio::Path(dir) / name).text();
}

// The first collector registered for resources stays: try_emplace leaves an existing one alone.
// The new collector is built either way, so `options` and `lookup` are used up even when it is
// then dropped.
void AddResourceCollector(const std::shared_ptr<DocContext>& ctx, ooxml::ResourceMapOpts options,
                          ooxml::ResourceCollector::Lookup lookup) {
  CollectorsOf(*ctx).try_emplace(
      ooxml::CollectorType::kResource,
      std::make_shared<ooxml::ResourceCollector>(std::move(options), std::move(lookup)));
}

// Reads `source` to its end, handing each piece to `digest` when given, then to `sink` when given.
// A failure of the sink also sets `sink_failed`.
ErrorRef CopyAll(const nio::Source& source, const nio::Sink* sink,
                 core::crypt::Sha256Stream* digest = nullptr, bool* sink_failed = nullptr) {
  nio::Buffer buffer;
  std::string piece;
  // Each turn must leave the buffer empty, as Read adds to it: otherwise bytes of one piece would
  // be hashed or written again with the next. The end of the source is the one way out without an
  // error.
  while (true) {
    ErrorOr<int64_t> read = source.Read(buffer, kCopyPieceSize);
    if (nio::IsEndOfFile(read)) return {};
    RETURN_IF_ERROR(read);
    if (digest != nullptr) {
      piece.resize(static_cast<size_t>(buffer.Size()));
      // Peeking leaves the bytes in the buffer, so that the sink below still gets the same piece
      // that was hashed.
      buffer.PeekAt(0, piece.data(), buffer.Size());
      digest->Update(core::crypt::AsBytes(piece));
    }
    if (sink != nullptr) {
      ErrorOr<int64_t> written = nio::WriteAll(*sink, buffer, buffer.Size());
      if (!written.ok()) {
        if (sink_failed != nullptr) *sink_failed = true;
        return std::move(written.error);
      }
    } else {
      // With no sink nothing takes the bytes out of the buffer, so they are dropped here once
      // hashed.
      buffer.Clear();
    }
  }
}

// The package entry that the URL names after its first ":".
nio::Path EntryOf(std::string_view url) {
  // For "zip:word/media/a.png" the colon is at 3 and the entry is "word/media/a.png"; a URL
  // without a colon is the entry's path as it stands. Later colons stay part of the path.
  size_t colon = url.find(':');
  return nio::Path(colon == std::string_view::npos ? url : url.substr(colon + 1));
}

// An unguessable name in `dir` for a copy on its way.
nio::Path DraftIn(const std::string& dir) {
  std::random_device random;
  // Two 32-bit numbers, each padded to 8 digits, give 16 hexadecimal digits. The draft lies in the
  // folder of the finished copy, so putting it in place is a move within one folder.
  return nio::Path(dir) / Format(".copy-{:08x}{:08x}.tmp", random(), random());
}

// Whether anything is at `path`, a link that leads nowhere included; a path that cannot be looked
// at counts as there, so that nothing is made for it.
bool IsThere(const nio::FileSystem& files, const nio::Path& path) {
  ErrorOr<nio::FileStatus> status = files.GetFileStatus(path, nio::LinkOption::kNoFollowLinks);
  return !status.ok() || status->type != nio::FileKind::kNotFound;
}

// The folder of copies `dir` in which the copy of `url` cannot be written, for `reason`.
ErrorRef CopyNotWritten(const std::string& dir, std::string_view url, std::string_view reason) {
  // kMkdirError is given for a failed write as well as for a folder that cannot be made, because
  // CopyFailed tests for that one code to decide that the job fails.
  return PathError(pb::kMkdirError, Format("the folder {}", dir), "cannot be written",
                   Format("{}; the copy of {} goes there, and tmp_path chooses that folder", reason,
                          EntryOf(url).text()));
}

}  // namespace

FileType GetFileType(std::string_view path) {
  // Built once, on the first call, and never deleted, so it can still be used while the program
  // shuts down. The keys are views of string literals, which last as long.
  static const auto* types = new std::unordered_map<std::string_view, FileType>{
      {"doc", FileType::kDocFile},   {"docx", FileType::kDocxFile}, {"html", FileType::kHtmlFile},
      {"htm", FileType::kHtmlFile},  {"txt", FileType::kTxtFile},   {"xls", FileType::kXlsFile},
      {"xlsx", FileType::kXlsxFile}, {"csv", FileType::kCsvFile},   {"ppt", FileType::kPptFile},
      {"pptx", FileType::kPptxFile},
  };
  // The search covers the whole path, not just its last name: "a.b/file" looks up "b/file" and is
  // unknown, and so is "A.DOCX", as the keys are lower-case.
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return FileType::kUnknownFile;
  auto found = types->find(path.substr(dot + 1));
  return found == types->end() ? FileType::kUnknownFile : found->second;
}

std::string Convert03FileTypeTo07Ext(FileType type) {
  switch (type) {
    case FileType::kDocFile:
      return ".docx";
    case FileType::kXlsFile:
      return ".xlsx";
    case FileType::kPptFile:
      return ".pptx";
    default:
      // This answer has no leading dot and is no extension, so a caller has to rule out the other
      // kinds before appending the result to a name.
      return "unknown";
  }
}

ErrorOr<std::string> CreateTempDir(const std::string& dir) {
  nio::Path path(dir);
  const nio::FileSystem files = nio::GetLocalFileSystem();
  // Another job that ends may remove a folder on the way, which it made, before this one holds the
  // folder: then it is made again. A folder that is there but cannot be held (one that the job may
  // not read) is used without.
  constexpr int kAttempts = 64;
  // Every round looks at the disk afresh, because what was missing may have changed since the last
  // one. There is no pause between rounds; the 64th ends in an error or in the path, never in
  // another try.
  for (int attempt = 1;; ++attempt) {
    // The folders on the way that are not there yet, the outermost first, each the job's once made.
    std::vector<nio::Path> missing;
    // The walk goes upwards until a folder is there or the path is used up. With only "/a" there,
    // "/a/b/c" gives first "/a/b/c", then "/a/b" put in front of it, so that parents are made
    // before their children.
    for (nio::Path at = path; !at.empty() && !IsThere(files, at); at = at.GetParent()) {
      missing.insert(missing.begin(), at);
    }
    for (const nio::Path& folder : missing) {
      // The result is not looked at here: a folder that is still missing makes the recursive call
      // below try again, and that call supplies the error.
      MakeForTheJob(folder.text(), [&] { return files.NewDirectory(folder).ok(); });
    }
    // A folder that could not be made is told in the file system's words. This too waits for a
    // stop, so that nothing that a stop has removed is made again.
    ErrorOr<size_t> made = 0;
    nio::MakeUnlessStopped([&] {
      // Folders that are there already are skipped, so this succeeds when the loop above has made
      // them all, and also when another job made one in between.
      made = files.NewDirectory(path, {.recursive = nio::RecursiveOption::kRecursive,
                                       .exist_option = nio::ExistOption::kSkipIfExists});
    });
    if (!made.ok() && attempt < kAttempts) continue;
    if (!made.ok()) {
      return PathError(pb::kMkdirError, Format("the folder {}", dir), "cannot be made",
                       made.error->message);
    }
    // A failed hold starts another round, which makes the folder again if it has gone. On the last
    // attempt the path is returned without the hold.
    if (HoldForTheJob(path.text()) || attempt == kAttempts) return path.text();
  }
}

std::string JobFolder(const Opts& opts) {
  return nio::Path(opts.tmp_path.empty() ? ParentOf(opts.src_path) : opts.tmp_path).text();
}

ErrorOr<std::string> CreateJobFolder(const Opts& opts) { return CreateTempDir(JobFolder(opts)); }

std::string GetResourcePath(const std::string& dir, const core::crypt::Bytes& digest,
                            std::string_view url) {
  // A SHA-256 digest has 32 bytes, of which the first 20 become 40 digits. The min keeps a shorter
  // digest from being read past its end, at the price of a shorter name that IsCopyName would not
  // accept.
  std::string name = core::crypt::GetRawString(
      core::crypt::BytesView(digest).first(std::min(kCopyNameBytes, digest.size())));
  // Without a "/" rfind gives npos, and npos + 1 wraps round to 0, so the whole URL is taken as
  // the last name. The same idiom serves the other functions that cut off a file name.
  const std::string_view last = url.substr(url.rfind('/') + 1);
  size_t dot = last.rfind('.');
  // "archive.tar.gz" gives ".gz" and "image1" gives ".unknown". The extension is part of the name,
  // so equal bytes under two extensions make two copies.
  name += dot == std::string_view::npos ? std::string_view(".unknown") : last.substr(dot);
  return Join(dir, name);
}

bool IsCopyName(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  constexpr size_t kDigits = 2 * kCopyNameBytes;
  // The least length is 42: 40 digits, the dot at index 40 and one character of extension.
  // Checking it first also keeps the index within the name.
  if (name.size() < kDigits + 2 || name[kDigits] != '.') return false;
  return std::ranges::all_of(name.substr(0, kDigits), [](char c) {
    // Lower-case digits are refused, as the names of copies are written in upper case.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
  });
}

void ResourceMappings::Add(const std::string& from, const std::string& to) {
  // A mapping with an empty `to` still takes its key: a later mapping of the same `from` does not
  // replace it, and Find answers null for it.
  by_from_.try_emplace(from, to);
  // Only names of copies go into the second map. An ordinary name such as "image1.png" may stand
  // for different pictures in different folders, so it must match by its whole path.
  if (IsCopyName(from)) by_copy_name_.try_emplace(from.substr(from.rfind('/') + 1), to);
}

const std::string* ResourceMappings::Find(std::string_view from) const {
  const auto found = by_from_.find(from);
  // The pointer leads into the map, so it must not be used after this object is gone.
  return found == by_from_.end() || found->second.empty() ? nullptr : &found->second;
}

const std::string* ResourceMappings::FindCopy(std::string_view path) const {
  if (path.empty()) return nullptr;
  // The whole path goes first, as the more exact match. If it is unknown or maps to nothing, the
  // file name may still find a copy listed under another folder.
  if (const std::string* to = Find(path)) return to;
  const auto found = by_copy_name_.find(path.substr(path.rfind('/') + 1));
  return found == by_copy_name_.end() || found->second.empty() ? nullptr : &found->second;
}

ErrorOr<std::string> ExtractLocalUrl(std::string pattern, std::string_view url,
                                     const std::string& dir) {
  // The final "/" makes the pattern end at a folder's name: "files/res" does not match within
  // "files/res2/a.png". With "host/files/res/a/b.png?x=1" the name becomes "a/b.png".
  if (!pattern.ends_with('/')) pattern += '/';
  size_t found = url.find(pattern);
  if (found == std::string_view::npos) return MakeError(pb::kExpUrlPatternInvalid);
  std::string_view name = url.substr(found + pattern.size());
  // Without a "?" find gives npos, and substr then keeps the whole name.
  name = name.substr(0, name.find('?'));
  nio::Path relative(name);
  for (std::string_view part : relative.GetParts()) {
    // Only a part that is exactly ".." is refused; a name like "a..b.png" passes. One such part
    // fails the URL even where the path as a whole would stay inside `dir`.
    if (part == "..") return MakeError(pb::kExpUrlPatternInvalid);
  }
  // A doubled slash after the pattern leaves a name that starts with "/", which would be a path of
  // its own rather than one below `dir`.
  if (!name.empty() && relative.IsAbsolute()) return MakeError(pb::kExpUrlPatternInvalid);
  std::string local = name.empty() ? nio::Path(dir).text() : Join(dir, name);
  // Noted as an input, the file is one that GetResource will not replace with a copy.
  NoteForTheJob(local, JobFileRole::kInput,
                Format("the file {} that a URL of the model leads to", local));
  return local;
}

ErrorRef ProcessExportResource(const std::shared_ptr<DocContext>& ctx, const pb::Data& data) {
  ooxml::ResourceMapOpts options;
  // Both lists share one table, pictures first, so a URL that is given as a picture and as an
  // attachment takes the picture's target.
  for (const auto* mappings : {&data.imagemappings(), &data.attachmentmappings()}) {
    for (const pb::ResourceMapping& mapping : *mappings) {
      options.id_table.try_emplace(mapping.from().value(), mapping.to().value());
    }
  }
  AddResourceCollector(ctx, std::move(options),
                       [](const ooxml::ResourceMapOpts& options, const std::string& url) {
                         auto found = options.id_table.find(url);
                         return found == options.id_table.end() ? url : found->second;
                       });
  return {};
}

ErrorRef ProcessExportImageResourceOnce(const std::shared_ptr<DocContext>& ctx,
                                        const std::string& pattern, const std::string& dir) {
  ooxml::ResourceMapOpts options{.local_dir = dir, .image_pattern = pattern};
  AddResourceCollector(
      ctx, std::move(options), [](const ooxml::ResourceMapOpts& options, const std::string& url) {
        // With "/tmp/job" as the folder, "/tmp/job/a.docx" fails the pattern, but then matches the
        // folder itself and comes back as the same path. If both attempts fail the answer is
        // empty, not the URL.
        ErrorOr<std::string> local = ExtractLocalUrl(options.image_pattern, url, options.local_dir);
        // Attachments were turned into files of the folder in the document itself; those stay.
        if (!local.ok()) local = ExtractLocalUrl(options.local_dir, url, options.local_dir);
        return local.GetOr(std::string());
      });
  return {};
}

ooxml::AllowedFiles ExportInputs(const Opts& opts) {
  ooxml::AllowedFiles allowed;
  allowed.AllowDirectory(opts.tmp_path);
  if (opts.res_path.empty()) return allowed;
  ErrorOr<pb::Data> data = GetResponseData(opts.res_path);
  // Mappings that cannot be read narrow the list instead of failing: the answer then holds
  // `tmp_path` alone.
  if (!data.ok()) return allowed;
  for (const auto* mappings : {&data->imagemappings(), &data->attachmentmappings()}) {
    for (const pb::ResourceMapping& mapping : *mappings) {
      allowed.AllowGivenFile(mapping.to().value());
    }
  }
  return allowed;
}

bool ResourceManager::IsEncryptOOXMLFile(const std::string& path) {
  return ooxml::crypt::CheckOOXMLFileIsEncrypt(path);
}

ErrorRef ResourceManager::DecryptOLEFile(const std::string& src, const std::string& password,
                                         const std::string& dst) {
  // The whole package is decrypted in memory before `dst` is touched, so a failed decryption
  // leaves an existing `dst` as it was.
  ErrorOr<nio::Buffer> package = ooxml::crypt::DecryptFile(src, password);
  RETURN_IF_ERROR(package);
  ErrorOr<void> written = nio::WriteFileAtomically(nio::Path(dst), std::move(package).Take());
  if (!written.ok()) {
    return PathError(written.code(), dst, "cannot be written", written.error->message);
  }
  return {};
}

ErrorRef ResourceManager::InitFs(const Opts& opts, const std::string& converted_package) {
  std::string src = opts.src_path;
  nio::zip::ZipConfig config;
  // Encryption is tested before `converted_package` is considered: for an encrypted source the
  // decrypted bytes are used, and a converted package given with it is ignored.
  if (IsEncryptOOXMLFile(src)) {
    ErrorOr<nio::Buffer> package = ooxml::crypt::DecryptFile(src, opts.passwd);
    RETURN_IF_ERROR(package);
    config.buffer = std::move(package).Take();
  } else {
    config.path = converted_package.empty() ? src : converted_package;
  }
  ErrorOr<nio::FileSystem> fs = nio::zip::CreateZipFileSystem(config);
  RETURN_IF_ERROR(fs);
  // The members are set only by this last call, so a failure above leaves the manager as it was.
  return InitFs(opts, std::move(fs).Take());
}

ErrorRef ResourceManager::InitFs(const Opts& opts, nio::FileSystem package) {
  fs_ = std::move(package);
  source_ = opts.src_path;
  temp_dir_ = JobFolder(opts);
  initialized_ = true;
  return {};
}

// initialized_ stays false, by which OpenResource knows that there is no package: it answers data
// URIs and refuses other URLs.
void ResourceManager::InitFolder(const Opts& opts) {
  source_ = opts.src_path;
  temp_dir_ = JobFolder(opts);
}

// The caller has to close the source it gets. `name` is set only when the URL could be resolved to
// a picture or an open package, and it feeds GetResourcePath, which takes nothing but the
// extension from it.
ErrorOr<nio::Source> ResourceManager::OpenResource(std::string_view url, std::string& name) const {
  if (core::datapicture::IsDataUri(url)) {
    std::optional<core::datapicture::DataPicture> picture =
        core::datapicture::DecodeDataPicture(url);
    if (!picture) return NotFoundError("the data URI holds no picture");
    // A data URI has no file name, and its Base64 text may contain "/", so a made-up name carries
    // the extension that belongs to the media type.
    name = Format("picture.{}", core::datapicture::PictureExtension(picture->media_type));
    nio::Buffer bytes;
    bytes.Write(picture->bytes.data(), static_cast<int64_t>(picture->bytes.size()));
    return std::move(bytes).AsSource();
  }
  if (!initialized_) return NotFoundError("no package is open");
  name = url;
  return fs_.OpenRead(EntryOf(url));
}

// Reads the resource to its end just for the digest, so a call costs as much reading as a copy
// does. An ErrorRef that converts to true is a failure.
std::string ResourceManager::GetLocalResourcePath(std::string_view url) const {
  std::string name;
  ErrorOr<nio::Source> source = OpenResource(url, name);
  if (!source.ok()) return {};
  core::crypt::Sha256Stream digest;
  ErrorRef read = CopyAll(*source, nullptr, &digest);
  (void)source->Close();
  if (read) return {};
  return GetResourcePath(temp_dir_, digest.Finish(), name);
}

ErrorOr<std::string> ResourceManager::GetResource(std::string_view url) {
  std::string name;
  // The resource is opened before the folder is made, so one that the package does not have leaves
  // no folder behind.
  ErrorOr<nio::Source> source = OpenResource(url, name);
  RETURN_IF_ERROR(source);
  if (!folder_made_) {
    ErrorOr<std::string> made = CreateTempDir(temp_dir_);
    if (!made.ok()) {
      (void)source->Close();
      return std::move(made.error);
    }
    // Set only after success, so the next resource tries again to make a folder that could not be
    // made.
    folder_made_ = true;
  }
  // The name comes from the bytes, so the copy is made under a draft name first.
  nio::FileSystem local = nio::GetLocalFileSystem();
  const nio::Path draft = DraftIn(temp_dir_);
  // The sink starts out as an error, so the check below holds even if the lambda that opens it is
  // not run.
  ErrorOr<nio::Sink> sink = NotFoundError("not opened");
  // A stop removes the draft, and so does a failure, or memory that runs out as the copy is made;
  // the copy, once in place, is the job's.
  nio::RemovedUnlessKept removed(draft.text(), [&] {
    sink = local.OpenWrite(draft, {.write_mode = nio::WriteMode::kTruncate});
    return sink.ok();
  });
  if (!sink.ok()) {
    (void)source->Close();
    return CopyNotWritten(temp_dir_, name, sink.error->message);
  }
  // Tells the two sides of the copy apart: an entry that does not inflate keeps the package's
  // code, while a full disk is reported as kMkdirError and fails the job.
  bool writing = false;
  core::crypt::Sha256Stream digest;
  ErrorRef copied = CopyAll(*source, &*sink, &digest, &writing);
  // Closed before the move, and its result counts, as a file may report a failed write only on
  // closing. An earlier error from the copying goes first, being nearer to the cause.
  ErrorOr<void> closed = sink->Close();
  (void)source->Close();
  if (!copied && !closed.ok()) {
    copied = std::move(closed.error);
    writing = true;
  }
  std::string path;
  if (!copied) {
    path = GetResourcePath(temp_dir_, digest.Finish(), name);
    // A source named as the copy of one of its own resources would be lost to the copy, and so
    // would any other file that the job reads.
    const std::string* input = NotedForTheJob(path, JobFileRole::kInput);
    if (local.IsSameFile(nio::Path(path), nio::Path(source_)).GetOr(false)) {
      copied = MakeError(pb::kMkdirError, Format("{} is the source", path));
    } else if (input != nullptr) {
      // Skipped when the path is noted as a copy already: the same bytes with the same extension
      // are in place, so the path is returned and the guard removes the draft.
      copied = MakeError(pb::kMkdirError, Format("{} is {}", path, *input));
    } else if (NotedForTheJob(path, JobFileRole::kCopy) == nullptr) {
      // A copy under a name that was not there is the job's. (Where the job has copied the same
      // bytes before, and the name says so, the draft goes: replaced, that copy would be another
      // file, which the job's end would not know for its own.)
      const bool added = !IsThere(local, nio::Path(path));
      const std::string named = Format("the copy {} of a resource that the job writes", path);
      // The file that the copy replaces, as any other name of it is, stays the copy's to the job.
      NoteForTheJob(path, JobFileRole::kCopy, named);
      const auto put_in_place = [&] {
        copied = local.Move(draft, nio::Path(path), {nio::ExistOption::kReplaceIfExists}).error;
        // Kept only after a successful move; if the move fails, the guard still removes the draft.
        if (!copied) removed.Keep();
        return !copied;
      };
      if (added) {
        MakeForTheJob(path, put_in_place, draft.text());
      } else {
        nio::MakeUnlessStopped(put_in_place);
      }
      // After a replacement the path names another file than the one noted above, so it is noted
      // again.
      NoteForTheJob(path, JobFileRole::kCopy, named);
    }
    // From here on a failure concerns putting the copy in place, not reading the resource, so it
    // is reported with the folder's name and kMkdirError.
    writing = true;
  }
  if (copied) {
    if (writing) return CopyNotWritten(temp_dir_, name, copied->message);
    return std::move(copied);
  }
  return path;
}

pb::ResourceMapping* UnmappedResources::Add(const std::string& url, bool picture) {
  // The URL is marked before the copy is tried, so one that fails is not tried again. Pictures and
  // attachments share this set: a URL seen as one is not listed as the other.
  if (!seen_.insert(url).second) return nullptr;
  ErrorOr<std::string> copy = manager_.GetResource(url);
  // Only the first failure is kept, and the resource is listed nevertheless, under its URL.
  if (CopyFailed(copy) && !unwritten_) unwritten_ = copy.error.Clone();
  pb::ResourceMapping* mapping =
      picture ? listed_.add_imagemappings() : listed_.add_attachmentmappings();
  mapping->mutable_from()->set_value(copy.ok() && !copy->empty() ? *copy : url);
  // The mapping belongs to listed_, and later additions do not move it, so the caller may go on
  // filling it in until Report.
  return mapping;
}

ErrorRef UnmappedResources::Report(DocContext& ctx) {
  // A copy that could not be written comes before the merge, so the job's data stays untouched
  // when the job fails.
  if (unwritten_) return unwritten_.Clone();
  const int pictures = listed_.imagemappings_size();
  const int attachments = listed_.attachmentmappings_size();
  if (pictures == 0 && attachments == 0) return {};
  kLogger.W(
      "{} {} and {} {} of the package are not mapped: res_path has no mapping from their copies, "
      "so the model keeps their names in the package, which an export does not find; data lists "
      "the copies, the first being {}",
      pictures, pictures == 1 ? "picture" : "pictures", attachments,
      attachments == 1 ? "attachment" : "attachments",
      (pictures > 0 ? listed_.imagemappings(0) : listed_.attachmentmappings(0)).from().value());
  if (ctx.data == nullptr) ctx.data = std::make_shared<pb::Data>();
  // Merging appends to the lists that are there, and listed_ is not emptied, so a second call
  // would list the same resources twice.
  ctx.data->MergeFrom(listed_);
  return {};
}

void ListInData(DocContext& ctx, std::span<const std::string> urls, bool pictures) {
  // Nothing to list means that no data is made, so its absence keeps its meaning for the caller.
  if (urls.empty()) return;
  if (ctx.data == nullptr) ctx.data = std::make_shared<pb::Data>();
  auto& mappings =
      pictures ? *ctx.data->mutable_imagemappings() : *ctx.data->mutable_attachmentmappings();
  for (const std::string& url : urls) mappings.Add()->mutable_from()->set_value(url);
}

std::vector<std::string> LeftOutByExport(const DocContext& ctx,
                                         std::span<const NamedResource> resources) {
  const auto collector = ooxml::FindCollector<ooxml::ResourceCollector>(
      ctx.impexp_ctx ? ctx.impexp_ctx->collectors : nullptr, ooxml::CollectorType::kResource);
  if (collector == nullptr || collector->missing().empty()) return {};
  const StringSet& missing = collector->missing();
  const auto noted = [&](const std::string& key) {
    // The export may have noted the key itself or the file it was mapped to. If "u1" maps to
    // "/res/a.png" and that file is missing, "u1" counts as missing through the second test.
    return !key.empty() &&
           (missing.contains(key) || missing.contains(collector->GetLocalResource(key)));
  };
  StringSet seen;
  if (ctx.data != nullptr) {
    for (const auto* listed : {&ctx.data->imagemappings(), &ctx.data->attachmentmappings()}) {
      // Starting from what is listed already keeps those URLs out of the answer, and the same set
      // then holds back repeats among `resources`.
      for (const pb::ResourceMapping& mapping : *listed) seen.insert(mapping.from().value());
    }
  }
  std::vector<std::string> left_out;
  for (const NamedResource& resource : resources) {
    if (resource.url.empty() || seen.contains(resource.url)) continue;
    if (noted(resource.url) || std::any_of(resource.keys.begin(), resource.keys.end(), noted)) {
      // Only a URL found missing is marked, so a later entry with the same URL and other keys
      // still gets its own test.
      seen.insert(resource.url);
      left_out.push_back(resource.url);
    }
  }
  return left_out;
}

void ReportUnfoundResources(DocContext& ctx, std::span<const std::string> pictures,
                            std::span<const std::string> attachments) {
  if (pictures.empty() && attachments.empty()) return;
  constexpr Logger kHandlerLogger{"ResourceHandler"};
  kHandlerLogger.W(
      "{} {} and {} {} are left out: the export has neither res_path nor img_uri_pattern and "
      "att_uri_pattern, which say where the files of resources that the model names by URL are; "
      "the first is {}",
      pictures.size(), pictures.size() == 1 ? "picture" : "pictures", attachments.size(),
      attachments.size() == 1 ? "attachment" : "attachments",
      pictures.empty() ? attachments.front() : pictures.front());
  ListInData(ctx, pictures, true);
  ListInData(ctx, attachments, false);
}

ErrorRef CopiesUnopened(const Opts& opts, ErrorRef failed) {
  // Success passes through unchanged, and so does an error that already carries the code by which
  // a copy fails the job.
  if (!failed || failed.code() == pb::kMkdirError) return failed;
  // The reason is the first that the failure or its causes give.
  const Error* reason = failed.get();
  while (reason->message.empty() && reason->cause) reason = reason->cause.get();
  // An outer error with an empty message over a cause saying "bad header" gives "bad header". If
  // the whole chain is silent, the text of the error itself is used, so the reason is not left
  // blank.
  return PathError(pb::kResourceManagerInitError, opts.src_path, "cannot be opened for its copies",
                   reason->message.empty() ? failed->ToString() : reason->message);
}

ErrorRef InitJobFs(ResourceManager& manager, const DocContext& ctx) {
  // The conditional makes a temporary pointer, whose life the const reference extends to the end
  // of the function.
  const std::shared_ptr<const std::string>& converted =
      ctx.impexp_ctx ? ctx.impexp_ctx->converted_package : nullptr;
  // No converted package is passed on as an empty string, for which InitFs opens the source
  // itself.
  return CopiesUnopened(*ctx.opts, manager.InitFs(*ctx.opts, converted ? *converted : ""));
}

}  // namespace brevane::docs::converter
