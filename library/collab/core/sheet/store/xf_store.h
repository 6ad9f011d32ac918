#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "collab/core/sheet/store/append_log.h"
#include "collab/core/sheet/store/pb_store.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// The codes of the built-in number formats, by id 0 to 81. Ids 0-22, 37-40 and 45-49 are those that
// the Office Open XML standard fixes; the others are the East Asian and repeated ones.
inline constexpr int32_t kBuildinNumberFormatCount = 82;
extern const std::array<std::string_view, kBuildinNumberFormatCount> kBuildinNumberFormats;

// The smallest built-in id of a code (compared byte for byte), or -1.
int32_t GetBuildinNumberFormatIndex(std::string_view code);

// Whether a file names built-in id `id` (0 to 81) by its id alone when the model holds it, rather
// than with the model's code for it. So are written the ids whose code the standard fixes to the
// model's own; the short date and the short date and time, 14 and 22, which each reader shows in
// its own locale's form; and the ids that repeat an earlier code (but 71 and 78, a file's own
// "yyyy/m/d" and "yyyy/m/d h:mm"), which the model only holds as a file named them. The model's
// code of any other id is its own: other readers mean another code by that id, or one of their
// locale's, so it goes out spelled out; a file that named such an id alone gives the model the
// code as a custom one, which goes out as that id alone again.
bool IsBuildinNumberFormatWrittenBare(int32_t id);

// The later ids of the codes of the short date and the short date and time, "yyyy/m/d" and
// "yyyy/m/d h:mm": the model's ids of those codes as a file spells them out.
inline constexpr int32_t kSpelledOutShortDate = 71;
inline constexpr int32_t kSpelledOutShortDateTime = 78;

// Custom number formats, with ids from 300 in the order in which their codes first came. A code
// gets one id and one record, the first stored with it; an id always reads back its own record.
class NumberFormatStore {
 public:
  static constexpr int32_t kFirstCustomId = 300;

  // A record without a code names a built-in or stored format by its id: that id when it is 299
  // or less, else 0 ("General"). A record with a code gets the code's id.
  int32_t Set(const model::CTNumFmtSml& record);

  // The stored record of a custom id that Set returned.
  const model::CTNumFmtSml& Get(int32_t id) const { return records_[id - kFirstCustomId]; }
  size_t size() const { return records_.size(); }

 private:
  AppendLog<std::string, true> codes_;
  AppendLog<model::CTNumFmtSml> records_;
};

// The workbook's style store: every distinct font, fill, border, number format and cell format is
// stored once and named by a small integer, so that equal formats share one id. It only grows.
// Copies are O(1).
class XfStore {
 public:
  int32_t SetNumberFormat(const model::CTNumFmtSml& record) { return number_formats_.Set(record); }
  // The empty record for an id of 299 or less, else the stored record of an id that
  // SetNumberFormat returned.
  const model::CTNumFmtSml& GetNumberFormat(int32_t id) const;

  int32_t SetFont(const model::CTFontSml& font) { return fonts_.Set(font); }
  std::optional<int32_t> GetFontId(const model::CTFontSml& font) const {
    return fonts_.GetValueId(font);
  }
  const model::CTFontSml& GetFont(int32_t id) const { return fonts_.Get(id); }
  bool FontExist(int32_t id) const { return fonts_.Exists(id); }

  int32_t SetFill(const model::CTFillSml& fill) { return fills_.Set(fill); }
  std::optional<int32_t> GetFillId(const model::CTFillSml& fill) const {
    return fills_.GetValueId(fill);
  }
  const model::CTFillSml& GetFill(int32_t id) const { return fills_.Get(id); }
  bool FillExist(int32_t id) const { return fills_.Exists(id); }

  int32_t SetBorder(const model::CTBorderSml& border) { return borders_.Set(border); }
  std::optional<int32_t> GetBorderId(const model::CTBorderSml& border) const {
    return borders_.GetValueId(border);
  }
  const model::CTBorderSml& GetBorder(int32_t id) const { return borders_.Get(id); }
  bool BorderExist(int32_t id) const { return borders_.Exists(id); }

  int32_t SetXf(const model::CTXf& xf) { return xfs_.Set(xf); }
  const model::CTXf& GetXf(int32_t id) const { return xfs_.Get(id); }
  bool XfExist(int32_t id) const { return xfs_.Exists(id); }

  // The cell format made of a differential format's parts, each interned; no apply flag is set.
  int32_t DxfToXf(const model::CTDxf& dxf);

  size_t font_count() const { return fonts_.size(); }
  size_t fill_count() const { return fills_.size(); }
  size_t border_count() const { return borders_.size(); }
  size_t xf_count() const { return xfs_.size(); }
  size_t number_format_count() const { return number_formats_.size(); }

 private:
  NumberFormatStore number_formats_;
  PbStore<model::CTFontSml> fonts_;
  PbStore<model::CTFillSml> fills_;
  PbStore<model::CTBorderSml> borders_;
  PbStore<model::CTXf> xfs_;
};

}  // namespace brevane::docs::core::sheet
