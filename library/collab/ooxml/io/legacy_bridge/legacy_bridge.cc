#include "collab/ooxml/io/legacy_bridge/legacy_bridge.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bedrock/error/path_error.h"
#include "bedrock/intrinsic/memory_limit.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/stop_cleanup.h"
#include "bedrock/text/format.h"
#include "collab/core/base/compound_storage/format.h"
#include "collab/core/base/compound_storage/storage.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/ooxml/io/legacy_bridge/legacy_census.h"
#include "collab/ooxml/io/legacy_bridge/office_program.h"

namespace brevane::docs::cfb {
namespace {

using compound_storage::Load16;
using compound_storage::Load32;

// The first of these that a file holds is its main stream; Excel 95 names it "Book".
std::vector<std::string_view> MainStreams(LegacyKind kind) {
  switch (kind) {
    case LegacyKind::kDoc:
      return {"WordDocument"};
    case LegacyKind::kXls:
      return {"Workbook", "Book"};
    case LegacyKind::kPpt:
      return {"PowerPoint Document"};
  }
  return {};
}

std::vector<uint8_t> ReadHead(compound_storage::Storage& storage, std::string_view name,
                              size_t size) {
  compound_storage::Stream stream(&storage, name);
  std::vector<uint8_t> bytes(std::min<uint64_t>(size, stream.size()));
  bytes.resize(stream.read(bytes.data(), bytes.size()));
  return bytes;
}

// A word file says so in its first header: fEncrypted.
bool IsProtectedDoc(compound_storage::Storage& storage) {
  constexpr size_t kFlagsOffset = 0x0A;
  constexpr uint16_t kEncrypted = 0x0100;
  return (Load16(ReadHead(storage, "WordDocument", 12), kFlagsOffset) & kEncrypted) != 0;
}

// A workbook has a FILEPASS record among those of its globals, before their EOF record.
bool IsProtectedXls(compound_storage::Storage& storage, std::string_view stream) {
  constexpr uint16_t kFilePass = 0x002F;
  constexpr uint16_t kEndOfFile = 0x000A;
  constexpr size_t kGlobalsLooked = 1 << 20;
  const std::vector<uint8_t> bytes = ReadHead(storage, stream, kGlobalsLooked);
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4 + Load16(bytes, at + 2)) {
    const uint16_t type = Load16(bytes, at);
    if (type == kFilePass) return true;
    if (type == kEndOfFile) return false;
  }
  return false;
}

// A presentation marks its current user record with another token, or keeps an encrypted
// summary.
bool IsProtectedPpt(compound_storage::Storage& storage) {
  constexpr uint32_t kEncryptedToken = 0xF3D1C4DF;
  return storage.exists("EncryptedSummary") ||
         Load32(ReadHead(storage, "Current User", 16), 12) == kEncryptedToken;
}

// What may be lost of a stream of the file's root that the converter does without, where it is
// damaged; none for one that the document needs.
std::optional<std::string_view> LostWithout(std::string_view stream) {
  static constexpr std::pair<std::string_view, std::string_view> kDoneWithout[] = {
      {"/SummaryInformation", "the document's properties that it holds"},
      {"/DocumentSummaryInformation", "the document's properties that it holds"},
      {"/CompObj", "the name of the file's kind that it holds"},
      {"/", "what it holds"},  // A stream of no name, which nothing reads.
  };
  for (const auto& [name, lost] : kDoneWithout) {
    if (stream == name) return lost;
  }
  return std::nullopt;
}

// The streams of `storage` whose data runs past the end of the file, those that the document
// needs first.
std::vector<std::string> CutStreams(compound_storage::Storage& storage) {
  std::vector<std::string> cut;
  for (std::string& name : storage.GetAllStreams("/")) {
    if (!compound_storage::Stream(&storage, name).whole()) cut.push_back(std::move(name));
  }
  std::stable_partition(cut.begin(), cut.end(),
                        [](const std::string& name) { return !LostWithout(name); });
  return cut;
}

// Why the compound file `source` is damaged.
std::string DamagedReason(const std::string& source) {
  compound_storage::Storage storage(source);
  if (!storage.open(false, false)) {
    return "it is damaged: the structure of its compound file cannot be read";
  }
  const std::vector<std::string> cut = CutStreams(storage);
  if (!cut.empty()) {
    return Format("it is damaged: its stream {} runs past its end{}", cut.front(),
                  storage.whole() ? "" : ", as in a file cut short");
  }
  return "it is damaged: its compound file runs past its end, as in a file cut short";
}

constexpr std::string_view kInvalidPasswordText = "cfb: invalid password.";
constexpr std::string_view kEmptyPasswordText = "cfb: password is empty.";
constexpr std::string_view kNotCompoundText = "cfb: file access error or not compound file.";
constexpr std::string_view kCannotWriteText = "cfb: directory has no permissions.";

// The soft limit on the process's open files.
rlim_t OpenFilesLimit() {
  struct rlimit limit{};
  return getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : RLIM_INFINITY;
}

// What a job that has used up its open files says after why it could not `what`.
std::string OutOfFiles(std::string_view what) {
  return Format(
      "{}: Too many open files, as the job holds all that its limit on them (ulimit -n) "
      "of {} lets it open",
      what, OpenFilesLimit());
}

// Why `source` is no compound file that the converter could open.
std::string NotCompoundReason(const std::string& source) {
  const ErrorOr<nio::FileStatus> status =
      nio::GetLocalFileSystem().GetFileStatus(nio::Path(source));
  if (!status.ok()) return "it cannot be read";
  if (status->size == 0) return "it is empty";
  // Without blocking, as a pipe would.
  const int file = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0 && (errno == EMFILE || errno == ENFILE)) return OutOfFiles("it cannot be read");
  if (file < 0) return Format("it cannot be read: {}", std::strerror(errno));
  ::close(file);
  return "it is neither a compound file, as a legacy .doc, .xls or .ppt is, nor an Office Open "
         "XML package";
}

