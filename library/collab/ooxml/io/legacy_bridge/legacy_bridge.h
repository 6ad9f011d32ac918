// Legacy office files (.doc, .xls, .ppt) become Office Open XML packages before they are imported:
// a legacy converter, a program outside this one, turns them into packages on disk.
//
//   ASSIGN_OR_RETURN(cfb::ConvertedPackage package,
//                    cfb::ConvertedPackage::Make(cfb::LegacyKind::kDoc, source, password, work));
//   ... import package.path() ...
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/ooxml/package/meta.h"

namespace brevane::docs::cfb {

inline constexpr Logger kLogger{"CFB"};

// Keys of an import configuration's meta store that the legacy importers read or write. The values
// of the first two are not read.
inline constexpr std::string_view kLegacyFileOnlyKey = "03To07FileOnly";  // Convert; do not import.
// Keep the package after a successful import.
inline constexpr std::string_view kLegacyFileKeepKey = "03To07FileDel";
// Set by the importer when it keeps the package: the path of a new file, with a name nobody can
// guess, in the work folder. The caller moves or removes it.
inline constexpr std::string_view kLegacyFilePathKey = "03To07FilePath";
// Set by the importer while it imports the package: the package's path, which lasts no longer than
// the import, as the package itself does. A resource read during the import is read from it.
inline constexpr std::string_view kLegacyFileImportingKey = "03To07FileImporting";

enum CfbConvertResult : int32_t {
  kConvertSuccess = 0,
  kConvertInvalidPassword = 1001,
  kConvertEmptyPassword = 1002,
  kConvertNotCompoundFile = 1003,  // Or the file cannot be read.
  kConvertBadFormat = 1004,
  kConvertCannotWrite = 1005,   // The package could not be put where it belongs.
  kConvertProtected = 1006,     // Password-protected, and a password given: none is taken.
  kConvertFileTooLarge = 1007,  // A file that the conversion wrote reached the file-size limit.
  kConvertNoConverter = 1008,   // No converter is installed.
  kConvertTooFewFiles = 1009,   // The limit on open files leaves the converter too few to start.
  kConvertStalled = 1010,       // The converter stopped working, and was ended.
  kConvertTimedOut = 1011,      // The converter took longer than its time limit, and was ended.
  kConvertOutOfFiles = 1012,    // The job has used up its open files: the source cannot be copied.
  kConvertDamaged = 1013,       // A compound file whose structure or streams run past its end.
  kConvertNothingLeft = 1014,   // Converted, giving none of what the file's records hold.
  kConvertFailure = 10000,
};

enum class LegacyKind { kDoc, kXls, kPpt };

// Turns one legacy file into a package. Implementations may run at the same time on different
// threads.
class LegacyConverter {
 public:
  virtual ~LegacyConverter() = default;

  // Writes the package converted from `source` to `output`, using only the private, empty
  // folder `work_folder` besides, which the caller removes afterwards. On any result but success
  // nothing is at `output`.
  virtual CfbConvertResult Convert(LegacyKind kind, const std::string& source,
                                   const std::string& work_folder, const std::string& output) = 0;
};

// The converter that runs the office program when none is given.
LegacyConverter& DefaultLegacyConverter();

// Converts `source` to the package `output`, through a private folder beside `output` that is gone
// when the call returns. A password-protected file answers kConvertEmptyPassword without a
// password and kConvertProtected with one: it cannot be converted, as the office program takes no
// password. A compound file that is cut short answers kConvertDamaged before the converter runs, of
// every kind alike: the office program would read what is left, or read a workbook as text. So
// does one that is whole but for a stream that the document needs; one that it does without, as
// its properties, is converted with a warning that names it. A conversion that gives far less than
// the file's own records hold (its sheets and cells, its text's length, its slides) is warned of
// with what was lost, and one that gives none of it answers kConvertNothingLeft.
CfbConvertResult ConvertLegacyFile(LegacyKind kind, const std::string& source,
                                   const std::string& output, const std::string& password,
                                   LegacyConverter& converter = DefaultLegacyConverter());

inline CfbConvertResult ConvertDoc2Docx(const std::string& source, const std::string& output,
                                        const std::string& password) {
  return ConvertLegacyFile(LegacyKind::kDoc, source, output, password);
}
inline CfbConvertResult ConvertXls2Xlsx(const std::string& source, const std::string& output,
                                        const std::string& password) {
  return ConvertLegacyFile(LegacyKind::kXls, source, output, password);
}
inline CfbConvertResult ConvertPpt2Pptx(const std::string& source, const std::string& output,
                                        const std::string& password) {
  return ConvertLegacyFile(LegacyKind::kPpt, source, output, password);
}

// A legacy converter's own result: 0 success; 1 nothing packed; 0x80040303 to 0x80040306 file
// access, format, password and empty password; anything else a failure.
CfbConvertResult ConvertResultByInt(uint64_t result);

// The import error of a result that is not success: 14015, 14014 or 14034 with the text the
// importers report.
ErrorRef CfbError(CfbConvertResult result);
// The same with the words that name `source` and say what to do, after that text.
ErrorRef CfbError(CfbConvertResult result, const std::string& source);

// Moves the package at `package` to a new file in `folder` (the system's temporary one when that is
// empty), with a name that nobody can guess and `extension`, and returns its path. Fails with
// 14034, naming the folder. A stop or a crash removes the file until RemoveKeptPackage.
ErrorOr<std::string> KeepConvertedPackage(const std::string& package, const std::string& folder,
                                          std::string_view extension);

// Removes the package at `path` that KeepConvertedPackage kept, and only then leaves it no longer
// to a stop or a crash.
void RemoveKeptPackage(const std::string& path);

// A legacy file converted into a package, which lies in a private folder of its own that is
// removed with this object.
class ConvertedPackage {
 public:
  // The folder is made in `work_directory`, or the system's temporary one when that is empty.
  // Fails with 19014 when `source` is no file, 14034 naming the folder when none can be made in
  // `work_directory`, and with CfbError of the conversion and `source`.
  static ErrorOr<ConvertedPackage> Make(LegacyKind kind, const std::string& source,
                                        const std::string& password,
                                        const std::string& work_directory,
                                        LegacyConverter& converter = DefaultLegacyConverter());

  const std::string& path() const { return path_; }

 private:
  ConvertedPackage(nio::TemporaryDirectory folder, std::string path)
      : folder_(std::move(folder)), path_(std::move(path)) {}

  nio::TemporaryDirectory folder_;
  std::string path_;
};

// Converts `source` in a private folder of `work_directory` and hands the package to `import`.
// With kLegacyFileOnlyKey in `meta` it only converts, and keeps the package; with
// kLegacyFileKeepKey it keeps the package of a successful import. A kept package's path goes to
// kLegacyFilePathKey. Fails as ConvertedPackage::Make does, or with the error of `import`.
ErrorRef ImportLegacyFile(LegacyKind kind, const std::string& source, const std::string& password,
                          const std::string& work_directory,
                          const std::shared_ptr<ooxml::Meta>& meta, std::string_view extension,
                          LegacyConverter& converter,
                          const std::function<ErrorRef(const std::string& package)>& import);

}  // namespace brevane::docs::cfb
