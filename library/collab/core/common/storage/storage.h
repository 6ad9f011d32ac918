// Where a document state would persist its commands and from where a collaboration server would
// feed it. The conversion engine talks to no server: its storage is DummyStorage.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/async/job.h"
#include "collab/core/base/command/command.h"
#include "collab/core/base/designpattern/observer.h"
#include "collab/core/common/storage/storage_events.h"

namespace brevane::docs::core {
// A declaration is enough here, as the interface only passes it by pointer.
class DocsReporter;
namespace online {
struct RoomBroadcastMessage;
}  // namespace online
}  // namespace brevane::docs::core

namespace brevane::docs::core::storage {

// Opaque to the engine: only storages of embedding applications have them.
struct ChunkData;
// A shared_ptr to an undefined class can be declared and returned as null, which is all
// DummyStorage does. Code that creates or uses such an object needs the full definition.
class ServerConnection;
class ResourceTransporter;
class DataSource;
class CommentStorage;
class DocumentDataLoader;
class DocumentMetaManager;

// Adds removal to the registration and notification that Subject offers.
class EditDataEventSubject : public designpattern::Subject<EditDataEvent> {
 public:
  virtual void UnRegister(std::shared_ptr<designpattern::Listener<EditDataEvent>> listener) = 0;
};

// Adds nothing of its own, and is the base through which Storage becomes a subject of edit data
// events.
class DataProvider : public EditDataEventSubject {};

// The method names spell out the event. Storage inherits this next to EditDataEventSubject, and
// short names such as Notify would be ambiguous there.
class DocumentMetaEventSubject {
 public:
  virtual ~DocumentMetaEventSubject() = default;
  virtual void NotifyDocumentMetaEvent(std::shared_ptr<DocumentMetaEvent> event) = 0;
  virtual void RegisterDocumentMetaEventListener(
      std::shared_ptr<designpattern::Listener<DocumentMetaEvent>> listener) = 0;
  virtual void UnRegisterDocumentMetaEventListener(
      std::shared_ptr<designpattern::Listener<DocumentMetaEvent>> listener) = 0;
};

// A pure interface that holds no state. A storage is itself a subject of both kinds of event, yet
// it also hands out subjects through getters, and these need not be the storage itself. The
// getters may return null, as all those of DummyStorage that return a pointer do, so callers have
// to check.
class Storage : public DataProvider, public DocumentMetaEventSubject {
 public:
  virtual std::shared_ptr<ServerConnection> GetServer() const = 0;
  virtual std::shared_ptr<DocumentMetaEventSubject> GetDocumentMetaEventSubject() = 0;
  virtual std::shared_ptr<EditDataEventSubject> GetEditDataEventSubject() = 0;
  virtual std::shared_ptr<ResourceTransporter> GetResourceTransporter() const = 0;
  virtual async::Job<CommandList> LoadSheetData(const std::string& id) = 0;
  // The content arrives through `on_chunk`, where each call carries a chunk or an error. The job
  // itself carries no data, only the outcome, and it may succeed without a single call.
  virtual async::Job<void> LoadChunkedSheetData(
      const std::string& id, const std::function<void(ErrorOr<ChunkData>)>& on_chunk,
      bool flag) = 0;
  // Each executed local command, and the commands of a document fix.
  virtual void SaveDocumentData(std::shared_ptr<Command> command) = 0;
  // Reports whether saving worked, which SaveDocumentData has no return value for.
  virtual ErrorOr<void> SaveTemporaryDocumentData(const CommandList& commands) = 0;
  // A success always holds a list, which may be empty.
  virtual ErrorOr<CommandList> LoadUncommittedDocumentData() = 0;
  // Kept apart from the uncommitted commands, as the two lists in CollabResult are.
  virtual ErrorOr<CommandList> LoadCommittingDocumentData() = 0;
  // Takes an ErrorOr, so a failed collaboration can be handed over as well as a successful one.
  virtual ErrorOr<void> SaveCollabResult(const ErrorOr<CollabResult>& result) = 0;
  virtual std::shared_ptr<DataSource> GetDataSource() = 0;
  virtual std::shared_ptr<CommentStorage> GetCommentStorage() const = 0;
  virtual std::shared_ptr<DocumentDataLoader> GetDocumentDataLoader() const = 0;
  virtual std::shared_ptr<DocumentMetaManager> GetDocumentMetaManager() const = 0;
  // The interface has no call to remove the listener, so whatever it refers to must live as long
  // as the storage may call it.
  virtual void RegisterRoomBroadcastMessageListener(
      const std::function<void(const online::RoomBroadcastMessage&)>& listener) = 0;
  virtual void SetReporter(std::shared_ptr<DocsReporter> reporter) = 0;
  virtual int64_t GetUnCommitDataSize() = 0;
  virtual void Destroy() = 0;
};

// Accepts every call, keeps nothing and sends no event. Stateless, so any thread may call it.
// Tests derive from it to keep what they need.
class DummyStorage : public Storage {
 public:
  // Claims success although the listener is dropped, so callers carry on as with a real storage.
  // No reference to the listener is kept.
  bool Regist(std::shared_ptr<designpattern::Listener<EditDataEvent>>) override { return true; }
  void Notify(std::shared_ptr<EditDataEvent>) override {}
  void UnRegister(std::shared_ptr<designpattern::Listener<EditDataEvent>>) override {}
  std::shared_ptr<ServerConnection> GetServer() const override { return nullptr; }
  // Null although the storage is such a subject itself, so registering through this getter is not
  // possible here.
  std::shared_ptr<DocumentMetaEventSubject> GetDocumentMetaEventSubject() override {
    return nullptr;
  }
  std::shared_ptr<EditDataEventSubject> GetEditDataEventSubject() override { return nullptr; }
  std::shared_ptr<ResourceTransporter> GetResourceTransporter() const override { return nullptr; }
  // The job is already done when returned, so Get does not wait. It holds an empty list rather
  // than an error.
  async::Job<CommandList> LoadSheetData(const std::string&) override {
    return async::Job<CommandList>(CommandList());
  }
  async::Job<void> LoadChunkedSheetData(const std::string&,
                                        const std::function<void(ErrorOr<ChunkData>)>&,
                                        bool) override {
    // A finished, successful job. The callback is never called, so callers must not wait for a
    // first chunk.
    return async::GetJobZero();
  }
  void SaveDocumentData(std::shared_ptr<Command>) override {}
  // An empty ErrorOr<void> means success.
  ErrorOr<void> SaveTemporaryDocumentData(const CommandList&) override { return {}; }
  // The list is constructed explicitly to keep the rule that a success holds one, so callers can
  // dereference it after checking for errors alone.
  ErrorOr<CommandList> LoadUncommittedDocumentData() override { return CommandList(); }
  ErrorOr<CommandList> LoadCommittingDocumentData() override { return CommandList(); }
  ErrorOr<void> SaveCollabResult(const ErrorOr<CollabResult>&) override { return {}; }
  std::shared_ptr<DataSource> GetDataSource() override { return nullptr; }
  std::shared_ptr<CommentStorage> GetCommentStorage() const override { return nullptr; }
  std::shared_ptr<DocumentDataLoader> GetDocumentDataLoader() const override { return nullptr; }
  std::shared_ptr<DocumentMetaManager> GetDocumentMetaManager() const override { return nullptr; }
  void RegisterRoomBroadcastMessageListener(
      const std::function<void(const online::RoomBroadcastMessage&)>&) override {}
  void SetReporter(std::shared_ptr<DocsReporter>) override {}
  // Agrees with the empty lists above: nothing waits to be committed.
  int64_t GetUnCommitDataSize() override { return 0; }
  void Destroy() override {}
  void RegisterDocumentMetaEventListener(
      std::shared_ptr<designpattern::Listener<DocumentMetaEvent>>) override {}
  void UnRegisterDocumentMetaEventListener(
      std::shared_ptr<designpattern::Listener<DocumentMetaEvent>>) override {}
  void NotifyDocumentMetaEvent(std::shared_ptr<DocumentMetaEvent>) override {}
};

}  // namespace brevane::docs::core::storage
