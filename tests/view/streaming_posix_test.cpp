// The viewer as a process that reads a FIFO: what has arrived is shown
// before the input ends, and an input that never ends is shown in constant
// memory.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support_posix.h"
#include "view/html_render.h"
#include "view/terminal_render.h"

namespace filescreens::view {
namespace {

using test::kViewer;
using test::read_bytes;
using test::TempDir;

// A viewer started on its own, with standard output into a pipe.
struct RunningViewer {
  explicit RunningViewer(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv{const_cast<char*>(kViewer.c_str())};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    output = out[0];
  }
  ~RunningViewer() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      wait();
    }
    ::close(output);
  }
  RunningViewer(const RunningViewer&) = delete;
  RunningViewer& operator=(const RunningViewer&) = delete;

  // Reads standard output until it holds want or the time is up.
  bool read_until(const std::string& want, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    ::fcntl(output, F_SETFL, O_NONBLOCK);
    while (out.find(want) == std::string::npos && std::chrono::steady_clock::now() < end) {
      char buffer[4096];
      const ssize_t got = ::read(output, buffer, sizeof buffer);
      if (got > 0) {
        out.append(buffer, static_cast<std::size_t>(got));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    return out.find(want) != std::string::npos;
  }

  // The exit status, or -1 when it did not end by itself.
  int wait() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The largest resident size so far, in KiB.
  long peak_kib() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
  }

  pid_t pid = 0;
  int output = -1;
  std::string out;
};

// Waits up to a few seconds for a hidden file of the directory to hold want.
bool file_holds(const std::string& dir, const std::string& want) {
  for (int i = 0; i < 300; ++i) {
    for (const std::string& name : test::list_names(dir)) {
      if (name[0] == '.' && read_bytes(dir + "/" + name).find(want) != std::string::npos) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ViewerStreaming, ShowsWhatArrivedBeforeTheInputEnds) {
  TempDir dir;
  const std::string fifo = dir / "screen.fifo";
  const std::string first = "@CLS@\r\r\n@X1Eab\r\ncd@X", rest = "0F\r\nend@PAUSE@@CLS@\r\n";
  for (bool page : {false, true}) {
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> args{"--color=always", fifo};
    if (page) args = {"--html", dir / "page.html", fifo};
    RunningViewer viewer(args);
    // Opened for reading and writing, the FIFO never waits for the viewer,
    // so a viewer that does not start fails the test instead of hanging it.
    const int writer = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    if (page) {
      // The page grows in its hidden temporary file, under its own name only
      // once it is whole.
      EXPECT_TRUE(file_holds(dir.path, "<span class=\"b1 fE\">ab</span>"));
      EXPECT_FALSE(test::file_exists(dir / "page.html"));
    } else {
      EXPECT_TRUE(
          viewer.read_until("\x1b[44;93mab\x1b[0m\r\n\x1b[44;93mcd", std::chrono::seconds(3)))
          << viewer.out;
    }
    ASSERT_EQ(::write(writer, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    ::close(writer);
    EXPECT_EQ(viewer.wait(), 0);
    if (page) {
      EXPECT_EQ(read_bytes(dir / "page.html"), html_page(screen_panels(first + rest), fifo));
    } else {
      viewer.read_until("never", std::chrono::milliseconds(100));
      EXPECT_EQ(viewer.out, render_for_terminal(first + rest, TerminalMode::kLog).bytes);
    }
    ::unlink(fifo.c_str());
  }
}

TEST(ViewerStreaming, AnEndlessInputIsShownInConstantMemory) {
#if defined(__SANITIZE_ADDRESS__)
  const long limit_kib = 64 * 1024;  // the sanitizer's own bookkeeping
#else
  const long limit_kib = 16 * 1024;
#endif
  if (!test::is_character_device("/dev/zero")) GTEST_SKIP() << "/dev/zero is no character device";
  // The page goes to the viewer's standard output by a path that names the
  // pipe itself: a missing /dev/stdout would be made as a file under /dev.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/dev/zero"},
        std::vector<std::string>{"--html", "/proc/self/fd/1", "/dev/zero"}}) {
    RunningViewer viewer(args);
    std::size_t shown = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < end) {
      char buffer[65536];
      const ssize_t got = ::read(viewer.output, buffer, sizeof buffer);
      if (got <= 0) break;
      shown += static_cast<std::size_t>(got);
    }
    const long peak = viewer.peak_kib();
    EXPECT_GT(shown, 1'000'000u) << args.front();
    EXPECT_GT(peak, 0) << args.front();
    EXPECT_LT(peak, limit_kib) << args.front() << ": " << shown << " bytes shown";
  }
}

}  // namespace
}  // namespace filescreens::view
