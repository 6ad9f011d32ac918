#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/temporary_directory.h"

// For tests: a second opinion on archives, from Python's zipfile.

namespace brevane::docs::nio::zip {

struct JudgedEntry {
  std::string archive;
  std::string name;
  int64_t method;
  std::string content;
};

// The entries, in their order, of every archive that the shell pattern matches.
inline std::vector<JudgedEntry> ReadWithZipfile(const std::string& pattern) {
  constexpr std::string_view kScript = R"(
import sys, zipfile
for path in sys.argv[1:]:
    with zipfile.ZipFile(path) as archive:
        for entry in archive.infolist():
            data = archive.read(entry)
            head = f"{path}\n{entry.filename}\n{entry.compress_type} {len(data)} "
            sys.stdout.buffer.write(head.encode() + data)
)";
  const TemporaryDirectory scratch = TemporaryDirectory::Create().Take();
  const Path dump = scratch.path() / "dump";
  const std::string command = Format("/usr/bin/python3 -c '{}' {} > '{}'", kScript, pattern, dump);
  EXPECT_EQ(std::system(command.c_str()), 0);

  const BufferedSource source = *GetLocalFileSystem().OpenBufferedRead(dump);
  const auto number = [&] {
    const int64_t value = *source.ReadDecimal();
    EXPECT_EQ(*source.Read(), ' ');
    return value;
  };
  std::vector<JudgedEntry> entries;
  while (!source.Exhausted().GetOr(true)) {
    entries.push_back({*source.ReadUtf8Line(true), *source.ReadUtf8Line(true), number(),
                       *source.ReadUtf8(number())});
  }
  return entries;
}

}  // namespace brevane::docs::nio::zip
