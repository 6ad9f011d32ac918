// cell_delta_probe CASES: answers the set-cell messages of CASES, one in JSON a line, with a line
// of 1 for an invalid delta or 0 for a valid one, so that cell_delta_check_test.py can hold the
// check to a reference of its own.

#include <google/protobuf/util/json_util.h>

#include <fstream>
#include <iostream>
#include <string>

#include "collab/core/sheet/mutation/cell/cell_delta_check.h"
#include "collab/core/sheet/mutation/pb/cell_mutation_data.pb.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: cell_delta_probe CASES\n";
    return 2;
  }
  std::ifstream cases(argv[1]);
  brevane::docs::core::sheet::mutation::pb::SetCellMutationData data;
  for (std::string line; std::getline(cases, line);) {
    data.Clear();
    if (!google::protobuf::util::JsonStringToMessage(line, &data).ok()) {
      std::cerr << "not a set-cell message: " << line << "\n";
      return 1;
    }
    const bool invalid = brevane::docs::core::sheet::IsCellDeltaInvalid(
        data.cell_delta(), data.value_delta(), data.xf_delta());
    std::cout << (invalid ? 1 : 0) << "\n";
  }
  return 0;
}
