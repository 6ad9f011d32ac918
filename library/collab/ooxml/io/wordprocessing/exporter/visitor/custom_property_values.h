// The typed value of a custom document property, read back from what a DOCPROPERTY field shows of
// it. Word shows a yes/no property as "Y" or "N", a date by the field's date picture (\@) or else
// as month/day/year, and a number by its numeric picture (\#) or else as it is; a property
// written back as text would come back as the text of its result.
#pragma once

#include <string>
#include <string_view>

namespace brevane::docs::ooxml::exporter::doc {

// A custom property's value as the custom part writes it: the element of its type ("vt:lpwstr",
// "vt:bool", "vt:filetime", "vt:i4", "vt:r8") and that element's text.
struct CustomValue {
  std::string_view type;
  std::string text;

  friend bool operator==(const CustomValue&, const CustomValue&) = default;
};

// The value that `result`, the shown text of a field with the date picture `date_picture` and the
// numeric picture `number_picture` (each empty where the field has none), reads as. A result that
// its picture does not read, or that reads as no other type, is text as it stands. Without a
// picture, a number is read only in its plain form ("12", "-3.5"), which the field shows again as
// it was, and not "007" or "1,000".
CustomValue ReadCustomValue(std::string_view result, std::string_view date_picture,
                            std::string_view number_picture);

}  // namespace brevane::docs::ooxml::exporter::doc
