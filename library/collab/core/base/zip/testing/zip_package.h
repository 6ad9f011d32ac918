#pragma once

#include <string>
#include <utility>
#include <vector>

namespace brevane::docs::nio::zip::testing {

// Writes a zip package at `path` holding each (name, content) file in order, and returns the path.
// A file that cannot be written fails the running test.
std::string WriteZipPackage(const std::string& path,
                            const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace brevane::docs::nio::zip::testing