// The folder `parent` (the system's temporary one when empty) in which no private folder can be
// made for the conversion.
ErrorRef FolderNotWritable(const std::string& parent, std::string_view reason) {
  return PathError(
      14034,
      Format("a folder inside {}", parent.empty() ? "the system's temporary folder" : parent),
      "cannot be made", Format("{}; tmp_path chooses that folder", reason), kCannotWriteText);
}

// No file can be made in `folder` to keep the converted package in.
ErrorRef FileNotWritable(const std::string& folder, std::string_view reason) {
  return PathError(14034, Format("a file in {}", folder), "cannot be made", reason,
                   kCannotWriteText);
}

// Whether a file below `folder` has reached the process's file-size limit (RLIMIT_FSIZE, as a
// service caps what a job may write), which fails the write that would pass it, in this process
// and in the programs that it starts alike; they tell it as any other failure.
bool ReachedFileSizeLimit(const nio::Path& folder) {
  struct rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  bool reached = false;
  static_cast<void>(nio::GetLocalFileSystem().WalkDirectory(
      folder, [&](nio::VisitStage stage, const nio::VisitEntry& entry) {
        if (stage == nio::VisitStage::kVisitFile && entry.error.ok() &&
            entry.type == nio::FileKind::kRegular &&
            static_cast<rlim_t>(entry.size) >= limit.rlim_cur) {
          reached = true;
        }
        return reached ? nio::VisitAction::kTerminate : nio::VisitAction::kContinue;
      }));
  return reached;
}

