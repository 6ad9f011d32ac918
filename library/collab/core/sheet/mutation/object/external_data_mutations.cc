/*
 * Converts external data sources and fetched results to stored messages and back, and builds the
 * mutations that carry them. A source's kind picks both the concrete class and the message field,
 * so ToDataSourceData and ToExternalDataSource must cover the same kinds. The add and set
 * mutations hold converted objects and build a new message on each write, while the delete
 * mutation keeps its message and converts the ranges when asked. A result of another kind than a
 * block of values is turned into an empty block by reading.
 */
#include "collab/core/sheet/mutation/object/external_data_mutations.h"

#include "collab/core/sheet/mutation/base/grid_ranges.h"

namespace brevane::docs::core::sheet {

namespace pb = mutation::pb;

pb::StockSourceData ToStockSourceData(const StockSource& source) {
  pb::StockSourceData data;
  data.set_stock_code(source.code());
  data.set_stock_data_type(source.data_type());
  return data;
}

pb::ImportRangeSourceData ToImportRangeSourceData(const ImportRangeSource& source) {
  pb::ImportRangeSourceData data;
  data.set_sheet_url(source.sheet_url());
  data.set_sheet_name(source.sheet_name());
  // The source holds a bare rectangle, so a GridRange without a sheet is built around it; the
  // sheet is told by URL and name instead.
  ToGridRangeData(GridRange("", source.range()), data.mutable_range());
  return data;
}

pb::BirthPlaceSourceData ToBirthPlaceSourceData(const TextSource& source) {
  pb::BirthPlaceSourceData data;
  data.set_birth_place_code(source.text());
  return data;
}

pb::QRCodeSourceData ToQRCodeSourceData(const TextSource& source) {
  pb::QRCodeSourceData data;
  data.set_content(source.text());
  return data;
}

pb::TranslationSourceData ToTranslationSourceData(const TranslationSource& source) {
  pb::TranslationSourceData data;
  data.set_content(source.content());
  data.set_origin_lang(source.origin_lang());
  data.set_target_lang(source.target_lang());
  return data;
}

// The casts below are unchecked, so type() must match the concrete class. Birth place and QR code
// share TextSource and differ by type() alone. A new kind needs a case here and in
// ToExternalDataSource.
pb::DataSourceData ToDataSourceData(const ExternalDataSource& source) {
  pb::DataSourceData data;
  data.set_type(source.type());
  switch (source.type()) {
    case model::STExternalDataType_stock:
      *data.mutable_stock_source() = ToStockSourceData(static_cast<const StockSource&>(source));
      break;
    case model::STExternalDataType_importRange:
      *data.mutable_import_range_source() =
          ToImportRangeSourceData(static_cast<const ImportRangeSource&>(source));
      break;
    case model::STExternalDataType_birthPlace:
      *data.mutable_birth_place_source() =
          ToBirthPlaceSourceData(static_cast<const TextSource&>(source));
      break;
    case model::STExternalDataType_qrCode:
      *data.mutable_qrcode_source() = ToQRCodeSourceData(static_cast<const TextSource&>(source));
      break;
    case model::STExternalDataType_translation:
      *data.mutable_translation_source() =
          ToTranslationSourceData(static_cast<const TranslationSource&>(source));
      break;
    // A kind without a case is written with its type and no source field.
    default:
      break;
  }
  return data;
}

// An absent source field reads as its default message, so a stock entry with a type and nothing
// else still gives a StockSource, with an empty code. An unknown kind gives null, which the add
// mutation refuses.
std::shared_ptr<const ExternalDataSource> ToExternalDataSource(const pb::DataSourceData& data) {
  switch (data.type()) {
    case model::STExternalDataType_stock:
      return std::make_shared<StockSource>(data.stock_source().stock_code(),
                                           data.stock_source().stock_data_type());
    case model::STExternalDataType_importRange: {
      const pb::ImportRangeSourceData& source = data.import_range_source();
      // A sheet id stored with the range is dropped here: a range on sheet x comes back as its
      // rectangle alone.
      return std::make_shared<ImportRangeSource>(source.sheet_url(), source.sheet_name(),
                                                 ToGridRange(source.range()).rect);
    }
    case model::STExternalDataType_birthPlace:
      return MakeBirthPlaceSource(data.birth_place_source().birth_place_code());
    case model::STExternalDataType_qrCode:
      return MakeQRCodeSource(data.qrcode_source().content());
    case model::STExternalDataType_translation:
      return std::make_shared<TranslationSource>(data.translation_source().content(),
                                                 data.translation_source().origin_lang(),
                                                 data.translation_source().target_lang());
    default:
      return nullptr;
  }
}

pb::ExternalResultData ToExternalResultData(const ExternalDataResult& result) {
  // ExternalDataResult keeps its type as a plain number, so the two values are matched here and
  // mapped to the stored enum. With any other number the uid and update time are still written,
  // but no type is set.
  constexpr int32_t kRangeData = 0;
  constexpr int32_t kOther = 1;
  pb::ExternalResultData data;
  data.set_uid(result.uid);
  data.set_update_time(result.update_time);
  if (result.result_type == kRangeData) {
    data.set_type(pb::ExternalResultType_range_data);
    pb::RangeData* range = data.mutable_range_data();
    range->set_row_count(result.row_count);
    range->set_col_count(result.col_count);
    range->mutable_data()->Reserve(static_cast<int>(result.values.size()));
    // Values are written in list order with their own row and column. Their number is not compared
    // with the row and column counts.
    for (const ExternalAtomicValue& value : result.values) {
      pb::AtomicValueData* out = range->add_data();
      out->set_row_index(value.row_index);
      out->set_col_index(value.col_index);
      out->set_type(value.type);
      out->set_number_data(value.number);
      out->set_string_data(value.text);
      out->set_number_format_code(value.number_format_code);
      out->set_error_message_id(value.error_message_id);
    }
  } else if (result.result_type == kOther) {
    data.set_type(pb::ExternalResultType_other);
  }
  return data;
}

AddExternalDataSourceForCellMutation::AddExternalDataSourceForCellMutation(const Data& data)
    : ranges_(ToGridRanges(data.ranges())), source_(ToExternalDataSource(data.data_source())) {}

// Null data becomes the default message, which gives no ranges and no source, so the mutation is
// refused instead of a null pointer being read.
AddExternalDataSourceForCellMutation::AddExternalDataSourceForCellMutation(
    std::unique_ptr<Data> data)
    : AddExternalDataSourceForCellMutation(data != nullptr ? *data : Data::default_instance()) {}

std::unique_ptr<AddExternalDataSourceForCellMutation::Data>
AddExternalDataSourceForCellMutation::GenerateData() const {
  auto data = std::make_unique<Data>();
  *data->mutable_ranges() = ToGridRangeDatas(ranges_);
  // The check guards the dereference. A stored source of unknown kind was read as null, so writing
  // again leaves the field out.
  if (source_ != nullptr) *data->mutable_data_source() = ToDataSourceData(*source_);
  return data;
}

DeleteExternalDataSourceForCellMutation::DeleteExternalDataSourceForCellMutation(
    const std::string& data_source_id, const GridRange& range) {
  data_.set_data_source_id(data_source_id);
  ToGridRangeData(range, data_.add_ranges());
}

// Builds a new vector on each call, so a caller that loops should keep the result.
std::vector<GridRange> DeleteExternalDataSourceForCellMutation::ranges() const {
  return ToGridRanges(data_.ranges());
}

// The uid and update time are copied before the kind is checked, so they survive for other kinds.
// The result type is not copied: a stored result of type other with uid u and update time 3 is
// written back as a block of values with the same uid and time and nothing in it.
SetExternalDataMutation::SetExternalDataMutation(const Data& data)
    : data_source_id_(data.data_source_id()) {
  result_.uid = data.result().uid();
  result_.update_time = data.result().update_time();
  if (data.result().type() != pb::ExternalResultType_range_data) return;
  const pb::RangeData& range = data.result().range_data();
  result_.row_count = range.row_count();
  result_.col_count = range.col_count();
  // Reserving by the number of stored values, not by rows times columns, keeps the allocation tied
  // to what the message really contains.
  result_.values.reserve(range.data_size());
  for (const pb::AtomicValueData& value : range.data()) {
    result_.values.push_back(ExternalAtomicValue{.row_index = value.row_index(),
                                                 .col_index = value.col_index(),
                                                 .type = value.type(),
                                                 .number = value.number_data(),
                                                 .text = value.string_data(),
                                                 .number_format_code = value.number_format_code(),
                                                 .error_message_id = value.error_message_id()});
  }
}

// Null data gives an empty source id, which IsInvalid refuses.
SetExternalDataMutation::SetExternalDataMutation(std::unique_ptr<Data> data)
    : SetExternalDataMutation(data != nullptr ? *data : Data::default_instance()) {}

std::unique_ptr<SetExternalDataMutation::Data> SetExternalDataMutation::GenerateData() const {
  auto data = std::make_unique<Data>();
  data->set_data_source_id(data_source_id_);
  *data->mutable_result() = ToExternalResultData(result_);
  return data;
}

}  // namespace brevane::docs::core::sheet
