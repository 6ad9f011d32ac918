// The exemplar characters of ICU's locale data, the letters that each language's texts write.
#pragma once

#include <unicode/uset.h>
#include <unicode/utypes.h>

namespace brevane::docs::charset {

// The characters that ICU's locale data gives for texts of `locale`, its standard ones or, with
// `auxiliary`, those that they write in names and loans, as ulocdata_getExemplarSet gives them;
// null with `status` set to the failure where the data has none. The caller owns the set, which is
// not frozen.
USet* OpenExemplarSet(const char* locale, bool auxiliary, UErrorCode& status);

}  // namespace brevane::docs::charset
