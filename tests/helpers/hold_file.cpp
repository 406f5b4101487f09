// A stand-in for a board node that shows a screen to a caller: it opens the
// file named by its first argument for reading, as a node does (on Windows
// without FILE_SHARE_DELETE, so the file cannot be renamed over meanwhile),
// writes "held" on standard error, holds the file for the number of
// milliseconds of its second argument and ends with status 0 (1 when the file
// cannot be opened). On POSIX hosts an open file never stops a rename; the
// program is the same there.
#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
#ifdef _WIN32
  HANDLE file = ::CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
#else
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) return 1;
#endif
  std::fputs("held\n", stderr);
  std::fflush(stderr);
  std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argv[2])));
#ifdef _WIN32
  ::CloseHandle(file);
#else
  std::fclose(file);
#endif
  return 0;
}
