// A stand-in for the command interpreter in tests: whatever command line it
// gets, it ends at once with the exit status written in hexadecimal in
// FILESCREENS_EXIT_STATUS (0 without it), such as C000013A, the status of a
// program that Ctrl+C ended on Windows.
#include <cstdlib>
#include <string>

int main() {
  const char* status = std::getenv("FILESCREENS_EXIT_STATUS");
  return status == nullptr ? 0 : static_cast<int>(std::stoul(status, nullptr, 16));
}
