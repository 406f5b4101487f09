// Whole runs of build/filescreens that meet a fault on purpose: a listing
// that cannot be made, interrupts at chosen and at spread-out moments,
// overlapping runs in one staging directory, work files and screens that are
// links, an interpreter ended by a signal, what a run inherits (closed
// descriptors, SIGCHLD ignored, a file-size limit), empty listings that are
// no empty area, and values that name nothing. After each, display_dir holds its old screens
// byte for byte, or complete new ones from a run that exited 0.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "runtime/commands.h"
#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using test::ChildOptions;
using test::ChildResult;
using test::crlf_lines;
using test::file_exists;
using test::finish_child;
using test::kFilescreens;
using test::kInterpreter;
using test::list_names;
using test::read_bytes;
using test::run_child;
using test::ScopedEnv;
using test::start_child;
using test::StartedChild;
using test::TempDir;
using test::unstamped;
using test::wait_for_err;
using test::write_bytes;
using Names = std::vector<std::string>;
using Env = std::map<std::string, std::optional<std::string>>;

const std::string kReading = "Reading Configuration File: board.cfg\n";
const std::string kBulletinMessage = "\n\nWriting New Bulletin\n";
const std::string kLogonMessage = "\n\nWriting New Logon Screen\n";
const std::string kWaiting = "Waiting for another run in this directory to end\n";
const std::string kOldBulletin = "old bulletin\r\n";
const std::string kOldLogon = "old logon\r\n";

// The four configuration values these tests change.
struct Values {
  std::string display_dir = "display";
  std::string bulletin_file = "NEWFILES.BBS";
  std::string logon_file = "LOGON.BBS";
  std::string listed_dir = "files";
};

// A board: the staging directory holding board.cfg, the file area files/ and
// display/ with an old bulletin and an old logon screen.
struct Board {
  Board() {
    std::filesystem::create_directory(dir / "files");
    std::filesystem::create_directory(dir / "display");
    write_bytes(dir / "display/NEWFILES.BBS", kOldBulletin);
    write_bytes(dir / "display/LOGON.BBS", kOldLogon);
    configure({});
  }
  std::string operator/(const std::string& name) const { return dir / name; }
  void configure(const Values& v) const {
    write_bytes(dir / "board.cfg", v.display_dir + "\r\n" + v.bulletin_file + "\r\n" +
                                       v.logon_file + "\r\n" + v.listed_dir +
                                       "\r\nNEW FILES\r\n1\r\n9\r\nE\r\nB\r\n");
  }
  void add_names(int count) const {
    for (int i = 0; i < count; ++i) {
      write_bytes(dir / ("files/NAME" + std::to_string(10000 + i) + ".ZIP"), "");
    }
  }
  void restore_old_screens() const {
    for (const std::string& name : list_names(dir / "display")) {
      ::unlink((dir / ("display/" + name)).c_str());
    }
    write_bytes(dir / "display/NEWFILES.BBS", kOldBulletin);
    write_bytes(dir / "display/LOGON.BBS", kOldLogon);
  }
  ChildOptions options(const Env& env = {}) const {
    Env all = {{"COMSPEC", kInterpreter}};
    for (const auto& [name, value] : env) all[name] = value;
    return {dir.path, all, "", -1};
  }
  ChildResult run(const Env& env = {}) const {
    return run_child({kFilescreens, "board.cfg"}, options(env));
  }
  StartedChild start(const Env& env = {}) const {
    return start_child({kFilescreens, "board.cfg"}, options(env));
  }
  bool display_is_old() const {
    return list_names(dir / "display") == Names{"LOGON.BBS", "NEWFILES.BBS"} &&
           read_bytes(dir / "display/NEWFILES.BBS") == kOldBulletin &&
           read_bytes(dir / "display/LOGON.BBS") == kOldLogon;
  }
  TempDir dir;
};

// The published screens of a good run, to hold the screens of later runs against.
struct Published {
  explicit Published(const Board& board)
      : bulletin(unstamped(read_bytes(board / "display/NEWFILES.BBS"))),
        logon(unstamped(read_bytes(board / "display/LOGON.BBS"))) {}
  bool in(const Board& board) const {
    return list_names(board / "display") == Names{"LOGON.BBS", "NEWFILES.BBS"} &&
           unstamped(read_bytes(board / "display/NEWFILES.BBS")) == bulletin &&
           unstamped(read_bytes(board / "display/LOGON.BBS")) == logon;
  }
  std::vector<std::string> bulletin, logon;
};

// The fake interpreter as COMSPEC, writing the bytes as temp.dat and then
// ending with the status, or killed by the signal when it is not 0.
Env fake_listing(const Board& board, const std::string& listing, int status, int signal = 0) {
  write_bytes(board / "listing.raw", listing);
  Env env = {{"COMSPEC", test::kFakeInterpreter},
             {"FILESCREENS_FAKE_FROM", board / "listing.raw"},
             {"FILESCREENS_FAKE_TO", "temp.dat"},
             {"FILESCREENS_FAKE_STATUS", std::to_string(status)}};
  if (signal != 0) env["FILESCREENS_FAKE_SIGNAL"] = std::to_string(signal);
  return env;
}

// The screens a good run publishes for these names, to hold another run's against.
Published screens_listing(const Names& names) {
  const Board reference;
  for (const std::string& name : names) write_bytes(reference / ("files/" + name), "");
  EXPECT_EQ(reference.run().exit_code, 0);
  return Published(reference);
}

