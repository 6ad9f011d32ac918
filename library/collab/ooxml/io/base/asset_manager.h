// How an export finds the files behind a model's asset keys.
#pragma once

#include <string>
#include <string_view>

namespace brevane::docs::ooxml::exporter {

// ".png" for "docx:/word/media/image1.png", in the case given; empty when there is none. Of the
// schemes only "file://", "docx:", "xlsx:" and "pptx:" are looked behind.
std::string GetExtension(std::string_view path);

// How a warning names an asset key: a part of the package by its path in the package
// ("/word/media/image1.png" for "docx:/word/media/image1.png" or "docx:word/media/image1.png"),
// any other key, such as a URL, as it stands.
std::string AssetName(std::string_view key);

// Keys come from the document, so a location may name any file of this machine: read it only if
// AllowedFiles (allowed_files.h) permits.
class AssetManager {
 public:
  virtual ~AssetManager() = default;

  // The local path; empty when unknown.
  virtual std::string GetFileLocation(const std::string& key) = 0;
  // Without the dot; may be empty.
  virtual std::string GetFileExtension(const std::string& key) = 0;
  // Where a linked file lies.
  virtual std::string GetExternalFileLocation(const std::string& key) = 0;
  // Whether `path` is where some linked file lies.
  virtual bool IsExternalPathExist(const std::string& path) = 0;
};

// For jobs without a resource manager: a key is a local path.
class DefaultAssetManager final : public AssetManager {
 public:
  std::string GetFileLocation(const std::string& key) override { return key; }
  std::string GetFileExtension(const std::string& key) override;
  std::string GetExternalFileLocation(const std::string& key) override { return key; }
  bool IsExternalPathExist(const std::string& path) override { return false; }
};

}  // namespace brevane::docs::ooxml::exporter
