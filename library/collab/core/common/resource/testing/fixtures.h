#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/common/resource/resource_transporter.h"

namespace brevane::docs::core::resource {

// A test with an empty folder of its own, and a silent log.
class FolderTest : public ::testing::Test {
 protected:
  FolderTest();

  const nio::Path& root() const { return folder_.path(); }

  // Names are relative to the folder, or absolute. Writing makes the parent folders.
  void Write(std::string_view name, std::string_view content) const;
  std::string Read(std::string_view name) const;  // "<missing>" if it cannot be read
  bool Exists(std::string_view name) const;

  // The relative names of all files below the folder, sorted.
  std::vector<std::string> Files() const;

 private:
  nio::TemporaryDirectory folder_;
};

// A picture at https://pictures.test/<name>.png.
ResourceMeta RemotePicture(std::string_view name);

// Its transfers run until the test finishes them, or until a download is cancelled.
class FakeTransporter final : public ResourceTransporter {
 public:
  struct Transfer final : DownloadJob {
    async::Job<ServiceResult> GetJob() override { return completer.job(); }
    void Cancel() override { completer.Complete(CancelledError()); }

    // Writes a download's file. An upload's address is that of RemotePicture("uploaded").
    void Succeed(ServiceType service = ServiceType::kDefault) const;

    const async::Completer<ServiceResult> completer =
        async::Dispatcher::Default().NewCompleter<ServiceResult>();
    std::string id;
    nio::Path save_path;
    ProgressFn progress;
    nio::RandomAccessSource source;
  };

  // Waits for the transfer with this number, counted from 0 in the order they began.
  std::shared_ptr<Transfer> Await(size_t index);
  size_t started();
  size_t most_at_once();

  void SetTransportFlag(bool) override {}
  ErrorOr<std::shared_ptr<DownloadJob>> Download(const ResourceMeta& meta, const DocsMeta&,
                                                 const std::optional<ResourceInfo>&,
                                                 const nio::Path& save_path, int64_t,
                                                 ProgressFn progress) override;
  async::Job<ServiceResult> Upload(const ResourceMeta& meta, const DocsMeta&,
                                   const nio::RandomAccessSource& source) override;

 private:
  void Begin(const std::shared_ptr<Transfer>& transfer);

  std::mutex mutex_;
  std::condition_variable begun_;
  std::vector<std::shared_ptr<Transfer>> transfers_;
  size_t most_at_once_ = 0;
};

}  // namespace brevane::docs::core::resource
