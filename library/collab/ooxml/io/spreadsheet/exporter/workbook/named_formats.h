// The number formats that the styles part lists for codes named outside the store's cell formats:
// those of the cell style formats and those of the fields of pivot tables and of their caches.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// The built-in id that a custom format of the store with `code` goes out as, or -1: the model
// holds the code of an id that is not written bare (core::sheet::IsBuildinNumberFormatWrittenBare)
// as a custom format for a file that named the id alone, and the codes of the short date and the
// short date and time as a file's 71 and 78.
int32_t BareIdOf(std::string_view code);

// A code names the store's custom format of that code where the styles part lists it (not as a
// built-in id alone, BareIdOf), else a format of its own, listed after all others under an id past
// those of the store and of the built-in codes that the part spells out (ExportStoreFormats).
//
// A field of a pivot table or of its cache names the number format of its `num_fmt_id`. The import
// gives a field whose id names a custom format of its file's styles part that format (`num_fmt`,
// with the same id and the code), since the ids of custom formats are the file's own; any other id
// is the model's own: a built-in id, or a custom id of the workbook's store. A `num_fmt` of another
// id than the field's is stale: the id was changed after the import.
class NamedNumberFormats {
 public:
  // `store` is the store's list of custom formats, whose ids run from 300.
  explicit NamedNumberFormats(std::span<const model::CTNumFmtSml> store = {});

  // The id of `code` in the styles part, listing a format of its own for it when it has none.
  int32_t IdOf(std::string_view code);

  // Gives the format that a field of `id` carries an id, unless its code has one; a field that
  // carries none, or a stale one, needs none.
  void AddField(int32_t id, const model::CTNumFmtSml& carried);
  // The id to write for a field of `id` that carries `carried`, or nothing when it names no format
  // that the styles part lists: a custom id that the store does not hold, or a carried code that
  // AddField was not given. A built-in id stays as it is.
  std::optional<int32_t> FieldIdOf(int32_t id, const model::CTNumFmtSml& carried) const;

  // The formats that IdOf listed under ids of their own, in the order of their ids.
  std::span<const model::CTNumFmtSml> own_formats() const { return own_; }

 private:
  std::vector<int32_t> store_ids_;  // The id that each of the store's formats goes out as.
  StringMap<int32_t> ids_;          // By code.
  int32_t next_id_;
  std::vector<model::CTNumFmtSml> own_;
};

}  // namespace brevane::docs::ooxml::exporter::sheet
