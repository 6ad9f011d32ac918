// The three kinds of transport task.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "bedrock/nio/device/device.h"
#include "bedrock/nio/path/path.h"
#include "collab/core/base/async/dispatcher.h"
#include "collab/core/base/docs/docs_meta.h"
#include "collab/core/base/resource/resource_info.h"
#include "collab/core/common/resource/resource_transporter.h"
#include "collab/core/common/resource/scheduler/origin_resource_reader.h"
#include "collab/core/common/resource/scheduler/transport_task.h"

namespace brevane::docs::core::resource {

// Streams a local resource into `sink`, on `dispatcher`. The sink is closed before the completion
// function runs, and a failure to close it is a failure of the copy.
class CacheTask final : public BaseTransportTask<void>,
                        public std::enable_shared_from_this<CacheTask> {
 public:
  CacheTask(CompletionFn completion_fn, const ResourceMeta& meta, nio::RandomAccessSink sink,
            std::shared_ptr<OriginResourceReader> reader, async::Dispatcher dispatcher);
  ~CacheTask() override;

  void Execute() override;
  void Abandon(ErrorRef error) override;

 private:
  ErrorOr<void> DoCache();
  ErrorOr<void> CloseSink();

  std::optional<nio::RandomAccessSink> sink_;  // empty once closed
  const std::shared_ptr<OriginResourceReader> origin_reader_;
  const async::Dispatcher dispatcher_;
};

// Hands `source` to the transporter, and closes it once the transporter is done with it.
class UploadTask final : public BaseTransportTask<ServiceResult>,
                         public std::enable_shared_from_this<UploadTask> {
 public:
  UploadTask(CompletionFn completion_fn, const ResourceMeta& meta, DocsMeta docs_meta,
             nio::RandomAccessSource source, std::shared_ptr<ResourceTransporter> transporter);
  ~UploadTask() override;

  void Execute() override;

 private:
  const DocsMeta docs_meta_;
  std::optional<nio::RandomAccessSource> source_;  // empty once the upload has it
  const std::shared_ptr<ResourceTransporter> transporter_;
};

// Has the transporter fetch a remote resource. Abandoning the task cancels the download.
class DownloadTask final : public BaseTransportTask<ServiceResult>,
                           public std::enable_shared_from_this<DownloadTask> {
 public:
  struct Order {
    DocsMeta docs_meta = {};
    std::optional<ResourceInfo> info = {};
    nio::Path save_path = {};  // its folder is made if need be
    int64_t wait_time = 0;     // for the network, in milliseconds
    ResourceTransporter::ProgressFn progress = {};
  };

  DownloadTask(CompletionFn completion_fn, const ResourceMeta& meta, std::string id, Order order,
               std::shared_ptr<ResourceTransporter> transporter);
  ~DownloadTask() override;

  void Execute() override;
  void Cancel() override;

  // Also reaches a download that is running.
  void set_wait_time(int64_t wait_time);

 private:
  ErrorOr<std::shared_ptr<DownloadJob>> StartDownload(int64_t wait_time);

  const Order order_;
  const std::shared_ptr<ResourceTransporter> transporter_;

  std::mutex mutex_;
  int64_t wait_time_;
  bool cancelled_ = false;
  std::shared_ptr<DownloadJob> download_job_;
};

}  // namespace brevane::docs::core::resource
