// The document state: the one object through which a word document is changed. What an import
// needs of it is here: the document, its default style, and the import's lifecycle.
#pragma once

#include <memory>

#include "bedrock/error/error.h"
#include "collab/core/base/command/command.h"
#include "collab/core/base/designpattern/observer.h"
#include "collab/core/base/docs/docs.h"
#include "collab/core/common/storage/storage.h"
#include "collab/core/common/style/default_style.pb.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/validate/validator_context.h"

namespace brevane::docs::core {

inline constexpr ErrorConst kInvalidApplier{16001, "Invalid Applier."};
inline constexpr ErrorConst kInvalidStorage{16002, "Invalid Storage."};
inline constexpr ErrorConst kBlockEdit{16022, "Importing not edit"};
inline constexpr ErrorConst kImportValidationFailed{14035, "imported document is invalid"};

// A document state as its holders see it. An importer that is given one as its command listener
// has each command executed.
class State : public designpattern::Listener<Command> {
 public:
  virtual std::shared_ptr<Docs> document() const = 0;
  virtual void InitDocsMeta(const DocsMeta& meta) = 0;
  virtual void SetDefaultStyle(std::shared_ptr<style::DefaultStyle> style) = 0;

  // The import lifecycle: editing is locked while an import runs; the document can be shown once
  // its first page is complete; a failed import leaves it empty.
  virtual void MarkBeforeImport() = 0;
  virtual void MarkPaginationImport() = 0;
  virtual void MarkFinishImport() = 0;
  virtual void MarkImportError(ErrorRef error) = 0;
};

// Runs on its caller's thread; one state must not be driven from two threads at once.
class DocState final : public State {
 public:
  DocState(std::shared_ptr<Docs> docs, std::shared_ptr<doc::DocumentCommandExecutor> executor,
           std::shared_ptr<storage::Storage> storage = nullptr);

  // Executes one imported command. A command that fails leaves the document as it was, and the
  // failure is kept: import_error() answers the first.
  void Notify(std::shared_ptr<Command> command) override;

  std::shared_ptr<Docs> document() const override { return document_; }
  void InitDocsMeta(const DocsMeta& meta) override { document_->set_docs_meta(meta); }
  // Sets the document's default style to the word part of `style`, or to an empty one.
  void SetDefaultStyle(std::shared_ptr<style::DefaultStyle> style) override;

  void MarkBeforeImport() override;
  void MarkPaginationImport() override { ready_shown_ = true; }
  void MarkFinishImport() override;
  void MarkImportError(ErrorRef error) override;

  // The executor's feature set type; kNoFeatureSet without an executor.
  FeatureSetType GetFeatureSetType() const;
  // Whether opened and imported data are validated; on unless switched off.
  bool OpenCheckEnabled() const { return open_check_enabled_; }
  void DisableOpenCheck() { open_check_enabled_ = false; }

  // kInvalidApplier without an executor, then kInvalidStorage without a storage.
  ErrorRef CheckPointer() const;

  bool editable() const { return editable_; }
  bool ready_shown() const { return ready_shown_; }
  // The failure that ended the last import, that of its first command that failed, or 14035 when
  // the imported document did not validate.
  const ErrorRef& import_error() const { return import_error_; }

 private:
  // Validates the imported document; a finding fails the import.
  ErrorRef ValidateImportData();
  ErrorRef ValidateDocsData(doc::FixedMode mode);
  doc::ValidateResult DoValidateDocs(const std::shared_ptr<Docs>& docs, doc::FixedMode mode) const;

  std::shared_ptr<Docs> document_;
  std::shared_ptr<doc::DocumentCommandExecutor> command_executor_;
  std::shared_ptr<storage::Storage> storage_;
  bool ready_shown_ = false;
  bool editable_ = true;
  bool open_check_enabled_ = true;
  ErrorRef import_error_;
};

}  // namespace brevane::docs::core
