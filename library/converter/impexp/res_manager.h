// The job's source package as a file system from which referenced resources are copied out, and
// the two ways in which an export maps a model's resource URLs to local files.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "bedrock/text/string_map.h"
#include "collab/core/base/crypt/encoding.h"
#include "collab/core/base/zip/zip_error.h"
#include "collab/ooxml/io/base/allowed_files.h"
#include "converter/base/context.h"
#include "converter/base/opts.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

// Whether `copy`, what GetResource answered, failed to write the copy: the job fails with it, as a
// resource that cannot be copied would be reported by no path.
inline bool CopyFailed(const ErrorOr<std::string>& copy) { return copy.code() == pb::kMkdirError; }
// Whether a copy failed because the package's entry cannot be read: its stored bytes fail their
// checksum or do not inflate.
inline bool IsUnreadableEntry(const ErrorOr<std::string>& copy) {
  return copy.code() == nio::zip::EntryUnreadableError.code;
}

// The kind of a file by its extension, case-sensitive.
enum class FileType : int32_t {
  kUnknownFile = 0,
  kDocFile = 1,
  kDocxFile = 2,
  kHtmlFile = 3,
  kTxtFile = 4,
  kXlsFile = 5,
  kXlsxFile = 6,
  kCsvFile = 7,
  kPptFile = 8,
  kPptxFile = 9,
};

// The text after the last "." of the whole path looked up; no "." is kUnknownFile.
FileType GetFileType(std::string_view path);
// ".docx", ".xlsx" or ".pptx" for the legacy kinds, "unknown" for the others.
std::string Convert03FileTypeTo07Ext(FileType type);

// Makes `dir` and its missing parents; 1070 with the file system's text when it cannot.
ErrorOr<std::string> CreateTempDir(const std::string& dir);
// The folder of the job's copies: `tmp_path`, or the source's folder when that is empty. Nothing is
// made.
std::string JobFolder(const Opts& opts);
// Makes JobFolder, as CreateTempDir does.
ErrorOr<std::string> CreateJobFolder(const Opts& opts);

// `dir` joined with the name of the copy of a resource: the first 20 bytes of `digest`, the
// SHA-256 of its bytes, in 40 upper-case hexadecimal digits, and the text of the URL's last name
// from its last "." on (".unknown" when it has none). Two different contents never share a name.
std::string GetResourcePath(const std::string& dir, const core::crypt::Bytes& digest,
                            std::string_view url);
// Whether the last name of `path` is one that GetResourcePath gives a copy: 40 upper-case
// hexadecimal digits, a "." and an extension.
bool IsCopyName(std::string_view path);

// The `to` of resource mappings by their `from`, the first mapping of a `from` winning. A `from`
// that names a copy of a resource (GetResourcePath) also stands for every copy of that name: the
// name comes from the resource's bytes, so an import of the package with another `tmp_path` than
// the one that listed the copies, or none, finds them wherever they lie.
class ResourceMappings {
 public:
  ResourceMappings() = default;
  explicit ResourceMappings(
      const google::protobuf::RepeatedPtrField<pb::ResourceMapping>& mappings) {
    for (const pb::ResourceMapping& mapping : mappings) {
      Add(mapping.from().value(), mapping.to().value());
    }
  }

  void Add(const std::string& from, const std::string& to);
  // The `to` that `from` maps to: null where no mapping has that `from`, or its `to` is empty.
  const std::string* Find(std::string_view from) const;
  // The `to` of the copy at `path`, by the whole path or by its file name; null as for Find.
  const std::string* FindCopy(std::string_view path) const;

 private:
  StringMap<std::string> by_from_;
  StringMap<std::string> by_copy_name_;
};

// `dir` joined with the name that follows `pattern` (with a final "/") in the URL, up to a "?".
// 1082 when the URL does not hold the pattern, or the name would lead out of `dir`.
ErrorOr<std::string> ExtractLocalUrl(std::string pattern, std::string_view url,
                                     const std::string& dir);

// Register in the job's collectors, under kind 3 unless one is there, how the exporter maps a
// resource URL: by the `from` and `to` of the mappings of `data` (images first; the first mapping
// of a URL wins; other URLs stay as they are), or by ExtractLocalUrl (a reference that already
// names a file of `dir` stays; empty when it fails).
ErrorRef ProcessExportResource(const std::shared_ptr<DocContext>& ctx, const pb::Data& data);
ErrorRef ProcessExportImageResourceOnce(const std::shared_ptr<DocContext>& ctx,
                                        const std::string& pattern, const std::string& dir);

// The local files that an export of this job may bring into its package: all below `tmp_path`,
// and the targets of the mappings in `res_path`, which the caller gives (see AllowGivenFile); none
// of those when it cannot be read.
ooxml::AllowedFiles ExportInputs(const Opts& opts);