// Why `source` cannot be converted, by the failure `result` that is no password's.
std::string ConversionFailure(CfbConvertResult result, const std::string& source) {
  switch (result) {
    case kConvertNotCompoundFile:
      return NotCompoundReason(source);
    case kConvertDamaged:
      return DamagedReason(source);
    case kConvertNothingLeft:
      return "it is damaged: its conversion gives none of what its records hold";
    case kConvertCannotWrite:
      return "the package converted from it cannot be written";
    case kConvertFileTooLarge:
      return "a file that its conversion writes reached the job's file-size limit (File too "
             "large)";
    case kConvertNoConverter:
      return Format(
          "the legacy converter is not installed: install LibreOffice, or name its soffice "
          "program in {}",
          kOfficeProgramVariable);
    case kConvertTooFewFiles:
      return Format(
          "the legacy converter needs {} open files, and the job's limit on them "
          "(ulimit -n) is {}",
          kOfficeProgramDescriptors, OpenFilesLimit());
    case kConvertOutOfFiles:
      return OutOfFiles("it cannot be copied for the legacy converter");
    case kConvertStalled:
      return "the legacy converter stopped working on it, and was ended";
    case kConvertTimedOut:
      return "the legacy converter took longer than its time limit on it, and was ended";
    default:
      break;
  }
  // The converter runs under the job's limits, and one on memory that is too small for it fails
  // it as a file that it cannot read does.
  if (const std::optional<MemoryLimit> limit = CurrentMemoryLimit()) {
    return Format(
        "the legacy converter cannot read it, or cannot work under the job's limit on its "
        "memory ({}), {} KiB",
        limit->command, limit->bytes >> 10);
  }
  return "the legacy converter cannot read it";
}

}  // namespace

LegacyConverter& DefaultLegacyConverter() {
  static OfficeProgramConverter converter;
  return converter;
}

namespace {

// The functions of a workbook whose results change whenever they are calculated, as Excel lists
// them. The office program that converts legacy workbooks calculates them on load, whatever its
// settings say, so their cached results are lost.
constexpr std::string_view kVolatileFunctions[] = {"NOW(",    "TODAY(",    "RAND(", "RANDBETWEEN(",
                                                   "OFFSET(", "INDIRECT(", "CELL(", "INFO("};
constexpr int64_t kScanBlock = 256 << 10;

bool InName(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.';
}

// The first volatile function called in `text`, as it is spelt there with its bracket; empty for
// none. The office program writes function names in capitals.
std::string_view FirstVolatileCall(std::string_view text) {
  std::string_view first;
  size_t first_at = std::string_view::npos;
  for (const std::string_view name : kVolatileFunctions) {
    for (size_t at = text.find(name); at != std::string_view::npos && at < first_at;
         at = text.find(name, at + 1)) {
      if (at > 0 && InName(text[at - 1])) continue;
      first = name;
      first_at = at;
      break;
    }
  }
  return first;
}

// Reads a worksheet's bytes as they come, block by block, for the volatile functions that its
// cells' formulas (the text of its "f" elements) call. The formulas of conditional formats and
// validations have no results to renew, and texts are no formulas.
class FormulaScan {
 public:
  // The first volatile function that the formulas read so far call; empty for none yet.
  std::string_view Read(std::string_view bytes) {
    // Enough for a tag's start or a function's name cut between two blocks.
    constexpr size_t kCarried = 16;
    text_.erase(0, at_);
    text_.append(bytes);
    at_ = 0;
    while (at_ < text_.size()) {
      const std::string_view text = text_;
      if (in_formula_) {
        const size_t end = text.find("</f>", at_);
        const std::string_view formula =
            text.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
        if (const std::string_view call = FirstVolatileCall(formula); !call.empty()) return call;
        if (end == std::string_view::npos) {
          at_ = std::max(at_, text.size() > kCarried ? text.size() - kCarried : 0);
          return {};
        }
        in_formula_ = false;
        at_ = end + 4;
        continue;
      }
      const size_t tag = text.find("<f", at_);
      const size_t close = tag == std::string_view::npos ? tag : text.find('>', tag);
      if (close == std::string_view::npos) {
        at_ = tag != std::string_view::npos ? tag : text.size() - 1;
        return {};
      }
      // "<f>" or "<f ...>", but not "<f .../>" nor another name such as "<formula>".
      const char after = text[tag + 2];
      in_formula_ = (after == '>' || after == ' ') && text[close - 1] != '/';
      at_ = in_formula_ ? close + 1 : tag + 2;
    }
    return {};
  }

