// Where the viewer writes, for every kind of output a sysop may aim it at:
// a regular file is replaced only by the complete new output, a device or a
// FIFO is written straight, links stay, the inputs are never outputs, and a
// failed write is a message and status 61, with nothing removed but the
// viewer's own temporary file, also when a signal ends it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support_posix.h"
#include "view/html_render.h"
#include "view/terminal_render.h"

namespace filescreens::view {
namespace {

using test::ChildResult;
using test::kViewer;
using test::list_names;
using test::read_bytes;
using test::TempDir;
using test::write_bytes;

using Names = std::vector<std::string>;

const std::string kMe = "filescreens-view: ";

// A screen of about 200 KB, more than the small disk below holds as a page.
std::string big_screen() {
  std::string screen = read_bytes(test::kSourceDir + "/tests/view/new_files.bbs");
  // The number of lines matters to the full disk test: the text form has no markup and is the
  // smaller of the two outputs, yet it must not fit beside the old page.
  for (int i = 0; i < 2000; ++i)
    screen += "@X1F                    FILE" + std::to_string(i) + ".ZIP\r\n";
  return screen;
}

// lstat looks at the node itself, so a link to a device does not pass. The type is tested before
// the numbers, as st_rdev means something only for a device.
bool is_device(const std::string& path, unsigned major_number, unsigned minor_number) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
         ::major(st.st_rdev) == major_number && ::minor(st.st_rdev) == minor_number;
}

std::string link_of(const std::string& path) {
  // readlink adds no final NUL, so the string is built from the returned length. When a link was
  // replaced by a plain file the call fails, and "(no link)" then differs from the expected
  // target.
  char buffer[4096];
  const ssize_t got = ::readlink(path.c_str(), buffer, sizeof buffer);
  return got < 0 ? "(no link)" : std::string(buffer, static_cast<std::size_t>(got));
}

// Also false for a path that does not exist, such as the "" that stands for a closed standard
// output.
bool is_fifo(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// The two forms and the options that name their output.
struct Form {
  const char* name;
  std::function<Names(const std::string&)> named;  // the options for an output path
  Names to_standard_output;
  // The bytes the viewer should write, made by calling the renderer directly. Only the HTML form
  // uses the title.
  std::function<std::string(const std::string& screen, const std::string& title)> output;
};

const Form kForms[] = {
    {"text",
     [](const std::string& path) {
       return Names{"-o", path};
     },
     {},
     [](const std::string& screen, const std::string&) {
       // No colours are expected, because no target in these tables is a terminal.
       return render_for_terminal(screen, TerminalMode::kText, Colouring::kNone).bytes;
     }},
    {"HTML",
     [](const std::string& path) {
       return Names{"--html", path};
     },
     {"--html", "-"},
     [](const std::string& screen, const std::string& title) {
       return html_page(screen_panels(screen), title);
     }},
};

// One kind of output. make prepares it in dir and gives the name to aim the
// viewer at, through the form's option or, with to_standard_output, as its
// standard output ("" for a closed one); check looks at everything afterwards.
struct Target {
  const char* what;
  bool to_standard_output;
  std::function<std::string(const TempDir& dir)> make;
  int status;
  // A function and not a string, because the message holds the path of a directory that is made
  // anew for each run.
  std::function<std::string(const TempDir& dir)> err;
  // output is the complete expected output; got is what the reader thread took from a FIFO, and ""
  // for every other target.
  std::function<void(const TempDir& dir, const std::string& output, const std::string& got)> check;
};

TEST(ViewerOutput, EveryKindOfOutputKeepsWhatTheViewerDidNotMake) {
  if (::geteuid() != 0) GTEST_SKIP() << "device nodes and tmpfs mounts need root";
  const std::string screen = big_screen();
  const std::string old = "the old page\n";
  // Serves as make for the targets that aim the viewer at its own input, which exists by then.
  const auto input = [](const TempDir& dir) { return dir / "in.txt"; };
  const auto unchanged_input = [&screen](const TempDir& dir, const std::string&,
                                         const std::string&) {
    EXPECT_EQ(read_bytes(dir / "in.txt"), screen);
    // The whole directory is compared, so a temporary file left behind fails the test as well.
    EXPECT_EQ(list_names(dir.path), (Names{"in.txt"}));
  };
  const Target targets[] = {
      {"a regular file", false,
       [&](const TempDir& dir) {
         write_bytes(dir / "out", old);
         return dir / "out";
       },
       0, [](const TempDir&) { return ""; },
       [](const TempDir& dir, const std::string& output, const std::string&) {
         EXPECT_EQ(read_bytes(dir / "out"), output);
         EXPECT_EQ(list_names(dir.path), (Names{"in.txt", "out"}));
       }},
      {"a full device node", false,
       [](const TempDir& dir) {
         // The node lies in the test's own directory: a viewer that replaced its output by
         // renaming a file over it would destroy this node, and the check would find a regular
         // file.
         EXPECT_EQ(::mknod((dir / "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)), 0);
         return dir / "full";
       },
       61,
       [](const TempDir& dir) {
         // The / binds tighter than the +, so the path is put together first and then joined to
         // the message.
         return kMe + "cannot write " + dir / "full" + ": No space left on device\n";
       },
       [](const TempDir& dir, const std::string&, const std::string&) {
         EXPECT_TRUE(is_device(dir / "full", 1, 7));
         EXPECT_EQ(list_names(dir.path), (Names{"full", "in.txt"}));
       }},
      {"a null device node", false,
       [](const TempDir& dir) {
         EXPECT_EQ(::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
         return dir / "null";
       },
       0, [](const TempDir&) { return ""; },
       [](const TempDir& dir, const std::string&, const std::string&) {
         EXPECT_TRUE(is_device(dir / "null", 1, 3));
         EXPECT_EQ(list_names(dir.path), (Names{"in.txt", "null"}));
       }},
      {"a symbolic link to a file", false,
       [&](const TempDir& dir) {
         write_bytes(dir / "target", old);
         // The link's text is relative and counts from the directory of the link. A viewer that
         // resolved it from its own working directory would leave target with the old page.
         EXPECT_EQ(::symlink("target", (dir / "link").c_str()), 0);
         return dir / "link";
       },
       0, [](const TempDir&) { return ""; },
       [](const TempDir& dir, const std::string& output, const std::string&) {
         EXPECT_EQ(link_of(dir / "link"), "target");
         EXPECT_EQ(read_bytes(dir / "target"), output);
         EXPECT_EQ(list_names(dir.path), (Names{"in.txt", "link", "target"}));
       }},
      {"a symbolic link to nothing yet", false,
       [](const TempDir& dir) {
         // The link names a file that does not exist, so the viewer has to create it at the far
         // end and keep the link.
         EXPECT_EQ(::symlink((dir / "new").c_str(), (dir / "link").c_str()), 0);
         return dir / "link";
       },
       0, [](const TempDir&) { return ""; },
       [](const TempDir& dir, const std::string& output, const std::string&) {
         EXPECT_EQ(link_of(dir / "link"), dir / "new");
         EXPECT_EQ(read_bytes(dir / "new"), output);
       }},
      {"a FIFO", false,
       [](const TempDir& dir) {
         EXPECT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
         return dir / "fifo";
       },
       0, [](const TempDir&) { return ""; },
       [](const TempDir& dir, const std::string& output, const std::string& got) {
         EXPECT_TRUE(is_fifo(dir / "fifo"));
         EXPECT_EQ(got, output);
         EXPECT_EQ(list_names(dir.path), (Names{"fifo", "in.txt"}));
       }},
      {"the input itself", false, input, 1,
       [](const TempDir& dir) {
         // Refusing to overwrite an input is status 1; a write that fails is status 61.
         return kMe + "cannot write " + dir / "in.txt" + ": it is the input " + dir / "in.txt" +
                "\n";
       },
       unchanged_input},
      {"another name of the input", false,
       [](const TempDir& dir) {
         // A hard link is the same file under a second name, so comparing paths cannot find the
         // match; only the identity of the file can.
         EXPECT_EQ(::link((dir / "in.txt").c_str(), (dir / "same").c_str()), 0);
         return dir / "same";
       },
       1,
       [](const TempDir& dir) {
         return kMe + "cannot write " + dir / "same" + ": it is the input " + dir / "in.txt" + "\n";
       },
       [&](const TempDir& dir, const std::string&, const std::string&) {
         EXPECT_EQ(read_bytes(dir / "in.txt"), screen);
         EXPECT_EQ(list_names(dir.path), (Names{"in.txt", "same"}));
       }},
      {"standard output appended to the input", true, input, 1,
       [](const TempDir& dir) {
         // run_with_output opens the input at its end, so even one byte written before the refusal
         // would lengthen it and fail unchanged_input.
         return kMe + "cannot write standard output: it is the input " + dir / "in.txt" + "\n";
       },
       unchanged_input},
      {"standard output into a full device node", true,
       [](const TempDir& dir) {
         EXPECT_EQ(::mknod((dir / "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)), 0);
         return dir / "full";
       },
       61,
       [](const TempDir&) {
         return kMe + "cannot write standard output: No space left on device\n";
       },
       [](const TempDir& dir, const std::string&, const std::string&) {
         EXPECT_TRUE(is_device(dir / "full", 1, 7));
       }},
      {"a closed standard output", true, [](const TempDir&) { return ""; }, 61,
       [](const TempDir&) { return kMe + "cannot write standard output: Bad file descriptor\n"; },
       unchanged_input},
  };
  // Every form meets every target in a fresh directory: 2 forms and 11 targets make 22 runs.
  for (const Form& form : kForms) {
    for (const Target& target : targets) {
      SCOPED_TRACE(std::string(form.name) + " into " + target.what);
      TempDir dir;
      // The input comes before make, because one target makes a hard link to it.
      write_bytes(dir / "in.txt", screen);
      const std::string out = target.make(dir);
      Names argv{kViewer};
      const Names options = target.to_standard_output ? form.to_standard_output : form.named(out);
      argv.insert(argv.end(), options.begin(), options.end());
      argv.push_back(dir / "in.txt");
      std::string got;
      std::thread reader;
      // Opening a FIFO waits until the other side opens it too, and run_child returns only when
      // the viewer has ended. The reader therefore needs its own thread, started before the
      // viewer.
      if (is_fifo(out)) reader = std::thread([&] { got = read_bytes(out); });
      const ChildResult result =
          target.to_standard_output ? test::run_with_output(argv, out) : test::run_child(argv);
      // got belongs to the reader thread until this join; it may be looked at only afterwards.
      if (reader.joinable()) reader.join();
      EXPECT_EQ(result.exit_code, target.status);
      EXPECT_EQ(result.err, target.err(dir));
      EXPECT_EQ(result.out, "");
      // The title is the input path exactly as it stands in argv, so the expected page matches to
      // the byte.
      target.check(dir, form.output(screen, dir / "in.txt"), got);
    }
  }
}

// On a disk that fills up the old page stays whole and the temporary file
// goes.
TEST(ViewerOutput, AFullDiskKeepsTheOldPage) {
  TempDir dir;
  // Declared after dir and so destroyed before it: the disk is unmounted before the directory that
  // holds it is removed.
  const test::SmallDisk disk(dir / "disk", 64 * 1024);
  if (!disk.mounted) GTEST_SKIP() << "no small disk: " << disk.failure;
  // The input lies outside the small disk and takes none of its space.
  write_bytes(dir / "in.txt", big_screen());
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    // Written again for each form, so both start from the same old page, which takes up part of
    // the 64 KB itself.
    write_bytes(dir / "disk/out", "the old page\n");
    Names argv{kViewer};
    const Names options = form.named(dir / "disk/out");
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(dir / "in.txt");
    const ChildResult result = test::run_child(argv);
    EXPECT_EQ(result.exit_code, 61);
    EXPECT_EQ(result.err, kMe + "cannot write " + dir / "disk/out" + ": No space left on device\n");
    EXPECT_EQ(read_bytes(dir / "disk/out"), "the old page\n");
    // The temporary file must be gone from the disk itself; one left there would also take space
    // from the next form.
    EXPECT_EQ(list_names(dir / "disk"), (Names{"out"}));
  }
}

// A signal while the output is being written removes the temporary file
// and nothing else, and ends the viewer as that signal does.
TEST(ViewerOutput, ASignalRemovesOnlyTheTemporaryFile) {
  TempDir dir;
  const std::string fifo = dir / "in.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened for reading and writing, the FIFO never waits for the viewer and
  // never ends while the test holds it.
  const int writer = ::open(fifo.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  for (const Form& form : kForms) {
    // Each signal gets a viewer of its own, for each form: 6 runs that share the one FIFO.
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(form.name) + ", signal " + std::to_string(signal_number));
      write_bytes(dir / "out", "the old page\n");
      Names argv{kViewer};
      const Names options = form.named(dir / "out");
      argv.insert(argv.end(), options.begin(), options.end());
      argv.push_back(fifo);
      test::StartedChild child = test::start_child(argv);
      const std::string piece = "@X1Eabc\r\n";
      // These bytes give the viewer something to read, but the end of the input never comes while
      // writer is open. It is thus still at work, its output unfinished, when the signal arrives.
      ASSERT_EQ(::write(writer, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
      bool started = false;
      for (int i = 0; i < 300 && !started; ++i) {
        // Three names are the FIFO, the old page and the temporary file. The wait lasts at most
        // 300 rounds of 10 ms, about 3 seconds.
        started = list_names(dir.path).size() == 3;
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      // Not an ASSERT, which would leave the function here: the child must still get its signal
      // and be collected by finish_child.
      EXPECT_TRUE(started) << "no temporary file appeared";
      ::kill(child.pid, signal_number);
      const ChildResult result = test::finish_child(child);
      // The viewer has to die of the signal itself; cleaning up and then leaving with an ordinary
      // exit status does not pass.
      EXPECT_EQ(result.signal, signal_number);
      EXPECT_EQ(list_names(dir.path), (Names{"in.fifo", "out"}));
      EXPECT_EQ(read_bytes(dir / "out"), "the old page\n");
    }
  }
  ::close(writer);
}

// Colours and the terminal's own bytes go where a terminal is, unless the
// user turned colours off.
TEST(ViewerOutput, ColoursOnATerminalUnlessTurnedOff) {
  const std::string fixture = test::kSourceDir + "/tests/view/new_files.bbs";
  struct Case {
    Names options;
    // No value means that NO_COLOR is not set at all.
    std::optional<std::string> no_color;
    bool coloured;
  };
  // A terminal alone turns colours on and NO_COLOR turns them off, but an explicit --color wins
  // over both: the last case stays coloured with NO_COLOR set.
  const Case cases[] = {
      {{}, std::nullopt, true},
      {{}, "1", false},
      {{"--color=never"}, std::nullopt, false},
      {{"--color=always"}, "1", true},
  };
  for (const Case& c : cases) {
    // Set before the viewer starts, which inherits it, and undone at the end of each round, so no
    // case sees the value of another.
    const test::ScopedEnv no_color("NO_COLOR", c.no_color);
    // The fixture holds a pause, and nobody presses a key on this terminal.
    Names argv{kViewer, "--no-pause"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back(fixture);
    const ChildResult result = test::run_on_terminal(argv);
    const std::string shown =
        (c.options.empty() ? "auto" : c.options[0]) + " NO_COLOR " + c.no_color.value_or("unset");
    EXPECT_EQ(result.exit_code, 0) << shown;
    // An escape byte anywhere in the output is taken as the sign of colours.
    EXPECT_EQ(result.out.find('\x1b') != std::string::npos, c.coloured) << shown;
    // The pause note is shown even though the viewer does not wait. The terminal's output
    // processing is off, so the \r is the viewer's own and not added by the terminal.
    EXPECT_NE(result.out.find("(press any key)\r\n"), std::string::npos) << shown;
  }
}

}  // namespace
}  // namespace filescreens::view
