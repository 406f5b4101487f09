// Test helpers of Windows: a fresh temporary directory, the environment of
// ScopedEnv, and a program of the build run as a child through CreateProcessW
// with its own environment block and working directory, the command line
// passed exactly as given (the quoted program, then the other arguments as
// they stand, joined with blanks).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace filescreens::test {
namespace {

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring out(
      static_cast<std::size_t>(::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)),
      L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, out.data(), static_cast<int>(out.size()));
  return out;
}

bool same_name(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// This process's environment with the options' changes, as a block of
// NAME=value strings ended by an empty one.
std::wstring environment_block(const ChildOptions& options) {
  std::vector<std::wstring> entries;
  wchar_t* block = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    const std::wstring name = text.substr(0, text.find(L'=', 1));
    bool replaced = false;
    for (const auto& change : options.env)
      replaced = replaced || same_name(name, wide(change.first));
    if (!replaced) entries.push_back(text);
  }
  ::FreeEnvironmentStringsW(block);
  for (const auto& [name, value] : options.env) {
    if (value) entries.push_back(wide(name) + L"=" + wide(*value));
  }
  std::wstring joined;
  for (const std::wstring& entry : entries) joined += entry + L'\0';
  return joined + L'\0';
}

struct Pipe {
  HANDLE read = nullptr, write = nullptr;
};

// A pipe whose child end (the write end, or the read end for input) is inherited.
Pipe make_pipe(bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Pipe pipe;
  if (!::CreatePipe(&pipe.read, &pipe.write, &inherit, 0)) throw std::runtime_error("CreatePipe");
  ::SetHandleInformation(child_reads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

struct Started {
  HANDLE process;
  DWORD id;
  HANDLE in, out, err;  // this side's ends
};

Started start(const std::vector<std::string>& argv, const ChildOptions& options) {
  std::string line = "\"" + argv.at(0) + "\"";
  for (std::size_t i = 1; i < argv.size(); ++i) line += " " + argv[i];
  std::wstring command = wide(line);
  std::wstring env = environment_block(options);
  // The working directory in the host's own separators: cmd.exe builds the
  // paths of its redirections from it and refuses one written with "/".
  std::wstring cwd = wide(options.cwd);
  std::replace(cwd.begin(), cwd.end(), L'/', L'\\');
  const Pipe in = make_pipe(true), out = make_pipe(false), err = make_pipe(false);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.read;
  startup.hStdOutput = out.write;
  startup.hStdError = err.write;
  PROCESS_INFORMATION process{};
  const BOOL made =
      ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP, env.data(),
                       cwd.empty() ? nullptr : cwd.c_str(), &startup, &process);
  ::CloseHandle(in.read);
  ::CloseHandle(out.write);
  ::CloseHandle(err.write);
  if (!made) throw std::runtime_error("CreateProcessW failed for " + line);
  ::CloseHandle(process.hThread);
  return {process.hProcess, process.dwProcessId, in.write, out.read, err.read};
}

std::string drain(HANDLE from) {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0)
    text.append(buffer, got);
  ::CloseHandle(from);
  return text;
}

void collect(HANDLE process, HANDLE out, HANDLE err, ChildResult& result) {
  std::string err_text;
  std::thread err_reader([&] { err_text = drain(err); });
  result.out = drain(out);
  err_reader.join();
  result.err += err_text;
  ::WaitForSingleObject(process, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process, &status);
  ::CloseHandle(process);
  result.exit_code = static_cast<int>(status);
}

// The process handles of the children start_child started, by process id.
std::map<DWORD, HANDLE> g_started;

HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

}  // namespace

// A name of random letters, tried until one is free (as mkdtemp does).
TempDir::TempDir() {
  namespace fs = std::filesystem;
  static std::mt19937_64 random{std::random_device{}()};
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "filescreens-test-";
    for (int i = 0; i < 6; ++i) name += static_cast<char>('a' + random() % 26);
    std::error_code error;
    if (fs::create_directory(base / name, error)) {
      path = (base / name).generic_string();
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

// _putenv_s changes the process's own environment too, which the seam reads;
// an empty value removes the variable.
void set_env(const std::string& name, const std::optional<std::string>& value) {
  ::_putenv_s(name.c_str(), value ? value->c_str() : "");
}

std::string fake_interpreter_call(const std::string& command) {
  return command.empty() ? "" : " /C " + command;
}

ChildResult run_child(const std::vector<std::string>& argv, const ChildOptions& options) {
  const Started child = start(argv, options);
  std::thread feeder([&] {
    DWORD put = 0;
    if (!options.input.empty()) {
      ::WriteFile(child.in, options.input.data(), static_cast<DWORD>(options.input.size()), &put,
                  nullptr);
    }
    ::CloseHandle(child.in);
  });
  ChildResult result;
  collect(child.process, child.out, child.err, result);
  feeder.join();
  return result;
}

StartedChild start_child(const std::vector<std::string>& argv, const ChildOptions& options) {
  const Started started = start(argv, options);
  ::CloseHandle(started.in);
  g_started[started.id] = started.process;
  StartedChild child;
  child.pid = static_cast<int>(started.id);
  child.out_fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(started.out), _O_RDONLY);
  child.err_fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(started.err), _O_RDONLY);
  return child;
}

bool wait_for_err(StartedChild& child, const std::string& text) {
  char buffer[4096];
  while (child.err.find(text) == std::string::npos) {
    DWORD got = 0;
    if (!::ReadFile(handle_of(child.err_fd), buffer, sizeof buffer, &got, nullptr) || got == 0) {
      return false;
    }
    child.err.append(buffer, got);
  }
  return true;
}

ChildResult finish_child(StartedChild& child) {
  ChildResult result;
  result.err = child.err;
  HANDLE process = g_started.at(static_cast<DWORD>(child.pid));
  g_started.erase(static_cast<DWORD>(child.pid));
  // The descriptors own the pipe ends: the handles are read, then closed with them.
  HANDLE out = nullptr, err = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), handle_of(child.out_fd), ::GetCurrentProcess(), &out, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
  ::DuplicateHandle(::GetCurrentProcess(), handle_of(child.err_fd), ::GetCurrentProcess(), &err, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
  ::_close(child.out_fd);
  ::_close(child.err_fd);
  collect(process, out, err, result);
  return result;
}

}  // namespace filescreens::test
