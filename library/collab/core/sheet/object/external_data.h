// The record of data that formulas fetch from outside the workbook: which ranges use each source
// and the last result that the collaboration service sent for it. Nothing is fetched here.
#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// A source of external data. Sources never change once made.
class ExternalDataSource {
 public:
  explicit ExternalDataSource(model::STExternalDataType type) : type_(type) {}
  virtual ~ExternalDataSource() = default;

  model::STExternalDataType type() const { return type_; }
  // The parts that name the source, in order.
  virtual std::vector<std::string> GenerateIdParts() const = 0;
  // Whether another source of the same kind names the same data.
  virtual bool Equals(const ExternalDataSource& other) const = 0;
  // The type as a decimal number, then the parts, each behind ":". Ids are keys, never parsed.
  std::string GenerateId() const;

 private:
  model::STExternalDataType type_;
};

class StockSource final : public ExternalDataSource {
 public:
  StockSource(std::string code, model::STStockDataType data_type = model::STStockDataType_name)
      : ExternalDataSource(model::STExternalDataType_stock),
        code_(std::move(code)),
        data_type_(data_type) {}
  std::vector<std::string> GenerateIdParts() const override;
  bool Equals(const ExternalDataSource& other) const override;

  const std::string& code() const { return code_; }
  model::STStockDataType data_type() const { return data_type_; }

 private:
  std::string code_;
  model::STStockDataType data_type_;
};

class ImportRangeSource final : public ExternalDataSource {
 public:
  ImportRangeSource(std::string sheet_url, std::string sheet_name, Rect range = {{0, 0}, {0, 0}})
      : ExternalDataSource(model::STExternalDataType_importRange),
        sheet_url_(std::move(sheet_url)),
        sheet_name_(std::move(sheet_name)),
        range_(range) {}
  std::vector<std::string> GenerateIdParts() const override;
  bool Equals(const ExternalDataSource& other) const override;

  const std::string& sheet_url() const { return sheet_url_; }
  const std::string& sheet_name() const { return sheet_name_; }
  const Rect& range() const { return range_; }

 private:
  std::string sheet_url_;
  std::string sheet_name_;
  Rect range_;
};

// A source named by one text: a birth-place code, or a QR code's content (named by its digest).
class TextSource final : public ExternalDataSource {
 public:
  TextSource(model::STExternalDataType type, std::string text)
      : ExternalDataSource(type), text_(std::move(text)) {}
  std::vector<std::string> GenerateIdParts() const override;
  bool Equals(const ExternalDataSource& other) const override;

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class TranslationSource final : public ExternalDataSource {
 public:
  TranslationSource(std::string content, std::string origin_lang, std::string target_lang)
      : ExternalDataSource(model::STExternalDataType_translation),
        content_(std::move(content)),
        origin_lang_(std::move(origin_lang)),
        target_lang_(std::move(target_lang)) {}
  std::vector<std::string> GenerateIdParts() const override;
  bool Equals(const ExternalDataSource& other) const override;

  const std::string& content() const { return content_; }
  const std::string& origin_lang() const { return origin_lang_; }
  const std::string& target_lang() const { return target_lang_; }

 private:
  std::string content_;
  std::string origin_lang_;
  std::string target_lang_;
};

std::shared_ptr<const ExternalDataSource> MakeBirthPlaceSource(std::string code);
std::shared_ptr<const ExternalDataSource> MakeQRCodeSource(std::string content);

// The SHA-512 of a text as 128 upper-case hexadecimal digits.
std::string ContentDigest(std::string_view content);

struct ExternalAtomicValue {
  int32_t row_index = 0;
  int32_t col_index = 0;
  model::STExternalAtomicValueType type = model::STExternalAtomicValueType_PBDEFAULT;
  double number = 0;
  std::string text;
  std::string number_format_code;
  model::STFormulaErrorMessageId error_message_id = model::STFormulaErrorMessageId_PBDEFAULT;
};

// The last result received for a source: type 0 a block of values, 1 another kind.
struct ExternalDataResult {
  int32_t result_type = 0;
  int32_t row_count = 0;
  int32_t col_count = 0;
  std::vector<ExternalAtomicValue> values;
  std::string uid;
  int64_t update_time = 0;
};

struct ExternalData {
  std::shared_ptr<const ExternalDataSource> data_source;
  std::unordered_set<GridRange, GridRangeHash> referenced_ranges;
  ExternalDataResult result;
};

// ASCII letters compared without case, as the ids of external data are.
struct CaseInsensitiveHash {
  size_t operator()(std::string_view text) const;
};
struct CaseInsensitiveEqual {
  bool operator()(std::string_view a, std::string_view b) const;
};

// The external data of a workbook by source id, compared without case; a key keeps the case of
// the id it was first made with.
class ExternalDataManager {
 public:
  using Map =
      absl::flat_hash_map<std::string, ExternalData, CaseInsensitiveHash, CaseInsensitiveEqual>;

  // The entry of the source's id, made when missing, gets the source unless it has one, and the
  // ranges.
  void AddExternalDataSource(std::shared_ptr<const ExternalDataSource> source,
                             const std::vector<GridRange>& ranges);
  // Removes the ranges from the entry; an empty list removes the whole entry.
  void DeleteExternalDataSource(const std::string& id, const std::vector<GridRange>& ranges);
  // Replaces the entry's result, making the entry when missing.
  void SetExternalData(const std::string& id, ExternalDataResult result);

  std::vector<std::string> GetAllDataSourceIds() const;
  std::optional<ExternalDataResult> GetExternalDataResult(const std::string& id) const;
  std::vector<GridRange> GetReferencedRanges(const std::string& id) const;
  // The ids, as their sources generate them, of the entries with a range meeting `range`.
  std::vector<std::string> GetExternalDataIdsByRange(const GridRange& range) const;

  // Moves the ranges of one sheet; a deletion drops those it leaves invalid. Entries stay.
  void Insert(const std::string& sheet_id, model::STDimensionType dimension, int64_t index,
              int64_t count);
  void Delete(const std::string& sheet_id, model::STDimensionType dimension, int64_t index,
              int64_t count);

  const Map& entries() const { return entries_; }

 private:
  void Shift(bool insert, const std::string& sheet_id, model::STDimensionType dimension,
             int64_t index, int64_t count);

  Map entries_;
};

}  // namespace brevane::docs::core::sheet