// An interpreter that makes the listing with the real one and then, when
// GATE names a directory, reports "listed" through the pipe GATE/ready and
// waits for a word through GATE/go: "int" or "quit" ends it by that signal,
// anything else lets it end normally.
const std::string kGatedInterpreter =
    "#!/bin/sh\n"
    "\"$REAL_COMSPEC\" \"$@\"\n"
    "[ -n \"$GATE\" ] || exit 0\n"
    "case \"$2\" in DIR*) ;; *) exit 0 ;; esac\n"
    "echo listed > \"$GATE/ready\"\n"
    "read word < \"$GATE/go\"\n"
    "case \"$word\" in int) kill -INT $$ ;; quit) kill -QUIT $$ ;; esac\n"
    "exit 0\n";

struct Gate {
  explicit Gate(const Board& board) : comspec(board / "gated.sh") {
    write_bytes(comspec, kGatedInterpreter);
    ::chmod(comspec.c_str(), 0755);
    ::mkfifo((dir / "ready").c_str(), 0600);
    ::mkfifo((dir / "go").c_str(), 0600);
  }
  Env env() const {
    return {{"COMSPEC", comspec}, {"REAL_COMSPEC", kInterpreter}, {"GATE", dir.path}};
  }
  // True once the interpreter has made its listing and waits (10 s at most).
  bool wait_listed() const {
    const int fd = ::open((dir / "ready").c_str(), O_RDONLY | O_NONBLOCK);
    pollfd ready{fd, POLLIN, 0};
    const bool got = ::poll(&ready, 1, 10000) == 1;
    ::close(fd);
    return got;
  }
  // Hands the waiting interpreter its word.
  void release(const std::string& word) const {
    for (int tries = 0; tries < 1000; ++tries) {
      const int fd = ::open((dir / "go").c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        const std::string line = word + "\n";
        EXPECT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        ::close(fd);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the interpreter never waited for its word";
  }
  TempDir dir;
  std::string comspec;
};

TEST(DisplayGuard, AListingThatCannotBeMadeEndsTheRunAndKeepsTheScreens) {
  struct Case {
    const char* what;
    std::string listed_dir;
    bool remove_files;
    int number;
    std::string words;  // the line in words after the report
  };
  const std::string kMissing = "\" (line 4 of board.cfg) does not exist\n";
  const Case cases[] = {
      {"a typo", "filez", false, 76, "the listed directory \"filez" + kMissing},
      {"the directory removed", "files", true, 76, "the listed directory \"files" + kMissing},
      {"a file where a directory should be", "files\\README.TXT\\new", false, 76,
       "the listed directory \"files\\README.TXT\\new" + kMissing},
      {"a pattern whose directory is missing", "uploads\\*.ZIP", false, 76,
       "the listed directory \"uploads\\*.ZIP" + kMissing},
      {"a pattern whose directory is a file", "files\\README.TXT\\*.*", false, 76,
       "the listed directory \"files\\README.TXT\\*.*" + kMissing},
      {"a directory with its separator, missing", "filez\\", false, 76,
       "the listed directory \"filez\\" + kMissing},
      // The console shows NUL as the blank of its code page.
      {"a NUL in the value", std::string("fi\0les", 6), false, 64,
       "the listed directory \"fi les\" (line 4 of board.cfg) holds a NUL byte or is a name too "
       "long for this system\n"},
  };
  for (const Case& c : cases) {
    const Board board;
    board.configure({"display", "NEWFILES.BBS", "LOGON.BBS", c.listed_dir});
    write_bytes(board / "files/README.TXT", "");
    if (c.remove_files) std::filesystem::remove_all(board / "files");
    const ChildResult result = board.run();
    EXPECT_EQ(result.exit_code, c.number) << c.what;
    EXPECT_EQ(result.err, kReading + "\nError " + std::to_string(c.number) +
                              " at pgm-ctr: 200\nfilescreens: " + c.words)
        << c.what;
    EXPECT_TRUE(board.display_is_old()) << c.what;
    EXPECT_FALSE(file_exists(board / "temp.dat")) << c.what;  // the listing never ran
  }
}

TEST(DisplayGuard, ListingSourcesThatCanBeRead) {
  struct Case {
    std::string listed_dir;
    Names listed;
  };
  const Case cases[] = {
      {"files", {"ARC.ZIP", "README.TXT"}},
      {"files\\", {"ARC.ZIP", "README.TXT"}},
      {"files\\*.ZIP", {"ARC.ZIP"}},
      {"files\\README.TXT", {"README.TXT"}},
  };
  for (const Case& c : cases) {
    const Board board;
    board.configure({"display", "NEWFILES.BBS", "LOGON.BBS", c.listed_dir});
    write_bytes(board / "files/README.TXT", "");
    write_bytes(board / "files/arc.zip", "");
    const ChildResult result = board.run();
    EXPECT_EQ(result.exit_code, 0) << c.listed_dir << result.err;
    const std::vector<std::string> lines = crlf_lines(read_bytes(board / "display/LOGON.BBS"));
    ASSERT_EQ(lines.size(), 7 + c.listed.size()) << c.listed_dir;
    for (std::size_t i = 0; i < c.listed.size(); ++i) {
      EXPECT_EQ(lines[5 + i].substr(0, 20 + 4 + c.listed[i].size()),
                "@X1B" + std::string(20, ' ') + c.listed[i])
          << c.listed_dir;
    }
  }
}

// As root every directory is readable, so the run is made as another user.
TEST(DisplayGuard, AnUnreadableListedDirIsAccessDenied) {
  const Board board;
  write_bytes(board / "files/README.TXT", "");
  ::chmod((board / "files").c_str(), 0);
  ChildOptions options = board.options();
  if (::geteuid() == 0) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(board.dir.path)) {
      ASSERT_EQ(::lchown(entry.path().c_str(), test::kNobody, test::kNobody), 0);
    }
    ASSERT_EQ(::chown(board.dir.path.c_str(), test::kNobody, test::kNobody), 0);
    options.user_id = test::kNobody;
  }
  const ChildResult result = run_child({kFilescreens, "board.cfg"}, options);
  if (result.exit_code == 125) GTEST_SKIP() << "cannot run as an unprivileged user";
  EXPECT_EQ(result.exit_code, 75) << result.err;
  EXPECT_EQ(result.err, kReading +
                            "\nError 75 at pgm-ctr: 200\nfilescreens: the listed directory "
                            "\"files\" (line 4 of board.cfg) cannot be read: Permission denied\n");
  EXPECT_TRUE(board.display_is_old());
}

