// The viewer renders as it reads: a file cut into pieces of any size renders
// as the whole file does, what has arrived is shown before the input ends,
// and an input that never ends is shown in constant memory.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support_posix.h"
#include "view/html_render.h"
#include "view/terminal_render.h"

namespace filescreens::view {
namespace {

using namespace std::string_literals;
using test::kViewer;
using test::read_bytes;
using test::TempDir;

// Screens whose codes, CR LF pairs and wraps a cut can fall into.
std::vector<std::string> screens() {
  return {
      test::read_bytes(test::kSourceDir + "/tests/view/new_files.bbs"),
      "@X1Eab@PAUSE@c@CLS@d\r\n",
      "@X1@X1E@X@PAUS@PAUSE@@CL@CLS@@x1F@@X0Fz",
      "a\r\r\nb\rc\n\nd\r\n\r",
      "\n\n\n@X4Fx\r\n\r\n@CLS@@CLS@@PAUSE@",
      std::string(85, 'x') + "\r\n" + std::string(80, 'y') + "@CLS@",
      "@X1E" + std::string(300, '\xDB') + "@X1",
  };
}

TEST(ViewerStreaming, PiecesOfAnySizeRenderAsTheWholeFile) {
  for (const std::string& screen : screens()) {
    const std::string page = html_page(screen_panels(screen), "t");
    for (std::size_t size = 1; size <= 8; ++size) {
      SCOPED_TRACE("piece size " + std::to_string(size) + ", screen " + screen.substr(0, 20));
      for (TerminalMode mode : {TerminalMode::kLog, TerminalMode::kScreen}) {
        TerminalRendering r = start_rendering(mode, Colouring::kAnsi);
        TerminalText joined;
        const auto take = [&] {
          for (std::size_t pause : r.text.pauses)
            joined.pauses.push_back(joined.bytes.size() + pause);
          joined.bytes += r.text.bytes;
          r.text = {};
        };
        for (std::size_t pos = 0; pos < screen.size(); pos += size) {
          render_piece(r, std::string_view(screen).substr(pos, size));
          take();
        }
        finish_rendering(r);
        take();
        const TerminalText whole = render_for_terminal(screen, mode);
        EXPECT_EQ(joined.bytes, whole.bytes);
        EXPECT_EQ(joined.pauses, whole.pauses);
      }
      std::string drained;
      HtmlRendering p = start_page("t", [&drained](std::string& text) {
        drained += text;
        text.clear();
      });
      for (std::size_t pos = 0; pos < screen.size(); pos += size) {
        render_piece(p, std::string_view(screen).substr(pos, size));
      }
      finish_page(p);
      EXPECT_EQ(drained + p.text, page);
    }
  }
}

TEST(ViewerStreaming, NoColourIsTheSameTextWithoutColourCodes) {
  const auto without_colours = [](std::string bytes) {
    for (std::size_t at; (at = bytes.find("\x1b[")) != std::string::npos;) {
      bytes.erase(at, bytes.find('m', at) + 1 - at);
    }
    return bytes;
  };
  for (const std::string& screen : screens()) {
    const TerminalText plain = render_for_terminal(screen, TerminalMode::kLog, Colouring::kNone);
    EXPECT_EQ(plain.bytes, without_colours(render_for_terminal(screen, TerminalMode::kLog).bytes))
        << screen.substr(0, 20);
    EXPECT_EQ(plain.bytes.find('\x1b'), std::string::npos);
  }
  // On a screen the clear and the pause prompt still move the cursor.
  EXPECT_EQ(
      render_for_terminal("@X1Ea@PAUSE@@CLS@b", TerminalMode::kScreen, Colouring::kNone).bytes,
      "a(press any key)\x1b[2G\x1b[K\x1b[2J\x1b[Hb\r\n");

  const std::string fixture = test::kSourceDir + "/tests/view/new_files.bbs";
  struct Case {
    std::optional<std::string> no_color;
    bool coloured;
  };
  for (const Case& c : {Case{"1", false}, Case{"", true}, Case{std::nullopt, true}}) {
    const auto result = test::run_child({kViewer, fixture}, {"", {{"NO_COLOR", c.no_color}}, ""});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out.find('\x1b') != std::string::npos, c.coloured)
        << c.no_color.value_or("unset");
    EXPECT_NE(result.out.find("                    README.TXT"), std::string::npos);
  }
}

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

// Waits up to a few seconds for a file to hold want.
bool file_holds(const std::string& path, const std::string& want) {
  for (int i = 0; i < 300; ++i) {
    if (test::file_exists(path) && read_bytes(path).find(want) != std::string::npos) return true;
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
    std::vector<std::string> args{fifo};
    if (page) args = {"--html", dir / "page.html", fifo};
    RunningViewer viewer(args);
    // Opened for reading and writing, the FIFO never waits for the viewer,
    // so a viewer that does not start fails the test instead of hanging it.
    const int writer = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    if (page) {
      EXPECT_TRUE(file_holds(dir / "page.html", "<span class=\"b1 fE\">ab</span>"));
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
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/dev/zero"},
        std::vector<std::string>{"--html", "/dev/stdout", "/dev/zero"}}) {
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