 private:
  std::string text_;  // The bytes not yet read through, from at_ on.
  size_t at_ = 0;
  bool in_formula_ = false;
};

// Warns where a cell's formula of a worksheet of the converted `package` calls a volatile
// function: its result is the converter's, not the file's.
void WarnOfRenewedVolatileResults(const std::string& package) {
  ErrorOr<nio::FileSystem> archive = nio::zip::CreateZipFileSystem({.path = package});
  if (!archive.ok()) return;
  std::string block(kScanBlock, '\0');
  for (int sheet = 1;; ++sheet) {
    const nio::Path part(Format("xl/worksheets/sheet{}.xml", sheet));
    if (!archive->FileExists(part).GetOr(false)) return;
    ErrorOr<nio::BufferedSource> source = archive->OpenBufferedRead(part);
    if (!source.ok()) return;
    FormulaScan scan;
    while (!source->Exhausted().GetOr(true)) {
      const ErrorOr<int64_t> read = source->Read(block.data(), kScanBlock);
      if (!read.ok() || *read <= 0) break;
      if (const std::string_view call =
              scan.Read(std::string_view(block.data(), static_cast<size_t>(*read)));
          !call.empty()) {
        static_cast<void>(source->Close());
        kLogger.W(
            "the converted workbook's volatile formulas got new results, the first calling {}) "
            "in {}: the legacy converter calculates them on load, so the file's cached results "
            "of NOW, TODAY, RAND and the like are lost",
            call, part.text());
        return;
      }
    }
    static_cast<void>(source->Close());
  }
}

}  // namespace

CfbConvertResult ConvertLegacyFile(LegacyKind kind, const std::string& source,
                                   const std::string& output, const std::string& password,
                                   LegacyConverter& converter) {
  compound_storage::Storage storage(source);
  if (!storage.open(false, false)) {
    return storage.result() == compound_storage::Damaged ? kConvertDamaged
                                                         : kConvertNotCompoundFile;
  }
  // A file whose structure is cut short is refused, and so is one whose damaged stream the
  // document needs, wherever the cut falls; one that the converter does without is read as far as
  // it goes.
  if (!storage.readable()) return kConvertDamaged;
  const std::vector<std::string> cut = CutStreams(storage);
  if (!cut.empty() && !LostWithout(cut.front())) return kConvertDamaged;
  for (const std::string& name : cut) {
    kLogger.W(
        "the stream {} is damaged: it runs past the end of the file; it is read as far as it "
        "goes, and {} may be lost",
        name, *LostWithout(name));
  }
  std::optional<std::string_view> main_stream;
  for (const std::string_view name : MainStreams(kind)) {
    if (!main_stream && storage.exists(name)) main_stream = name;
  }
  if (!main_stream) return kConvertBadFormat;
  const bool is_protected = kind == LegacyKind::kDoc   ? IsProtectedDoc(storage)
                            : kind == LegacyKind::kXls ? IsProtectedXls(storage, *main_stream)
                                                       : IsProtectedPpt(storage);
  if (is_protected) return password.empty() ? kConvertEmptyPassword : kConvertProtected;

  const nio::Path output_path(output);
  ErrorOr<nio::TemporaryDirectory> work = nio::TemporaryDirectory::Create(output_path.GetParent());
  if (!work.ok()) return kConvertCannotWrite;
  const LegacyCensus recorded = ReadLegacyCensus(kind, storage, *main_stream);
  const CfbConvertResult result = converter.Convert(kind, source, work->path().text(), output);
  if (result != kConvertSuccess && ReachedFileSizeLimit(work->path())) return kConvertFileTooLarge;
  if (result == kConvertSuccess) {
    const CensusLoss loss = CompareCensus(kind, recorded, ReadConvertedCensus(kind, output));
    if (!loss.lost.empty()) {
      kLogger.W(
          "the file is damaged: its conversion gives {} that its records hold, and the rest is "
          "lost",
          loss.lost);
    } else if (recorded.zeroed_at) {
      kLogger.W(
          "the file is damaged: its stream {} reads as zeros from byte {}, where its records go "
          "on, as where a block of the file was lost, and what they held is lost",
          *main_stream, *recorded.zeroed_at);
    }
    if (loss.nothing_left) return kConvertNothingLeft;
  }
  if (result == kConvertSuccess && kind == LegacyKind::kXls) WarnOfRenewedVolatileResults(output);
  return result;
}