// The interpreter is held after its listing while the interrupt comes, on a
// board with names and on an empty one (where the screens would be deleted).
TEST(DisplayGuard, AnInterruptDuringTheListingEndsTheRunThere) {
  struct Case {
    const char* what;
    bool to_group;     // SIGINT to the tool's process group, as a terminal sends it
    bool to_tool;      // SIGINT to the tool alone
    const char* word;  // then the interpreter's word
  };
  const Case cases[] = {
      {"Ctrl+C reaches the tool and the interpreter", true, false, nullptr},
      {"an interrupt to the tool alone, the listing completes", false, true, "done"},
      {"the interpreter ends by SIGINT", false, false, "int"},
      {"the interpreter ends by SIGQUIT", false, false, "quit"},
  };
  for (const bool empty_area : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (empty_area ? ", empty area" : "");
      const Board board;
      if (!empty_area) board.add_names(3);
      const Gate gate(board);
      StartedChild child = board.start(gate.env());
      ASSERT_TRUE(gate.wait_listed()) << what;
      if (c.to_group) ::kill(-child.pid, SIGINT);
      if (c.to_tool) ::kill(child.pid, SIGINT);
      if (c.word != nullptr) gate.release(c.word);
      const ChildResult result = finish_child(child);
      EXPECT_EQ(result.signal, SIGINT) << what << result.err;
      // Past the interpreter's own lines, the run shows nothing more.
      EXPECT_EQ(result.err.substr(0, kReading.size()), kReading) << what;
      EXPECT_EQ(result.err.find("Writing"), std::string::npos) << what;
      EXPECT_EQ(result.err.find("Error"), std::string::npos) << what;
      EXPECT_TRUE(board.display_is_old()) << what;
      // No filter ran and no screen was begun.
      EXPECT_FALSE(file_exists(board / "temp2.dat")) << what;
      EXPECT_FALSE(file_exists(board / "NEWFILES.BBS")) << what;
      EXPECT_FALSE(file_exists(board / "LOGON.BBS")) << what;
    }
  }
}

// The interrupt arrives while the listing of index files alone is read back:
// the list is empty, and the break is still pending at the stale screens.
// The interpreter is wrapped so that temp.dat becomes a pipe whose writer
// sends the interrupt once the run has opened it (and puts a plain temp.dat
// back for the listing's own delete before the end of the data).
TEST(DisplayGuard, ABreakPendingAtTheStaleScreensKeepsThem) {
  const Board board;
  write_bytes(board / "files/FILES.LST", "");
  test::write_break_at_listing_interpreter(board / "comspec.sh");
  const ChildResult result =
      board.run({{"COMSPEC", board / "comspec.sh"}, {"REAL_COMSPEC", kInterpreter}});
  EXPECT_EQ(result.signal, SIGINT) << result.err;
  EXPECT_EQ(result.err, kReading);
  EXPECT_TRUE(board.display_is_old());
}

