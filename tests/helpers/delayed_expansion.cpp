// A stand-in for cmd.exe on a system whose registry turns delayed expansion
// on (DelayedExpansion = 1), which wine's cmd.exe does not read: it runs the
// cmd.exe of FILESCREENS_REAL_COMSPEC with /V:ON before its own command tail,
// as it stands, so that the switches of the tail count as they would there,
// and ends with that one's exit status. A test names a copy of it cmd.exe, so
// that the tool starts it as it starts cmd.exe. POSIX hosts have no cmd.exe:
// there it ends at once with status 2.
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdlib>
#include <string>

#include "runtime/os.h"

int main() {
#ifdef _WIN32
  const char* real = std::getenv("FILESCREENS_REAL_COMSPEC");
  if (real == nullptr) return 2;
  // cmd.exe misreads its own command line when its path is written with "/".
  const std::string line = "\"" + filescreens::os::host_path(real) + "\" /V:ON" +
                           filescreens::os::raw_command_tail().value_or("");
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string writable = line;
  if (!::CreateProcessA(nullptr, writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return 2;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 2;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(status);
#else
  return 2;
#endif
}
