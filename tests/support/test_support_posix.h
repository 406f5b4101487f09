// Test helpers of POSIX hosts: the user that children run as when a test
// runs as root (ChildOptions::user_id), and a small disk that fills up for real.
#pragma once

#include <cstddef>
#include <string>

#include "support/test_support.h"

namespace filescreens::test {

// The user id tests run unprivileged children as when they run as root.
constexpr int kNobody = 65534;

// A tmpfs of the given size mounted at dir (made when missing) for as long as
// the value lives. Only root may mount: otherwise, or when the mount fails,
// mounted stays false and failure says why, for GTEST_SKIP.
struct SmallDisk {
  SmallDisk(const std::string& dir, std::size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  // Gives the mounted disk a new size, its files kept; false when refused.
  bool resize(std::size_t bytes) const;
  std::string dir;
  bool mounted = false;
  std::string failure = "not running as root";
};
// The bytes of one page of a small disk (tmpfs counts its space in pages).
std::size_t page_bytes();
// The pages that the bytes take.
std::size_t pages(std::size_t bytes);

}  // namespace filescreens::test
