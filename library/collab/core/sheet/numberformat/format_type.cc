/*
 * Tells the kind of a number format by looking its code up in a fixed list, without parsing it.
 * The list is turned into a hash map on the first call, and later calls only read that map. A code
 * matches byte for byte or not at all, so the answer says how a listed code is classed and nothing
 * about codes that merely look alike. To support a further code, a row in kBuiltInKinds is enough,
 * since the map is built from it.
 */
#include "collab/core/sheet/numberformat/format_type.h"

#include <string_view>
#include <unordered_map>
#include <utility>

namespace brevane::docs::core::sheet::numberformat {
namespace {

// Each code with the kind of the first table that holds it: text, general, percentage,
// scientific, fraction, date, time, date and time, currency, plain number. Some date codes show a
// time too, and a few keys hold a "]" that no "[" opens; they are the codes as listed.
constexpr std::pair<std::string_view, NumberFormatType> kBuiltInKinds[] = {
    {"@", NumberFormatType::kText},
    {"General", NumberFormatType::kGeneral},
    {"0%", NumberFormatType::kPercentage},
    {"0.00%", NumberFormatType::kPercentage},
    {"0.00000%", NumberFormatType::kPercentage},
    {"##0.0E+0", NumberFormatType::kScientific},
    {"0.00E+00", NumberFormatType::kScientific},
    {"# \?/\?", NumberFormatType::kFraction},
    {"# \?\?/\?\?", NumberFormatType::kFraction},
    {"#\\ \?\?\?/\?\?\?", NumberFormatType::kFraction},
    {"#\\ \?/2", NumberFormatType::kFraction},
    {"#\\ \?/4", NumberFormatType::kFraction},
    {"#\\ \?/8", NumberFormatType::kFraction},
    {"#\\ \?\?/16", NumberFormatType::kFraction},
    {"#\\ \?/10", NumberFormatType::kFraction},
    {"#\\ \?\?/100", NumberFormatType::kFraction},
    {"yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"", NumberFormatType::kDate},
    {"m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\"", NumberFormatType::kDate},
    {"m/d/yy", NumberFormatType::kDate},
    {"yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\"", NumberFormatType::kDate},
    {"yyyy/m/d", NumberFormatType::kDate},
    {"d-mmm-yy", NumberFormatType::kDate},
    {"d-mmm", NumberFormatType::kDate},
    {"mmm-yy", NumberFormatType::kDate},
    {"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", NumberFormatType::kDate},
    {"[DBNum1][$-804]yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\";@", NumberFormatType::kDate},
    {"[DBNum1][$-804]yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\";@",
     NumberFormatType::kDate},
    {"[DBNum1][$-804]m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\";@", NumberFormatType::kDate},
    {"yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\";@", NumberFormatType::kDate},
    {"yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\";@", NumberFormatType::kDate},
    {"m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\";@", NumberFormatType::kDate},
    {"[$-804]aaaa;@", NumberFormatType::kDate},
    {"[$-804]aaa;@", NumberFormatType::kDate},
    {"yyyy/m/d;@", NumberFormatType::kDate},
    {"[$-409]yyyy/m/d\\ h:mm\\ AM/PM;@", NumberFormatType::kDate},
    {"yyyy/m/d\\ h:mm;@", NumberFormatType::kDate},
    {"yyyy/m/d h:mm:ss", NumberFormatType::kDate},
    {"yy/m/d;@", NumberFormatType::kDate},
    {"m/d/yy;@", NumberFormatType::kDate},
    {"mm/dd/yy;@", NumberFormatType::kDate},
    {"[$-409]d\\-mmm;@", NumberFormatType::kDate},
    {"[$-409]d\\-mmm\\-yy;@", NumberFormatType::kDate},
    {"[$-409]mmm\\-yy;@", NumberFormatType::kDate},
    {"[$-409]mmmm\\-yy;@", NumberFormatType::kDate},
    {"[$-409]mmmmm;@", NumberFormatType::kDate},
    {"[$-409]mmmmm\\-yy;@", NumberFormatType::kDate},
    {"[$-409]dd\\-mmm\\-yy;@", NumberFormatType::kDate},
    {"m/d;@", NumberFormatType::kDate},
    {"h:mm AM/PM", NumberFormatType::kTime},
    {"h:mm:ss AM/PM", NumberFormatType::kTime},
    {"hh:mm", NumberFormatType::kTime},
    {"h:mm", NumberFormatType::kTime},
    {"hh:mm:ss", NumberFormatType::kTime},
    {"h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\"", NumberFormatType::kTime},
    {"h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\"ss\"\xE7\xA7\x92\"", NumberFormatType::kTime},
    {"\xE4\xB8\x8A\xE5\x8D\x88/\xE4\xB8\x8B\xE5\x8D\x88h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\"",
     NumberFormatType::kTime},
    {"\xE4\xB8\x8A\xE5\x8D\x88/"
     "\xE4\xB8\x8B\xE5\x8D\x88h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\"ss\"\xE7\xA7\x92\"",
     NumberFormatType::kTime},
    {"mm:ss", NumberFormatType::kTime},
    {"mm:ss.0", NumberFormatType::kTime},
    {"h:mm:ss", NumberFormatType::kTime},
    {"[$-F400]h:mm:ss\\ AM/PM", NumberFormatType::kTime},
    {"h:mm;@", NumberFormatType::kTime},
    {"[$-409]h:mm\\ AM/PM;@", NumberFormatType::kTime},
    {"h:mm:ss;@", NumberFormatType::kTime},
    {"[$-409]h:mm:ss\\ AM/PM;@", NumberFormatType::kTime},
    {"h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\";@", NumberFormatType::kTime},
    {"h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\"ss\"\xE7\xA7\x92\";@", NumberFormatType::kTime},
    {"\xE4\xB8\x8A\xE5\x8D\x88/\xE4\xB8\x8B\xE5\x8D\x88h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\";@",
     NumberFormatType::kTime},
    {"\xE4\xB8\x8A\xE5\x8D\x88/"
     "\xE4\xB8\x8B\xE5\x8D\x88h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\"ss\"\xE7\xA7\x92\";@",
     NumberFormatType::kTime},
    {"[DBNum1][$-804]h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\";@", NumberFormatType::kTime},
    {"[DBNum1][$-804]\xE4\xB8\x8A\xE5\x8D\x88/"
     "\xE4\xB8\x8B\xE5\x8D\x88h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\";@",
     NumberFormatType::kTime},
    {"yyyy/m/d h:mm", NumberFormatType::kDateTime},
    {"\\\xC2\xA5#,##0;\\\xC2\xA5-#,##0", NumberFormatType::kCurrency},
    {"\\\xC2\xA5#,##0;[Red]\\\xC2\xA5-#,##0", NumberFormatType::kCurrency},
    {"\\\xC2\xA5#,##0.00;\\\xC2\xA5-#,##0.00", NumberFormatType::kCurrency},
    {"\\\xC2\xA5#,##0.00;[Red]\\\xC2\xA5-#,##0.00", NumberFormatType::kCurrency},
    {"\\$#,##0_);(\\$#,##0)", NumberFormatType::kCurrency},
    {"\\$#,##0_);](\\$#,##0)", NumberFormatType::kCurrency},
    {"\\$#,##0.00_);(\\$#,##0.00)", NumberFormatType::kCurrency},
    {"\\$#,##0.00_);](\\$#,##0.00)", NumberFormatType::kCurrency},
    {"\\\xC2\xA5#,##0;]\\\xC2\xA5-#,##0", NumberFormatType::kCurrency},
    {"\\\xC2\xA5#,##0.00;]\\\xC2\xA5-#,##0.00", NumberFormatType::kCurrency},
    {"_ \\\xC2\xA5* #,##0_ ;_ \\\xC2\xA5* -#,##0_ ;_ \\\xC2\xA5* \"-\"_ ;_ @_ ",
     NumberFormatType::kCurrency},
    {"_ \\\xC2\xA5* #,##0.00_ ;_ \\\xC2\xA5* -#,##0.00_ ;_ \\\xC2\xA5* \"-\"\?\?_ ;_ @_ ",
     NumberFormatType::kCurrency},
    {"\\\xC2\xA5#,##0.00;\\\xC2\xA5\\-#,##0.00", NumberFormatType::kCurrency},
    {"\\$#,##0.00;\\-\\$#,##0.00", NumberFormatType::kCurrency},
    {"[$HK$-C04]#,##0.00;\\-[$HK$-C04]#,##0.00", NumberFormatType::kCurrency},
    {"\"US$\"#,##0.00;\\-\"US$\"#,##0.00", NumberFormatType::kCurrency},
    {"\xC2\xA5#,##0.00_);[Red](\xC2\xA5#,##0.00)", NumberFormatType::kCurrency},
    {"[$HK$-C04]#,##0.00_);[Red]\\([$HK$-C04]#,##0.00\\)", NumberFormatType::kCurrency},
    {"\\$#,##0.00_);[Red]\\(\\$#,##0.00\\)", NumberFormatType::kCurrency},
    {"#,##0;-#,##0", NumberFormatType::kNone},
    {"#,##0;]-#,##0", NumberFormatType::kNone},
    {"#,##0.00;-#,##0.00", NumberFormatType::kNone},
    {"#,##0.00;]-#,##0.00", NumberFormatType::kNone},
    {"_ * #,##0_ ;_ * -#,##0_ ;_ * \"-\"_ ;_ @_ ", NumberFormatType::kNone},
    {"_ * #,##0.00_ ;_ * -#,##0.00_ ;_ * \"-\"\?\?_ ;_ @_ ", NumberFormatType::kNone},
    {"0", NumberFormatType::kNone},
    {"0.00", NumberFormatType::kNone},
    {"#,##0", NumberFormatType::kNone},
    {"#,##0.00", NumberFormatType::kNone},
    {"0.00_);[Red](0.00)", NumberFormatType::kNone},
    {"0.00_);[Red]\\(0.00\\)", NumberFormatType::kNone},
    {"0.00_ ", NumberFormatType::kNone},
    {"0_);[Red]\\(0\\)", NumberFormatType::kNone},
    {"0.0_ ", NumberFormatType::kNone},
    {"#,##0_ ", NumberFormatType::kNone},
    {"0.0000_ ", NumberFormatType::kNone},
    {"0.00_);\\(0.00\\)", NumberFormatType::kNone},
    {"0.00_ ;[Red]\\-0.00\\ ", NumberFormatType::kNone},
    {"0.00;[Red]0.00", NumberFormatType::kNone},
};

}  // namespace

// The result has two different ways to say "nothing special". kNone means the code is listed as a
// plain number, as "0.00" is; nullopt means the code is not listed, as with "0.000" or "0.0%". A
// caller that treats them alike loses that difference. Spaces, letter case and a trailing ";@" all
// count: "0.0_ " is found but "0.0" is not, and "m/d;@" is found but "m/d" is not. The kind is the
// one listed, not one worked out from the parts: "yyyy/m/d h:mm" is kDateTime, while "yyyy/m/d
// h:mm:ss" is kDate.
std::optional<NumberFormatType> ConvertNumberfmtToNumberType(const std::string& code) {
  // A local static is initialized once, even when several threads make the first call together,
  // and the map is not changed afterwards, so lookups need no lock.
  static const auto* const kinds = [] {
    // The map is never deleted, so it still exists for code that runs while other statics are
    // being destroyed at exit. The keys are views and copy no text; they stay valid because they
    // point into string literals, which live as long as the program. A key built from a temporary
    // string would dangle here.
    auto* map = new std::unordered_map<std::string_view, NumberFormatType>();
    for (const auto& [key, kind] : kBuiltInKinds) map->emplace(key, kind);
    return map;
  }();
  // The string converts to a view for the lookup without being copied, and the view is not kept
  // after the call. Non-ASCII characters such as 年 or ¥ are compared as their UTF-8 bytes, so a
  // code in another encoding does not match.
  const auto found = kinds->find(code);
  // An unlisted code is an ordinary outcome here, not an error, and the caller has to test the
  // optional before using it.
  if (found == kinds->end()) return std::nullopt;
  return found->second;
}

}  // namespace brevane::docs::core::sheet::numberformat
