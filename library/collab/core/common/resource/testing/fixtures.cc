/*
 * Gives tests a temporary folder and a transporter whose transfers end only when told to. Download
 * and Upload each make a Transfer and pass it to Begin, which records it and wakes Await; the test
 * then completes it through Succeed or Cancel. The mutex guards the list and the peak count, so
 * transfers may begin on other threads than the test's.
 */
#include "collab/core/common/resource/testing/fixtures.h"

#include <algorithm>
#include <filesystem>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/whole_file.h"

namespace brevane::docs::core::resource {

FolderTest::FolderTest() : folder_(nio::TemporaryDirectory::Create().Take()) {
  SetLogEnabled(false);
}

void FolderTest::Write(std::string_view name, std::string_view content) const {
  const nio::Path path = nio::Path(name).ToAbsoluteOf(root());
  std::filesystem::create_directories(path.GetParent().text());
  ASSERT_TRUE(nio::WriteFileAtomically(path, content).ok());
}

std::string FolderTest::Read(std::string_view name) const {
  return nio::ReadFile(nio::Path(name).ToAbsoluteOf(root())).GetOr("<missing>");
}

bool FolderTest::Exists(std::string_view name) const {
  return std::filesystem::exists(nio::Path(name).ToAbsoluteOf(root()).text());
}

std::vector<std::string> FolderTest::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root().text())) {
    if (!entry.is_directory()) names.push_back(entry.path().lexically_relative(root().text()));
  }
  // Directory iteration has no fixed order, so comparisons with an expected list depend on this.
  std::ranges::sort(names);
  return names;
}

ResourceMeta RemotePicture(std::string_view name) {
  return *BuildResourceMeta(Format("https://pictures.test/{}.png", name), DocsResourceType::kImage,
                            ServiceType::kDefault);
}

void FakeTransporter::Transfer::Succeed(ServiceType service) const {
  // Only downloads have a save path. The file, whose content is the resource id, is written before
  // the job completes, so that whoever waits for the job finds it. If writing fails, the assertion
  // returns early and the job stays open.
  if (!save_path.empty()) ASSERT_TRUE(nio::WriteFileAtomically(save_path, id).ok());
  completer.Complete(ServiceResult{service, RemotePicture("uploaded").url});
}

std::shared_ptr<FakeTransporter::Transfer> FakeTransporter::Await(size_t index) {
  std::unique_lock lock(mutex_);
  // Waits without a time limit, so a transfer that never begins hangs the test. One that has begun
  // already is returned at once, finished or not.
  begun_.wait(lock, [&] { return index < transfers_.size(); });
  return transfers_[index];
}

size_t FakeTransporter::started() {
  const std::lock_guard lock(mutex_);
  return transfers_.size();
}

size_t FakeTransporter::most_at_once() {
  const std::lock_guard lock(mutex_);
  return most_at_once_;
}

ErrorOr<std::shared_ptr<DownloadJob>> FakeTransporter::Download(const ResourceMeta& meta,
                                                                const DocsMeta&,
                                                                const std::optional<ResourceInfo>&,
                                                                const nio::Path& save_path, int64_t,
                                                                ProgressFn progress) {
  const auto transfer = std::make_shared<Transfer>();
  transfer->id = meta.id;
  transfer->save_path = save_path;
  transfer->progress = std::move(progress);
  Begin(transfer);
  // The caller's download job and the recorded transfer are the same object, so a cancellation by
  // the caller is visible to the test.
  return transfer;
}

async::Job<ServiceResult> FakeTransporter::Upload(const ResourceMeta& meta, const DocsMeta&,
                                                  const nio::RandomAccessSource& source) {
  const auto transfer = std::make_shared<Transfer>();
  transfer->id = meta.id;
  transfer->source = source;
  Begin(transfer);
  return transfer->GetJob();
}

void FakeTransporter::Begin(const std::shared_ptr<Transfer>& transfer) {
  const std::lock_guard lock(mutex_);
  transfers_.push_back(transfer);
  // Includes the transfer just added. If it is the third and one of the earlier two is done, the
  // count is 2.
  const size_t running =
      std::ranges::count_if(transfers_, [](const auto& each) { return !each->GetJob().Done(); });
  most_at_once_ = std::max(most_at_once_, running);
  // Several threads may be waiting for different numbers, so all of them have to check again.
  begun_.notify_all();
}

}  // namespace brevane::docs::core::resource