// Whether the process waits in a write to its standard error (Linux: the
// system call it is in, as /proc shows it), for up to 10 s.
bool waits_writing_to_console(int pid) {
  const std::string syscall = "/proc/" + std::to_string(pid) + "/syscall";
  for (int tries = 0; tries < 1000; ++tries) {
    if (read_bytes(syscall).rfind("1 0x2 ", 0) == 0) return true;  // write(2, ...)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The interrupt arrives after the last message, while it is written: the
// console is a pipe of one page that the test fills beforehand, so that the
// run waits in writing "Writing New Logon Screen" until the test reads it,
// after the interrupt. The logon screen is then written whole, and so is the
// bulletin, but neither is published.
TEST(DisplayGuard, ABreakAfterTheLastMessageEndsTheRunBeforePublishing) {
  const Board board;
  board.add_names(2000);
  const std::string before_message = kReading + kBulletinMessage + "\n\n";
  StartedChild child =
      test::start_child_prepared({kFilescreens, "board.cfg"}, board.options(), [&before_message] {
        const int room = ::fcntl(STDERR_FILENO, F_SETPIPE_SZ, 4096);
        if (room < 0) ::_exit(126);
        // Room for what comes before the message, and for less than the message.
        const std::string filler(static_cast<std::size_t>(room) - before_message.size() - 10, '.');
        if (::write(STDERR_FILENO, filler.data(), filler.size()) !=
            static_cast<ssize_t>(filler.size())) {
          ::_exit(126);
        }
      });
  ASSERT_TRUE(waits_writing_to_console(child.pid));
  ::kill(child.pid, SIGINT);
  const ChildResult result = finish_child(child);
  EXPECT_EQ(result.signal, SIGINT) << result.err;
  const std::size_t start = result.err.find_first_not_of('.');
  EXPECT_EQ(result.err.substr(start), kReading + kBulletinMessage + kLogonMessage);
  EXPECT_EQ(crlf_lines(read_bytes(board / "LOGON.BBS")).size(), 2007u);
  EXPECT_EQ(crlf_lines(read_bytes(board / "NEWFILES.BBS")).size(), 2007u);
  EXPECT_TRUE(board.display_is_old());
}

// Ctrl+C at moments spread over a whole run, round after round.
TEST(DisplayGuard, InterruptsAtSpreadOutMomentsNeverLeaveAPartialDisplay) {
  const Board board;
  board.add_names(2000);
  auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(board.run().exit_code, 0);
  const auto run_time = std::chrono::steady_clock::now() - started;
  const Published good(board);
  ASSERT_EQ(good.bulletin.size(), 2006u);
  constexpr int kRounds = 120;
  int interrupted = 0, completed = 0;
  for (int round = 0; round < kRounds; ++round) {
    board.restore_old_screens();
    StartedChild child = board.start();
    // From the start to twice the time of a whole run.
    std::this_thread::sleep_for(run_time * 2 * round / kRounds);
    ::kill(-child.pid, SIGINT);
    const ChildResult result = finish_child(child);
    if (result.exit_code == 0) {
      ++completed;
      EXPECT_TRUE(good.in(board)) << "round " << round;
    } else {
      ++interrupted;
      EXPECT_EQ(result.signal, SIGINT) << "round " << round << result.err;
      EXPECT_TRUE(board.display_is_old()) << "round " << round;
    }
  }
  EXPECT_GT(interrupted, 0);
  EXPECT_GT(completed, 0);
}

// An old screen kept by a run: ".NAME.BBS.<seconds>.<pid>.<random>.kept".
bool is_kept_copy(const std::string& name) {
  const std::string suffix = ".kept";
  return name[0] == '.' && name.size() > suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Sets the last change of every temporary file in the directory 11 minutes
// back, and the time in the name of every kept old screen, so the next run
// counts them as left by a killed run.
void age_temporaries(const std::string& dir) {
  timespec then{};
  ::clock_gettime(CLOCK_REALTIME, &then);
  then.tv_sec -= 11 * 60;
  const timespec times[2] = {then, then};
  for (const std::string& name : list_names(dir)) {
    if (name[0] != '.') continue;
    ::utimensat(AT_FDCWD, (dir + "/" + name).c_str(), times, 0);
    if (!is_kept_copy(name)) continue;
    const std::size_t seconds = name.find(".BBS.") + 5;
    const std::size_t end = name.find('.', seconds);
    const long long kept_at = std::stoll(name.substr(seconds, end - seconds));
    const std::string aged =
        name.substr(0, seconds) + std::to_string(kept_at - 11 * 60) + name.substr(end);
    ::rename((dir + "/" + name).c_str(), (dir + "/" + aged).c_str());
  }
}

// SIGKILL to the process group (the tool and its interpreter) at a moment
// that moves from the start to past the end of a run, round after round:
// nothing can clean up after such a kill, so each screen in display_dir must
// be the old one or a complete new one as it stands, and the next run must
// clear what the killed one left and publish.
TEST(DisplayGuard, AKillAtAnyMomentLeavesEachScreenOldOrCompleteNew) {
  const Board board;
  board.add_names(2000);
  // The shortest of three runs: the first one meets cold caches.
  auto run_time = std::chrono::steady_clock::duration::max();
  for (int i = 0; i < 3; ++i) {
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(board.run().exit_code, 0);
    run_time = std::min(run_time, std::chrono::steady_clock::now() - started);
  }
  const Published good(board);
  const Names clean = {"LOGON.BBS", "NEWFILES.BBS", "board.cfg", "display", "files"};
  constexpr int kRounds = 60;
  int killed = 0, completed = 0;
  for (int round = 0; round < kRounds; ++round) {
    board.restore_old_screens();
    StartedChild child = board.start();
    // From the start to half a run past its end.
    std::this_thread::sleep_for(run_time * 3 * round / (2 * kRounds));
    ::kill(-child.pid, SIGKILL);
    const ChildResult result = finish_child(child);
    ++(result.signal == SIGKILL ? killed : completed);
    for (const auto& [name, old_screen, new_lines] :
         {std::tuple(std::string("NEWFILES.BBS"), kOldBulletin, good.bulletin),
          std::tuple(std::string("LOGON.BBS"), kOldLogon, good.logon)}) {
      const std::string screen = read_bytes(board / ("display/" + name));
      EXPECT_TRUE(screen == old_screen || unstamped(screen) == new_lines)
          << "round " << round << ": " << name << " is neither old nor complete";
    }
    age_temporaries(board / "display");
    const ChildResult next = board.run();
    EXPECT_EQ(next.exit_code, 0) << "round " << round << next.err;
    EXPECT_TRUE(good.in(board)) << "round " << round << " left "
                                << testing::PrintToString(list_names(board / "display"));
    EXPECT_EQ(list_names(board.dir.path), clean) << "round " << round;
  }
  EXPECT_GT(killed, 0);
  EXPECT_GT(completed, 0);
}

#if defined(__x86_64__)
constexpr bool kCanStopAtSystemCalls = true;

bool is_rename(long call) {
  return call == SYS_rename || call == SYS_renameat || call == SYS_renameat2;
}

// Runs the board's tool under ptrace and kills it with SIGKILL as it enters
// its rename number nth (the interpreters it starts are not traced). False
// when the host lets no process be traced, or the run ended before that.
bool run_killed_at_rename(const Board& board, int nth) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(124);
    if (::chdir(board.dir.path.c_str()) != 0) ::_exit(126);
    ::setenv("COMSPEC", kInterpreter.c_str(), 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ::execl(kFilescreens.c_str(), kFilescreens.c_str(), "board.cfg", nullptr);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);  // stopped at the exec
  if (!WIFSTOPPED(status)) return false;
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int renames = 0;
  int pass_on = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass_on)));
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) return false;
    pass_on = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass_on = WSTOPSIG(status);
      continue;
    }
    user_regs_struct regs{};
    ::ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
    const bool entry = static_cast<long>(regs.rax) == -ENOSYS;
    if (entry && is_rename(static_cast<long>(regs.orig_rax)) && ++renames == nth) break;
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
#else
constexpr bool kCanStopAtSystemCalls = false;
bool run_killed_at_rename(const Board&, int) {
  return false;
}
#endif

