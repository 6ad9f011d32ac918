/*
 * Finds, creates and removes directory entries by path. The children of a storage form a binary
 * tree ordered by CompareNames: the parent's child link leads to its top, and the sibling links
 * are its branches. Links are indices into one shared vector, and 0 doubles as "not found" because
 * the root is nobody's child. Lookup goes from the root one path component at a time; creation and
 * deletion relink the tree and mark each changed entry dirty for a later write.
 */
#include "collab/core/base/compound_storage/storage_io.h"

namespace brevane::docs::compound_storage {

namespace {

// The components of a path; one leading "/" is skipped, and a trailing one adds nothing.
std::vector<std::u32string> SplitPath(std::u32string_view path) {
  // "/A/B/" gives A and B, "A//B" gives an empty component in the middle, and "/" gives none,
  // which makes resolve() return the root.
  std::vector<std::u32string> parts;
  if (path.starts_with(U'/')) path.remove_prefix(1);
  while (!path.empty()) {
    const size_t slash = path.find(U'/');
    parts.emplace_back(path.substr(0, slash));
    if (slash == std::u32string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

}  // namespace

// Descends the sibling tree by name. `closest` is set only when the descent ends at a missing
// branch, and is then the entry to hang a new one on; it stays kNoEntry where the parent has no
// usable child.
uint64_t DirTree::findChild(uint64_t parent, std::u32string_view name, uint64_t* closest) const {
  *closest = kNoEntry;
  const DirEntry* node = entry(parent);
  if (node == nullptr || !node->valid || node->child >= entries.size()) return 0;
  uint64_t index = node->child;
  // The step count bounds the descent even if the links form a loop.
  for (size_t steps = 0; steps < entries.size(); ++steps) {
    const DirEntry& current = entries[index];
    if (!current.valid) return 0;
    const int order = CompareNames(current.name, name);
    if (order == 0) return index;
    const uint64_t next = order < 0 ? current.right_sibling : current.left_sibling;
    if (next == 0 || next >= entries.size()) {
      *closest = index;
      return 0;
    }
    index = next;
  }
  return 0;
}

// In-order walk with an explicit stack, so that a deep tree cannot exhaust the call stack. The
// visited set drops repeated and out-of-range links.
std::vector<uint64_t> DirTree::siblings(uint64_t start) const {
  std::vector<uint64_t> order;
  std::vector<uint64_t> pending;
  VisitedSet visited(entries.size());
  const auto descend_left = [&](uint64_t index) {
    while (index != kNoEntry && visited.Visit(index)) {
      pending.push_back(index);
      index = entries[index].left_sibling;
    }
  };
  descend_left(start);
  while (!pending.empty()) {
    const uint64_t index = pending.back();
    pending.pop_back();
    order.push_back(index);
    descend_left(entries[index].right_sibling);
  }
  return order;
}

// With `create`, missing components are made on the way, but only in a writeable storage. An empty
// path gives null, unlike "/".
DirEntry* StorageIO::resolve(std::u32string_view path, bool create, uint64_t size,
                             uint64_t* index_out) {
  if (path.empty() || dir_tree.entries.empty()) return nullptr;
  create = create && writeable;
  uint64_t current = 0;
  const std::vector<std::u32string> parts = SplitPath(path);
  for (size_t i = 0; i < parts.size(); ++i) {
    uint64_t closest = kNoEntry;
    uint64_t found = dir_tree.findChild(current, parts[i], &closest);
    // The descent misses a name that sits out of order in the tree, so a lookup that creates
    // nothing falls back to trying every sibling.
    if (found == 0 && !create) found = scanChildren(current, parts[i]);
    if (found == 0) {
      if (!create) return nullptr;
      // For "A/B" with size 10, A becomes a storage of size 0 and B a stream of size 10.
      found = makeEntry(current, closest, parts[i], i + 1 < parts.size(), size);
    }
    current = found;
  }
  if (index_out != nullptr) *index_out = current;
  return dir_tree.entry(current);
}

uint64_t StorageIO::scanChildren(uint64_t parent, std::u32string_view name) const {
  const DirEntry* node = dir_tree.entry(parent);
  if (node == nullptr || !node->valid) return 0;
  for (const uint64_t index : dir_tree.siblings(node->child)) {
    const DirEntry& e = dir_tree.entries[index];
    if (e.valid && e.name != U"/" && CompareNames(e.name, name) == 0) return index;
  }
  return 0;
}

uint64_t StorageIO::makeEntry(uint64_t parent, uint64_t closest, std::u32string_view name,
                              bool is_dir, uint64_t size) {
  // Chosen before any reference into `entries` is taken, since a reference would dangle if the
  // vector grew.
  const uint64_t index = dir_tree.unused();
  DirEntry& e = dir_tree.entries[index];
  e = {.valid = true,
       .name = std::u32string(name),
       .is_dir = is_dir,
       .size = is_dir ? 0 : size,
       .start = kEndOfChain};
  // With no sibling to hang on, the entry becomes the top of the parent's tree and keeps the
  // former child link as its right branch.
  if (closest == kNoEntry) {
    DirEntry& p = dir_tree.entries[parent];
    e.right_sibling = p.child;
    p.child = static_cast<uint32_t>(index);
    dir_tree.markAsDirty(parent, bigSize());
  } else {
    DirEntry& c = dir_tree.entries[closest];
    // The new entry goes on the side where findChild() will look for it. The tree is not
    // rebalanced.
    if (CompareNames(c.name, name) < 0) {
      e.left_sibling = c.right_sibling;
      c.right_sibling = static_cast<uint32_t>(index);
    } else {
      e.right_sibling = c.left_sibling;
      c.left_sibling = static_cast<uint32_t>(index);
    }
    dir_tree.markAsDirty(closest, bigSize());
  }
  dir_tree.markAsDirty(index, bigSize());
  // The directory's chain must reach the block that holds the new record. With 512-byte blocks
  // there are four records to a block, so index 4 needs a second one. The first block ever added
  // also becomes the directory's start in the header.
  std::vector<uint32_t> chain = bbat.follow(header.dirent_start);
  while (index / (bigSize() / kEntrySize) >= chain.size()) {
    ExtendFile(chain);
    if (chain.size() == 1) header.dirent_start = chain[0];
  }
  return index;
}

void StorageIO::deleteEntry(uint64_t index, std::u32string_view path) {
  // The parent, and the sibling whose link leads to the entry.
  std::u32string_view parent_path = path;
  while (parent_path.ends_with(U'/')) parent_path.remove_suffix(1);
  // "/A/B" gives "/A"; both "/A" and "A" give "/", as resolve() refuses an empty path.
  const size_t slash = parent_path.rfind(U'/');
  parent_path = slash == std::u32string_view::npos ? U"/" : parent_path.substr(0, slash);
  if (parent_path.empty()) parent_path = U"/";
  uint64_t parent = 0;
  if (resolve(parent_path, false, 0, &parent) == nullptr) return;
  DirEntry& e = dir_tree.entries[index];
  uint32_t* link = &dir_tree.entries[parent].child;
  uint64_t link_owner = parent;
  if (*link != index) {
    for (const uint64_t sibling : dir_tree.siblings(*link)) {
      DirEntry& s = dir_tree.entries[sibling];
      if (s.left_sibling == index || s.right_sibling == index) {
        link = s.right_sibling == index ? &s.right_sibling : &s.left_sibling;
        link_owner = sibling;
        break;
      }
    }
    // Still unequal means that no link under this parent leads to the entry, so nothing is
    // changed.
    if (*link != index) return;
  }
  // The in-order successor takes the entry's place.
  uint32_t replacement = e.left_sibling;
  // Without a right branch, the left one simply moves up.
  const uint32_t right = e.right_sibling;
  if (right < dir_tree.entries.size()) {
    DirEntry& r = dir_tree.entries[right];
    if (r.left_sibling < dir_tree.entries.size()) {
      uint32_t above = right;
      uint32_t leftmost = r.left_sibling;
      VisitedSet visited(dir_tree.entries.size());
      while (dir_tree.entries[leftmost].left_sibling < dir_tree.entries.size() &&
             visited.Visit(leftmost)) {
        above = leftmost;
        leftmost = dir_tree.entries[leftmost].left_sibling;
      }
      // The leftmost entry has no usable left branch, so its right branch can fill its old place.
      // Say the entry has left B and right H, H has left F, and F has right G: H then takes G on
      // its left, and F takes B and H and replaces the entry.
      dir_tree.entries[above].left_sibling = dir_tree.entries[leftmost].right_sibling;
      dir_tree.markAsDirty(above, bigSize());
      dir_tree.entries[leftmost].left_sibling = e.left_sibling;
      dir_tree.entries[leftmost].right_sibling = right;
      replacement = leftmost;
    } else {
      r.left_sibling = e.left_sibling;
      replacement = right;
    }
  }
  if (replacement < dir_tree.entries.size()) dir_tree.markAsDirty(replacement, bigSize());
  *link = replacement;
  dir_tree.markAsDirty(link_owner, bigSize());
  // The slot is kept, because erasing it would shift the indices that all other links use.
  e.valid = false;
  e.left_sibling = e.right_sibling = e.child = kNoEntry;
  dir_tree.markAsDirty(index, bigSize());
}

void StorageIO::deleteTree(uint64_t index, std::u32string path) {
  // Depth first without recursion: a storage goes once everything below it has gone.
  struct Item {
    uint64_t index;
    std::u32string path;
  };
  std::vector<Item> pending{{index, std::move(path)}};
  VisitedSet visited(dir_tree.entries.size());
  while (!pending.empty()) {
    // A copy, because the push_back below may move the items.
    Item item = pending.back();
    DirEntry& e = dir_tree.entries[item.index];
    const uint32_t child = e.child;
    // A storage is looked at again after each child goes, since deleteEntry() has by then put
    // another sibling in the child link. A child that could not be unlinked was visited before,
    // which lets the loop move on.
    if (e.is_dir && child != 0 && child < dir_tree.entries.size() && visited.Visit(child)) {
      std::u32string below = item.path;
      if (!below.ends_with(U'/')) below += U'/';
      pending.push_back({child, below + dir_tree.entries[child].name});
      continue;
    }
    pending.pop_back();
    if (!e.is_dir) {
      AllocTable& table = isSmall(e) ? sbat : bbat;
      // The size decides which table the stream's blocks belong to, so they are freed there while
      // the entry still holds its start.
      freeChain(table, table.follow(e.start));
    }
    deleteEntry(item.index, item.path);
  }
}

}  // namespace brevane::docs::compound_storage
