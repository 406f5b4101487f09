// The functions of the seam that are built on its other functions alike on
// every host; each platform file holds only what the host does its own way.
#include "runtime/os.h"

namespace filescreens::os {

std::vector<DirEntry> list_directory(const std::string& dir, OnFailure on_failure) {
  std::vector<DirEntry> entries;
  visit_directory(dir, on_failure, [&entries](const DirEntryView& found) {
    entries.push_back({std::string(found.name), found.directory, found.hidden, found.system});
  });
  return entries;
}

}  // namespace filescreens::os
