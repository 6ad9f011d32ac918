// Dumps of a storage's header, allocation tables and directory, for diagnosis alone: nothing reads
// them back. They go where the caller says rather than to standard output, which carries a job's
// answer.

#include <algorithm>
#include <ostream>
#include <string>

#include "bedrock/lexconv/utf.h"
#include "collab/core/base/compound_storage/storage_io.h"

namespace brevane::docs::compound_storage {
namespace {

// A link of the directory, "-" for none.
std::string Link(uint32_t index) { return index == kNoEntry ? "-" : std::to_string(index); }

}  // namespace

void Header::debug(std::ostream& out) const {
  out << '\n'
      << "b_shift " << b_shift << '\n'
      << "s_shift " << s_shift << '\n'
      << "num_bat " << num_bat << '\n'
      << "dirent_start " << dirent_start << '\n'
      << "threshold " << threshold << '\n'
      << "sbat_start " << sbat_start << '\n'
      << "num_sbat " << num_sbat << '\n'
      << "mbat_start " << mbat_start << '\n'
      << "num_mbat " << num_mbat << '\n'
      << "bat blocks: ";
  const size_t listed = std::min<size_t>(num_bat, kHeaderBatEntries);
  for (size_t i = 0; i < listed; ++i) out << bat_blocks[i] << ' ';
  out << '\n';
}

void AllocTable::debug(std::ostream& out) const {
  out << "block size " << count() << '\n';
  for (size_t i = 0; i < table.size(); ++i) {
    const uint32_t next = table[i];
    if (next == kFreeBlock) continue;
    out << i << ": ";
    switch (next) {
      case kMetaBatBlock:
        out << "[metabat]";
        break;
      case kBatBlock:
        out << "[bat]";
        break;
      case kEndOfChain:
        out << "[eof]";
        break;
      default:
        out << next;
    }
    out << '\n';
  }
}

void DirTree::debug(std::ostream& out) const {
  for (size_t i = 0; i < entries.size(); ++i) {
    const DirEntry& entry = entries[i];
    out << i << ": " << (entry.valid ? "" : "INVALID ")
        << lexconv::UtfConv<char>(entry.name).value_or(std::string()) << ' '
        << (entry.is_dir ? "(Dir) " : "(File) ") << entry.size << " s:" << entry.start << " ("
        << Link(entry.child) << ' ' << Link(entry.left_sibling) << ':' << Link(entry.right_sibling)
        << ")\n";
  }
}

}  // namespace brevane::docs::compound_storage