// One job's source package, opened read-only. Used by one thread at a time.
class ResourceManager {
 public:
  ResourceManager() = default;
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  // Whether `path` is an encrypted package, whatever it is called.
  static bool IsEncryptOOXMLFile(const std::string& path);
  // Writes the package inside the encrypted file `src` to `dst`, whole or not at all. The password
  // is never printed; a `dst` that cannot be written keeps the file system's code and is named.
  static ErrorRef DecryptOLEFile(const std::string& src, const std::string& password,
                                 const std::string& dst);

  // Opens `src_path`, decrypted in memory under `passwd` when it is encrypted, or for a legacy
  // source the package it was converted into. The folder for copies, JobFolder, is made by the
  // first copy, so that a job with nothing to copy needs none. Call it once.
  ErrorRef InitFs(const Opts& opts, const std::string& converted_package = {});
  // The same over `package`, the job's package that its import has open already, which the
  // manager then shares: nothing is opened or decrypted a second time.
  ErrorRef InitFs(const Opts& opts, nio::FileSystem package);
  // For a source that is no package (a page, a Markdown file): only the pictures that it holds in
  // data URIs can be copied, into JobFolder, made as InitFs says.
  void InitFolder(const Opts& opts);

  // Copies the resource out of the package into the folder for copies, made as CreateTempDir makes
  // it where it is not yet, named by GetResourcePath from its bytes, replacing any file of that
  // name but the job's source, and returns the copy's path. A failure leaves no partial copy; one
  // to make the folder or write the copy, or a copy that would replace the source, is 1070, naming
  // the folder, which fails the job (see CopyFailed), and one to read the resource keeps the
  // package's code. Resources of two packages copied into one folder keep apart unless their bytes
  // are the same. A data URI of a picture (see DecodeDataPicture) is copied from its own bytes,
  // named with its media type's extension, with or without a package.
  ErrorOr<std::string> GetResource(std::string_view url);
  // The path that GetResource gives the resource, read from the package but not copied; empty
  // when the package has no such entry or it cannot be read.
  std::string GetLocalResourcePath(std::string_view url) const;

  bool initialized() const { return initialized_; }

 private:
  // The bytes of `url` and the name whose extension its copy takes.
  ErrorOr<nio::Source> OpenResource(std::string_view url, std::string& name) const;

  bool initialized_ = false;
  bool folder_made_ = false;
  std::string temp_dir_;  // JobFolder, made once folder_made_.
  std::string source_;    // The job's source, which no copy may replace.
  nio::FileSystem fs_;
};

// The resources of the source package that an import by the mappings of `res_path` finds no
// mapping for. The model keeps their names in the package, which no export finds, so they are
// listed in the job's data as the import without mappings lists them, each by the path of its copy.
class UnmappedResources {
 public:
  explicit UnmappedResources(ResourceManager& manager) : manager_(manager) {}

  // Copies the resource once and adds it to the pictures or the attachments by the copy's path (by
  // `url` where the package cannot give it); returns that listing, or null for a resource listed
  // before. A copy that cannot be written is kept for Report.
  pb::ResourceMapping* Add(const std::string& url, bool picture);
  // The first copy that could not be written, which fails the job as it fails an import without
  // mappings; else adds what was listed to the job's data, with one warning of how much it is.
  ErrorRef Report(DocContext& ctx);

 private:
  ResourceManager& manager_;
  StringSet seen_;
  pb::Data listed_;
  ErrorRef unwritten_;
};

// Adds `urls` to the pictures or the attachments of the job's data (made where there is none),
// each by its `from` alone, since an answer that printed much carries only the Base64 of its start.
void ListInData(DocContext& ctx, std::span<const std::string> urls, bool pictures);

// After an export: those of `resources`, each a URL with the keys by which the export may have
// asked for its file (a resource id, a local file), whose file it noted missing under the URL, a
// key or the local file that the job's collector gives for either. Each URL once, and none that
// the job's data lists already.
struct NamedResource {
  std::string url;
  std::vector<std::string> keys;
};
std::vector<std::string> LeftOutByExport(const DocContext& ctx,
                                         std::span<const NamedResource> resources);

// An export given neither res_path nor both URL patterns writes none of the resources that the
// model names by something that is no file: `pictures` and `attachments`, each once. Says how
// many, and why, in one warning, and lists them in the job's data.
void ReportUnfoundResources(DocContext& ctx, std::span<const std::string> pictures,
                            std::span<const std::string> attachments);

// A failure of InitFs once the import has read its package, which fails the job rather than let it
// answer without its copies: the package that cannot be opened again for them (1083, naming the
// source); a 1070 stays as it is.
ErrorRef CopiesUnopened(const Opts& opts, ErrorRef failed);

// InitFs for the job's source, or the package its legacy source was converted into; a failure as
// CopiesUnopened gives it.
ErrorRef InitJobFs(ResourceManager& manager, const DocContext& ctx);

}  // namespace brevane::docs::converter