// A kill just before the bulletin's rename, or between the two renames, where
// no clean-up runs: each screen is whole (old, or new for a bulletin already
// renamed), the old bulletin is kept under its hidden name, and the next run
// publishes the new pair; the kept copy goes once it is 10 minutes old.
TEST(DisplayGuard, AKillAtTheRenamesLeavesWholeScreensAndTheNextRunRepairs) {
  if (!kCanStopAtSystemCalls) GTEST_SKIP() << "stopping at system calls is set up for x86-64 only";
  for (const int nth : {1, 2}) {
    const std::string what = nth == 1 ? "before the first rename" : "between the renames";
    const Board board;
    board.add_names(3);
    ASSERT_EQ(board.run().exit_code, 0);
    const Published good(board);
    board.restore_old_screens();
    if (!run_killed_at_rename(board, nth)) GTEST_SKIP() << "this host lets no process be traced";
    const std::string bulletin = read_bytes(board / "display/NEWFILES.BBS");
    EXPECT_TRUE(nth == 1 ? bulletin == kOldBulletin : unstamped(bulletin) == good.bulletin) << what;
    EXPECT_EQ(read_bytes(board / "display/LOGON.BBS"), kOldLogon) << what;
    Names kept;
    for (const std::string& name : list_names(board / "display")) {
      if (is_kept_copy(name)) kept.push_back(name);
    }
    ASSERT_EQ(kept.size(), 1u) << what;
    EXPECT_EQ(read_bytes(board / ("display/" + kept[0])), kOldBulletin) << what;
    // A young kept copy may be another run's, still publishing: it stays.
    ASSERT_EQ(board.run().exit_code, 0) << what;
    EXPECT_TRUE(file_exists(board / ("display/" + kept[0]))) << what;
    age_temporaries(board / "display");
    const ChildResult next = board.run();
    EXPECT_EQ(next.exit_code, 0) << what << next.err;
    EXPECT_TRUE(good.in(board)) << what << " left "
                                << testing::PrintToString(list_names(board / "display"));
  }
}

// While one run holds the staging directory (held in its listing), other
// runs, one without a configuration file among them, wait and touch nothing
// there; an interrupt ends a wait.
TEST(DisplayGuard, ASecondRunWaitsForTheFirstToEnd) {
  const Board board;
  board.add_names(3);
  const Gate gate(board);
  StartedChild first = board.start(gate.env());
  ASSERT_TRUE(gate.wait_listed());
  StartedChild second = board.start();
  StartedChild bare = start_child({kFilescreens}, board.options());
  StartedChild stopped = board.start();
  EXPECT_TRUE(wait_for_err(second, kWaiting)) << second.err;
  EXPECT_TRUE(wait_for_err(bare, kWaiting)) << bare.err;
  EXPECT_TRUE(wait_for_err(stopped, kWaiting)) << stopped.err;
  // An interrupt ends a wait at once.
  ::kill(stopped.pid, SIGINT);
  const ChildResult interrupted = finish_child(stopped);
  EXPECT_EQ(interrupted.signal, SIGINT);
  EXPECT_EQ(interrupted.err, kWaiting);
  EXPECT_TRUE(file_exists(board / "temp.dat"));  // the first run's listing
  EXPECT_TRUE(board.display_is_old());
  gate.release("done");
  const ChildResult results[] = {finish_child(first), finish_child(second), finish_child(bare)};
  EXPECT_EQ(results[0].exit_code, 0) << results[0].err;
  EXPECT_EQ(results[0].err, kReading + kBulletinMessage + kLogonMessage);
  EXPECT_EQ(results[1].exit_code, 0) << results[1].err;
  EXPECT_EQ(results[1].err.substr(0, kWaiting.size()), kWaiting);
  EXPECT_EQ(results[2].exit_code, 2) << results[2].err;
  EXPECT_EQ(results[2].err, kWaiting + "MUST specify configration file name!\n");
  EXPECT_EQ(crlf_lines(read_bytes(board / "display/NEWFILES.BBS")).size(), 10u);
  EXPECT_EQ(list_names(board.dir.path),
            (Names{"LOGON.BBS", "NEWFILES.BBS", "board.cfg", "display", "files", "gated.sh"}));
}

TEST(DisplayGuard, OverlappingRunsBothPublishCompleteScreens) {
  const Board board;
  board.add_names(3000);
  ASSERT_EQ(board.run().exit_code, 0);
  const Published good(board);
  ASSERT_EQ(good.logon.size(), 3006u);
  for (int pair = 0; pair < 30; ++pair) {
    StartedChild first = board.start();
    StartedChild second = board.start();
    const ChildResult a = finish_child(first);
    const ChildResult b = finish_child(second);
    EXPECT_EQ(a.exit_code, 0) << "pair " << pair << a.err;
    EXPECT_EQ(b.exit_code, 0) << "pair " << pair << b.err;
    EXPECT_TRUE(good.in(board)) << "pair " << pair;
  }
}

