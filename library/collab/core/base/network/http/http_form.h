// Sources of request bodies: bytes in memory, a local file, and multipart/form-data bodies made of
// entities. Every source keeps its own read position, serves pull reads of any size and starts
// over with Reset(). Nothing here writes to the network.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"

namespace brevane::docs::core::network::http {

class FormData {
 public:
  virtual ~FormData() = default;
  virtual int64_t Size() const = 0;
  virtual int64_t Available() const = 0;
  // Copies at most `size` next bytes into `buffer`; 0 at the end.
  virtual ErrorOr<long long> Read(char* buffer, long long size) = 0;
  virtual void Reset() = 0;
  // Why Size() is not the size of the data, when it is not: a body that fails here must not be
  // sent, not even as an empty one.
  virtual ErrorOr<void> CheckSize() const { return nullptr; }
};

class StringFormData final : public FormData {
 public:
  explicit StringFormData(std::string data) : data(std::move(data)) {}
  int64_t Size() const override { return static_cast<int64_t>(data.size()); }
  int64_t Available() const override { return Size() - position; }
  ErrorOr<long long> Read(char* buffer, long long size) override;
  void Reset() override { position = 0; }

  std::string data;
  int64_t position = 0;
};

// A local file, read through the local file system and opened afresh for every read, so that no
// file stays open between reads and a failure is the file system's error. Its size is learnt
// once; a file that is missing or whose status cannot be read has size 0, and CheckSize() and
// every read fail with the file system's error.
class FileFormData final : public FormData {
 public:
  explicit FileFormData(std::string path) : path(std::move(path)) {}
  int64_t Size() const override;
  int64_t Available() const override { return Size() - position; }
  ErrorOr<long long> Read(char* buffer, long long size) override;
  void Reset() override { position = 0; }
  ErrorOr<void> CheckSize() const override;

  std::string path;
  mutable int64_t size = -1;
  int64_t position = 0;
  mutable ErrorRef size_error;  // why `size` could not be learnt
};

// One part of a multipart body: its header, its data, then CR LF.
struct HttpFormEntity {
  std::string boundary;
  std::string name;
  std::string filename;
  std::string content_type;
  std::string transfer_encoding;
  std::string header;
  int64_t position = 0;
  std::shared_ptr<FormData> data;

  std::string ComposeHeader() const;
  int64_t Length() const;
  ErrorOr<long long> Read(char* buffer, long long size);
};

struct HttpMultiPart {
  std::string boundary;
  std::string tail;  // the text after the last entity, such as "--" boundary "--\r\n"
  int64_t position = 0;
  std::vector<HttpFormEntity> entities;

  // False, and nothing stored, for an entity without name or data, or while `boundary` is empty.
  bool Add(const HttpFormEntity& entity);
  int64_t Size() const;
  ErrorOr<long long> Read(char* buffer, long long size);
  // The entity that holds byte `position` of the body; end() at or past the last one.
  std::vector<HttpFormEntity>::iterator FindEntityByPosition(long long position);
  ErrorOr<long long> ReadTail(char* buffer, long long size, long long offset) const;
  void Reset();
};

}  // namespace brevane::docs::core::network::http