CfbConvertResult ConvertResultByInt(uint64_t result) {
  switch (result) {
    case 0:
      return kConvertSuccess;
    case 1:
      return kConvertCannotWrite;
    case 0x80040303:
      return kConvertNotCompoundFile;
    case 0x80040304:
      return kConvertBadFormat;
    case 0x80040305:
      return kConvertInvalidPassword;
    case 0x80040306:
      return kConvertEmptyPassword;
    default:
      return kConvertFailure;
  }
}

ErrorRef CfbError(CfbConvertResult result) {
  switch (result) {
    case kConvertSuccess:
      return {};
    case kConvertInvalidPassword:
      return MakeError(14015, kInvalidPasswordText);
    case kConvertEmptyPassword:
      return MakeError(14014, kEmptyPasswordText);
    case kConvertNotCompoundFile:
      return MakeError(14034, kNotCompoundText);
    case kConvertBadFormat:
    case kConvertDamaged:
    case kConvertNothingLeft:
      return MakeError(14034, "cfb: error file format.");
    case kConvertCannotWrite:
      return MakeError(14034, kCannotWriteText);
    default:
      return MakeError(14034, "cfb: conversion failure.");
  }
}

ErrorRef CfbError(CfbConvertResult result, const std::string& source) {
  ErrorRef error = CfbError(result);
  switch (result) {
    case kConvertSuccess:
      return error;
    case kConvertInvalidPassword:
      return PathError(error.code(), source, "does not open",
                       "the password that --passwd gives is not its password", error->message);
    case kConvertEmptyPassword:
    case kConvertProtected:
      // The converter takes no password, so no password would help.
      return PathError(error.code(), source, "is password-protected",
                       "a password-protected legacy file cannot be converted", error->message);
    default:
      return PathError(error.code(), source, "cannot be converted",
                       ConversionFailure(result, source), error->message);
  }
}

ErrorOr<ConvertedPackage> ConvertedPackage::Make(LegacyKind kind, const std::string& source,
                                                 const std::string& password,
                                                 const std::string& work_directory,
                                                 LegacyConverter& converter) {
  const ErrorOr<nio::FileStatus> status =
      nio::GetLocalFileSystem().GetFileStatus(nio::Path(source));
  if (!status.ok() || status->type != nio::FileKind::kRegular) {
    return MakeError(19014, Format("File is not exist {}", source));
  }
  ErrorOr<nio::TemporaryDirectory> folder =
      nio::TemporaryDirectory::Create(nio::Path(work_directory));
  if (!folder.ok()) return FolderNotWritable(work_directory, folder.error->message);
  constexpr std::array<std::string_view, 3> kNames = {"converted.docx", "converted.xlsx",
                                                      "converted.pptx"};
  std::string path = (folder->path() / std::string(kNames[static_cast<size_t>(kind)])).text();
  RETURN_IF_ERROR(CfbError(ConvertLegacyFile(kind, source, path, password, converter), source));
  return ConvertedPackage(std::move(folder).Take(), std::move(path));
}

