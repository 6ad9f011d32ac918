#pragma once

#include <string>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/filesystem/file_system.h"

namespace brevane::docs::ooxml {

// Opens the package in a local file for reading. `password` matters only to an encrypted one.
ErrorOr<nio::FileSystem> OpenPackage(const std::string& path, const std::string& password);

}  // namespace brevane::docs::ooxml
