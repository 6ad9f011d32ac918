// The kinds that attach an external data source to ranges of cells, detach it, and store the
// result fetched for it, with the conversions of sources and results to their stored forms.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/mutation/base/message_mutation.h"
#include "collab/core/sheet/mutation/pb/external_data_mutation_data.pb.h"
#include "collab/core/sheet/object/external_data.h"

namespace brevane::docs::core::sheet {

// The stored form of a source of each kind; an imported range is written without a sheet id.
mutation::pb::StockSourceData ToStockSourceData(const StockSource& source);
mutation::pb::ImportRangeSourceData ToImportRangeSourceData(const ImportRangeSource& source);
mutation::pb::BirthPlaceSourceData ToBirthPlaceSourceData(const TextSource& source);
mutation::pb::QRCodeSourceData ToQRCodeSourceData(const TextSource& source);
mutation::pb::TranslationSourceData ToTranslationSourceData(const TranslationSource& source);
// The kind, and the one field of that kind.
mutation::pb::DataSourceData ToDataSourceData(const ExternalDataSource& source);
// The source that a stored kind names; null for kind 0 and for kinds beyond the five.
std::shared_ptr<const ExternalDataSource> ToExternalDataSource(
    const mutation::pb::DataSourceData& data);
// A block of values is written with its counts and values; another kind with its type alone.
mutation::pb::ExternalResultData ToExternalResultData(const ExternalDataResult& result);

// Attaches a source to ranges. Refused without ranges or without a source.
class AddExternalDataSourceForCellMutation final
    : public SheetMutation<mutation::pb::AddExternalDataSourceForCellMutationData>,
      public std::enable_shared_from_this<AddExternalDataSourceForCellMutation> {
 public:
  explicit AddExternalDataSourceForCellMutation(std::unique_ptr<Data> data);
  explicit AddExternalDataSourceForCellMutation(const Data& data);
  // The source is shared, not copied.
  AddExternalDataSourceForCellMutation(std::shared_ptr<const ExternalDataSource> source,
                                       const GridRange& range)
      : ranges_{range}, source_(std::move(source)) {}
  AddExternalDataSourceForCellMutation(std::shared_ptr<const ExternalDataSource> source,
                                       const std::vector<GridRange>& ranges)
      : ranges_(ranges), source_(std::move(source)) {}

  mutation::pb::Type type() const override {
    return mutation::pb::Type_add_external_data_source_for_cell;
  }
  bool IsInvalid() const override { return ranges_.empty() || source_ == nullptr; }
  std::unique_ptr<Data> ReleaseData() override { return GenerateData(); }
  std::unique_ptr<Data> GenerateData() const override;

  const std::vector<GridRange>& ranges() const { return ranges_; }
  const std::shared_ptr<const ExternalDataSource>& source() const { return source_; }

 private:
  std::vector<GridRange> ranges_;
  std::shared_ptr<const ExternalDataSource> source_;
};

// Detaches the source with an id from ranges. Refused without ranges or without the id.
class DeleteExternalDataSourceForCellMutation final
    : public MessageMutation<
          mutation::pb::DeleteExternalDataSourceForCellMutationData,
          SheetMutation<mutation::pb::DeleteExternalDataSourceForCellMutationData>>,
      public std::enable_shared_from_this<DeleteExternalDataSourceForCellMutation> {
 public:
  using MessageMutation::MessageMutation;
  DeleteExternalDataSourceForCellMutation(const std::string& data_source_id,
                                          const GridRange& range);

  mutation::pb::Type type() const override {
    return mutation::pb::Type_delete_external_data_source_for_cell;
  }
  bool IsInvalid() const override { return data_.ranges().empty() || data_source_id().empty(); }

  const std::string& data_source_id() const { return data_.data_source_id(); }
  std::vector<GridRange> ranges() const;
};

// Stores the result fetched for the source with an id. Refused without the id. A stored result of
// another kind than a block of values reads as an empty block.
class SetExternalDataMutation final
    : public SheetMutation<mutation::pb::SetExternalDataMutationData>,
      public std::enable_shared_from_this<SetExternalDataMutation> {
 public:
  explicit SetExternalDataMutation(std::unique_ptr<Data> data);
  explicit SetExternalDataMutation(const Data& data);
  // An empty block of values.
  explicit SetExternalDataMutation(const std::string& data_source_id)
      : data_source_id_(data_source_id) {}

  mutation::pb::Type type() const override { return mutation::pb::Type_set_external_data; }
  bool IsInvalid() const override { return data_source_id_.empty(); }
  std::unique_ptr<Data> ReleaseData() override { return GenerateData(); }
  std::unique_ptr<Data> GenerateData() const override;

  const std::string& data_source_id() const { return data_source_id_; }
  const ExternalDataResult& result() const { return result_; }

 private:
  std::string data_source_id_;
  ExternalDataResult result_;
};

}  // namespace brevane::docs::core::sheet