// A screen under the name of a work file would read back its own lines, or
// be deleted by the run that wrote it: it is refused at its writer's open.
TEST(DisplayGuard, AScreenNamedLikeAWorkFileIsABadName) {
  struct Case {
    std::string bulletin_file, logon_file, console;
  };
  const std::string kRefused =
      " is refused: a screen needs a plain file name (no directory part, no * or ?), and not "
      "temp.dat or temp2.dat\n";
  const Case cases[] = {
      {"temp2.dat", "LOGON.BBS",
       kReading + "\nError 64 at pgm-ctr: 302\nfilescreens: the bulletin's name \"temp2.dat\" " +
           "(line 2 of board.cfg)" + kRefused},
      {"TEMP.DAT", "LOGON.BBS",
       kReading + "\nError 64 at pgm-ctr: 302\nfilescreens: the bulletin's name \"TEMP.DAT\" " +
           "(line 2 of board.cfg)" + kRefused},
      {"NONE", "Temp2.Dat",
       kReading + kLogonMessage +
           "\nError 64 at pgm-ctr: 312\nfilescreens: the logon screen's name \"Temp2.Dat\" " +
           "(line 3 of board.cfg)" + kRefused},
      {"NEWFILES.BBS", "temp.dat",
       kReading + kBulletinMessage + kLogonMessage +
           "\nError 64 at pgm-ctr: 312\nfilescreens: the logon screen's name \"temp.dat\" " +
           "(line 3 of board.cfg)" + kRefused},
  };
  for (const Case& c : cases) {
    const Board board;
    board.configure({"display", c.bulletin_file, c.logon_file, "files"});
    board.add_names(3);
    const ChildResult result = board.run();
    EXPECT_EQ(result.exit_code, 64) << c.bulletin_file << c.logon_file;
    EXPECT_EQ(result.err, c.console) << c.bulletin_file << c.logon_file;
    EXPECT_TRUE(board.display_is_old()) << c.bulletin_file << c.logon_file;
  }
}

