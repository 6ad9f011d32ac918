// The cell formulas of the real workbooks, for tests over the corpus.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brevane::docs::core::sheet::formula {

// Calls visit(path, sheet names in workbook order, formula text) for every formula element of
// every worksheet part of every .xlsx below `folder`; the number of workbooks read.
size_t ForEachCorpusFormula(
    const std::string& folder,
    const std::function<void(const std::string& path, const std::vector<std::string>& sheets,
                             const std::string& formula)>& visit);

// The texts of the elements `tag` of a part, or of the attribute `attribute` of its start tags,
// with the five XML entities replaced.
std::vector<std::string> CollectXml(std::string_view xml, std::string_view tag,
                                    std::string_view attribute = {});

}  // namespace brevane::docs::core::sheet::formula