namespace {

constexpr int kNameAttempts = 100;

// The packages kept and not yet removed, with their registrations for a stop or a crash.
std::mutex kept_mutex;
std::unordered_map<std::string, nio::StopTicket>& KeptPackages() {
  static auto* kept = new std::unordered_map<std::string, nio::StopTicket>;
  return *kept;
}

}  // namespace

ErrorOr<std::string> KeepConvertedPackage(const std::string& package, const std::string& folder,
                                          std::string_view extension) {
  const std::string base =
      folder.empty() ? nio::GetLocalFileSystem().GetTemporaryPath().text() : folder;
  // The name is drawn here, not by mkstemps, so that the file is registered for a stop or a crash
  // before it is made.
  std::random_device random;
  std::string name;
  nio::StopTicket ticket = 0;
  int failure = 0;
  for (int attempt = 0; attempt < kNameAttempts && ticket == 0; ++attempt) {
    name = Format("{}/.converted-{:08x}{:08x}{}", base, random(), random(), extension);
    ticket = nio::RemoveOnStop(name, [&] {
      const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (file < 0) {
        failure = errno;
        return false;
      }
      ::close(file);
      return true;
    });
    if (ticket == 0 && failure != EEXIST) break;
  }
  if (ticket == 0) return FileNotWritable(base, std::strerror(failure));
  const auto moved = nio::GetLocalFileSystem().Move(
      nio::Path(package), nio::Path(name), {.exist_option = nio::ExistOption::kReplaceIfExists});
  if (!moved.ok()) {
    static_cast<void>(nio::GetLocalFileSystem().Remove(nio::Path(name)));
    nio::ForgetForStop(ticket);
    return FileNotWritable(base, moved.error->message);
  }
  const std::lock_guard lock(kept_mutex);
  KeptPackages()[name] = ticket;
  return name;
}

void RemoveKeptPackage(const std::string& path) {
  static_cast<void>(nio::GetLocalFileSystem().Remove(nio::Path(path)));
  nio::StopTicket ticket = 0;
  {
    const std::lock_guard lock(kept_mutex);
    if (const auto found = KeptPackages().find(path); found != KeptPackages().end()) {
      ticket = found->second;
      KeptPackages().erase(found);
    }
  }
  // Only now: a stop before the removal still takes the package down.
  if (ticket != 0) nio::ForgetForStop(ticket);
}

ErrorRef ImportLegacyFile(LegacyKind kind, const std::string& source, const std::string& password,
                          const std::string& work_directory,
                          const std::shared_ptr<ooxml::Meta>& meta, std::string_view extension,
                          LegacyConverter& converter,
                          const std::function<ErrorRef(const std::string& package)>& import) {
  ErrorOr<ConvertedPackage> package =
      ConvertedPackage::Make(kind, source, password, work_directory, converter);
  RETURN_IF_ERROR(package);
  if (meta != nullptr && meta->HasMeta(kLegacyFileOnlyKey)) {
    ErrorOr<std::string> kept = KeepConvertedPackage(package->path(), work_directory, extension);
    RETURN_IF_ERROR(kept);
    meta->AddMeta(kLegacyFilePathKey, ooxml::MetaValue(*kept));
    return {};
  }
  if (meta != nullptr) meta->AddMeta(kLegacyFileImportingKey, ooxml::MetaValue(package->path()));
  ErrorRef result = import(package->path());
  if (meta != nullptr) meta->RemoveMeta(kLegacyFileImportingKey);
  // A failed import has nothing to read the package for.
  if (result.ok() && meta != nullptr && meta->HasMeta(kLegacyFileKeepKey)) {
    ErrorOr<std::string> kept = KeepConvertedPackage(package->path(), work_directory, extension);
    if (kept.ok()) {
      meta->AddMeta(kLegacyFilePathKey, ooxml::MetaValue(*kept));
    } else {
      kLogger.E("Failed to keep the converted package.");
    }
  }
  return result;
}

}  // namespace brevane::docs::cfb