// A work file or a screen's name that stands as a link (or as anything but a
// plain file) in the staging directory is removed before it is written,
// never written through, whatever the screen's name; the screens are
// published as ever.
TEST(DisplayGuard, WorkFilesAndScreensThatAreNotPlainFilesAreRemovedNotWrittenThrough) {
  enum class Kind { kLink, kSecondName, kDanglingLink, kEmptyDirectory };
  struct Case {
    const char* what;
    std::string name;  // what stands as something else
    Kind kind;
    std::string bulletin_file = "NEWFILES.BBS";
  };
  const Case cases[] = {
      {"temp.dat as a link", "temp.dat", Kind::kLink},
      {"temp2.dat as a link", "temp2.dat", Kind::kLink},
      {"temp2.dat as a second name of the file", "temp2.dat", Kind::kSecondName},
      {"temp2.dat as a link that leads nowhere", "temp2.dat", Kind::kDanglingLink},
      {"temp.dat as an empty directory", "temp.dat", Kind::kEmptyDirectory},
      {"an unpublished bulletin as a link", "BULLETIN.TXT", Kind::kLink, "BULLETIN.TXT"},
      {"a bulletin as a link that leads nowhere", "NEWFILES.BBS", Kind::kDanglingLink},
      {"a logon screen as a second name of a file", "LOGON.BBS", Kind::kSecondName},
  };
  const Published good = screens_listing({"NAME10000.ZIP", "NAME10001.ZIP", "NAME10002.ZIP"});
  for (const Case& c : cases) {
    const Board board;
    board.configure({"display", c.bulletin_file, "LOGON.BBS", "files"});
    board.add_names(3);
    const TempDir elsewhere;
    const std::string victim = elsewhere / "victim";
    const std::string standing = board / c.name;
    if (c.kind != Kind::kDanglingLink) write_bytes(victim, "precious\n");
    if (c.kind == Kind::kLink || c.kind == Kind::kDanglingLink) {
      ::symlink(victim.c_str(), standing.c_str());
    }
    if (c.kind == Kind::kSecondName) ::link(victim.c_str(), standing.c_str());
    if (c.kind == Kind::kEmptyDirectory) ::mkdir(standing.c_str(), 0755);
    const ChildResult result = board.run();
    EXPECT_EQ(result.exit_code, 0) << c.what << result.err;
    if (c.kind == Kind::kDanglingLink) {
      EXPECT_EQ(list_names(elsewhere.path), Names{}) << c.what;
    } else {
      EXPECT_EQ(read_bytes(victim), "precious\n") << c.what;
    }
    // A work file is gone at the end; a screen is a plain file of its own.
    struct stat st {};
    const bool plain = ::lstat(standing.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    EXPECT_EQ(plain && st.st_nlink == 1, c.name.find(".dat") == std::string::npos) << c.what;
    EXPECT_EQ(unstamped(read_bytes(board / c.bulletin_file)), good.bulletin) << c.what;
    EXPECT_EQ(unstamped(read_bytes(board / "display/LOGON.BBS")), good.logon) << c.what;
    const bool published = c.bulletin_file == "NEWFILES.BBS";
    EXPECT_EQ(read_bytes(board / "display/NEWFILES.BBS") == kOldBulletin, !published) << c.what;
    if (published) {
      EXPECT_TRUE(good.in(board)) << c.what;
    }
  }
}

// A listing left by an earlier run that the interpreter cannot overwrite
// (read-only) would otherwise be read as this run's and published.
TEST(DisplayGuard, AReadOnlyListingLeftBehindIsNeverPublished) {
  const Board board;
  board.add_names(3);
  ASSERT_EQ(board.run().exit_code, 0);
  const Published good(board);
  const std::string stale = board / "temp.dat";
  write_bytes(stale, "STALE.ZIP\r\n");
  ::chmod(stale.c_str(), 0444);
  const ChildResult result = board.run();
  EXPECT_EQ(result.exit_code, 75) << result.err;
  EXPECT_NE(result.err.find("Error 75 at pgm-ctr: 403\nfilescreens: the work file \"temp.dat\" "
                            "cannot be removed from the staging directory: Permission denied\n"),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(good.in(board));
}

// The line in words after the report of an interpreter that did not finish.
const std::string kUnfinished =
    "filescreens: the command interpreter did not finish the listing of \"files\" (line 4 of "
    "board.cfg): it was killed, or it ended with a status that says it failed\n";

// An interpreter that the out-of-memory killer, a crash or the file-size
// limit ends after whole lines of its listing: the listing is never used.
TEST(DisplayGuard, AnInterpreterEndedByASignalEndsTheRunAndKeepsTheScreens) {
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);  // no core file of the stand-in in the staging directory
  for (const int signal : {SIGKILL, SIGTERM, SIGSEGV, SIGXFSZ}) {
    const Board board;
    board.add_names(300);
    Env env = fake_listing(board, "NAME10000.ZIP\r\n", 0, signal);
    env["ASAN_OPTIONS"] = "handle_segv=0";  // a sanitized stand-in dies by SIGSEGV all the same
    const ChildResult result = board.run(env);
    EXPECT_EQ(result.exit_code, 57) << strsignal(signal) << result.err;
    EXPECT_EQ(result.err, kReading + "\nError 57 at pgm-ctr: 201\n" + kUnfinished)
        << strsignal(signal);
    EXPECT_TRUE(board.display_is_old()) << strsignal(signal);
  }
}

// Started with SIGCHLD ignored (a daemon can hand that down through exec),
// the run would lose its interpreter's status: it takes the default back.
TEST(DisplayGuard, AnIgnoredSigchldLosesNoInterpreterStatus) {
  const auto ignore_sigchld = [] { std::signal(SIGCHLD, SIG_IGN); };
  const Board board;
  board.add_names(3);
  ChildResult result = test::run_child_prepared(
      {kFilescreens, "board.cfg"},
      board.options(fake_listing(board, "NAME10000.ZIP\r\n", kOutputNotWritten)), ignore_sigchld);
  EXPECT_EQ(result.exit_code, 61) << result.err;
  EXPECT_EQ(result.err, kReading + "\nError 61 at pgm-ctr: 201\n" +
                            "filescreens: the command interpreter could not write the whole "
                            "listing of \"files\" (line 4 of board.cfg) into \"temp.dat\": the "
                            "staging directory's disk is full\n");
  EXPECT_TRUE(board.display_is_old());
  result = test::run_child_prepared({kFilescreens, "board.cfg"}, board.options(), ignore_sigchld);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(crlf_lines(read_bytes(board / "display/NEWFILES.BBS")).size(), 10u);
}

// Started with standard descriptors closed, the run holds them with the null
// device: no screen is opened as one of them (and gets the console's lines),
// and the interpreter's message never lands in its listing.
TEST(DisplayGuard, ClosedStandardDescriptorsNeverTakeAFileOfTheRun) {
  struct Case {
    const char* what;
    std::vector<int> closed;
    bool empty_area;
  };
  const Case cases[] = {
      {"0, 1 and 2 closed", {0, 1, 2}, false},
      {"2 closed", {2}, false},
      {"2 closed, an empty area", {2}, true},
  };
  const Published good = screens_listing({"NAME10000.ZIP", "NAME10001.ZIP", "NAME10002.ZIP"});
  for (const Case& c : cases) {
    const Board board;
    if (!c.empty_area) board.add_names(3);
    const ChildResult result =
        test::run_child_prepared({kFilescreens, "board.cfg"}, board.options(), [&c] {
          for (const int fd : c.closed) ::close(fd);
        });
    EXPECT_EQ(result.exit_code, 0) << c.what;
    if (c.empty_area) {
      EXPECT_EQ(list_names(board / "display"), Names{}) << c.what;
    } else {
      EXPECT_TRUE(good.in(board)) << c.what;
      EXPECT_EQ(read_bytes(board / "display/NEWFILES.BBS").substr(0, 8), "@CLS@\r\r\n") << c.what;
    }
  }
}

// Under a file-size limit (ulimit -f) a write fails as on a full disk, at its
// writer's step: the run is never ended unreported by SIGXFSZ. The
// interpreter is ended by it (its listing is never used).
TEST(DisplayGuard, AFileSizeLimitIsADiskFullAtTheWriter) {
  struct Case {
    rlim_t limit;
    const char* report;
  };
  // The listing of 2,000 names takes some 34 KB, each screen some 160 KB.
  const Case cases[] = {
      {64 * 1024, "Error 61 at pgm-ctr: 303"},
      {16 * 1024, "Error 57 at pgm-ctr: 201"},
  };
  for (const Case& c : cases) {
    const Board board;
    board.add_names(2000);
    const ChildResult result =
        test::run_child_prepared({kFilescreens, "board.cfg"}, board.options(), [&c] {
          const rlimit limit{c.limit, c.limit};
          ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    EXPECT_EQ(result.signal, 0) << c.report;
    EXPECT_NE(result.err.find(c.report), std::string::npos) << result.err;
    EXPECT_TRUE(board.display_is_old()) << c.report;
  }
}

// An empty listing deletes the published screens only when the area is
// empty: not on a mount point whose disk is not mounted (a private fstab
// stands in for the host's), not when listed_dir is a pipe, a socket or a
// device, not when a first upload lands just after the listing. A listing
// whose data ends at a Ctrl-Z after whole lines is whole.
TEST(DisplayGuard, AnEmptyListingIsBelievedOnlyWhenTheAreaIsEmpty) {
  enum class Kind { kUnmounted, kPipe, kSocket, kDevice, kUpload, kCtrlZ };
  struct Case {
    const char* what;
    Kind kind;
    std::string report;  // "" for a run that publishes
  };
  const Case cases[] = {
      {"a disk not mounted", Kind::kUnmounted, "\nError 71 at pgm-ctr: 207\n"},
      {"a pipe", Kind::kPipe, "\nError 76 at pgm-ctr: 200\n"},
      {"a socket", Kind::kSocket, "\nError 76 at pgm-ctr: 200\n"},
      {"a device", Kind::kDevice, "\nError 76 at pgm-ctr: 200\n"},
      {"a first upload after the listing", Kind::kUpload, ""},
      {"whole lines, then a Ctrl-Z", Kind::kCtrlZ, ""},
  };
  const Published one = screens_listing({"NEW.ZIP"});
  const Published two = screens_listing({"A.ZIP", "README.TXT"});
  for (const Case& c : cases) {
    const Board board;
    Env env;
    const std::string area = std::filesystem::canonical(board / "files").string();
    const ScopedEnv fstab("FILESCREENS_TEST_FSTAB", board / "fstab");
    if (c.kind == Kind::kUnmounted) {
      if (!test::kLinuxCalls) continue;
      write_bytes(board / "fstab", "/dev/sdz1 " + area + " ext4 defaults 0 2\n");
    }
    if (c.kind == Kind::kPipe || c.kind == Kind::kSocket || c.kind == Kind::kDevice) {
      std::filesystem::remove(board / "files");
    }
    if (c.kind == Kind::kPipe) ::mkfifo((board / "files").c_str(), 0644);
    if (c.kind == Kind::kSocket) {
      const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strcpy(address.sun_path, (board / "files").c_str());
      ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      ::close(socket);
    }
    if (c.kind == Kind::kDevice &&
        ::mknod((board / "files").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
      continue;  // a device node needs root; the pipe and the socket stand for it
    }
    if (c.kind == Kind::kUpload) {
      env = {{"COMSPEC", test::kUploadAfterListing},
             {"FILESCREENS_REAL_COMSPEC", kInterpreter},
             {"FILESCREENS_UPLOAD", board / "files/NEW.ZIP"}};
    }
    if (c.kind == Kind::kCtrlZ) env = fake_listing(board, "A.ZIP\r\nREADME.TXT\r\n\x1a", 0);
    const ChildResult result = board.run(env);
    if (c.report.empty()) {
      EXPECT_EQ(result.exit_code, 0) << c.what << result.err;
      EXPECT_TRUE((c.kind == Kind::kUpload ? one : two).in(board)) << c.what;
      continue;
    }
    EXPECT_EQ(result.exit_code, std::stoi(c.report.substr(7, 2))) << c.what;
    EXPECT_NE(result.err.find(c.report), std::string::npos) << c.what << result.err;
    EXPECT_TRUE(board.display_is_old()) << c.what;
  }
  if (!test::kLinuxCalls) {
    GTEST_SKIP() << "a disk not mounted: " << test::kWithoutLinuxCalls << "what is mounted";
  }
}

// An empty display_dir would be the host's root once joined with a screen
// name; a NUL would cut a name or a command short.
TEST(DisplayGuard, ValuesThatNameNothingSoundAreBadNames) {
  const std::string nul_dir("disp\0lay", 8);
  struct Case {
    const char* what;
    Values values;
    bool empty_area;
    std::string console;
  };
  const std::string published = kReading + kBulletinMessage + kLogonMessage;
  // The console shows NUL as the blank of its code page.
  const std::string kNoName =
      " (line 1 of board.cfg) is empty, holds a NUL byte or is too long a name\n";
  const std::string kNoCommand = " (line 1 of board.cfg) is empty, or it or the bulletin's name ";
  const std::string kUnquotable =
      " (line 2 of board.cfg) holds a character that no command can quote\n";
  const Case cases[] = {
      {"empty display_dir",
       {"", "FSGUARD1.BBS", "FSGUARD2.BBS", "files"},
       false,
       published + "\nError 64 at pgm-ctr: 423\nfilescreens: the display directory \"\"" + kNoName},
      {"empty display_dir, empty area",
       {"", "FSGUARD1.BBS", "FSGUARD2.BBS", "files"},
       true,
       kReading + "File Not Found\n\nError 64 at pgm-ctr: 412\nfilescreens: the display " +
           "directory \"\"" + kNoCommand + "\"FSGUARD1.BBS\"" + kUnquotable},
      {"NUL in display_dir",
       {nul_dir, "NEWFILES.BBS", "LOGON.BBS", "files"},
       false,
       published + "\nError 64 at pgm-ctr: 423\nfilescreens: the display directory \"disp lay\"" +
           kNoName},
      {"NUL in display_dir, empty area",
       {nul_dir, "NEWFILES.BBS", "LOGON.BBS", "files"},
       true,
       kReading + "File Not Found\n\nError 64 at pgm-ctr: 412\nfilescreens: the display " +
           "directory \"disp lay\"" + kNoCommand + "\"NEWFILES.BBS\"" + kUnquotable},
      {"NUL in bulletin_file",
       {"display", std::string("NEW\0S.BBS", 9), "LOGON.BBS", "files"},
       false,
       kReading + "\nError 64 at pgm-ctr: 302\nfilescreens: the bulletin's name \"NEW S.BBS\" " +
           "(line 2 of board.cfg) is refused: a screen needs a plain file name (no directory "
           "part, " +
           "no * or ?), and not temp.dat or temp2.dat\n"},
  };
  for (const Case& c : cases) {
    const Board board;
    board.configure(c.values);
    if (!c.empty_area) board.add_names(3);
    const ChildResult result = board.run();
    EXPECT_EQ(result.exit_code, 64) << c.what;
    EXPECT_EQ(result.err, c.console) << c.what;
    EXPECT_TRUE(board.display_is_old()) << c.what;
    EXPECT_FALSE(file_exists(board / "disp")) << c.what;
    for (const char* root_name : {"/FSGUARD1.BBS", "/FSGUARD2.BBS"}) {
      EXPECT_FALSE(file_exists(root_name)) << c.what;
      ::unlink(root_name);
    }
  }
}

}  // namespace
}  // namespace filescreens
