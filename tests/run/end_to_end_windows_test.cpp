// Whole runs on Windows with wine's cmd.exe as the interpreter: what only
// Windows has. The environment's names have no case; cmd.exe expands "%"
// inside quotes and matches patterns its own way; a screen a board node
// holds open cannot be replaced for a while; Ctrl+Break ends a run as
// cmd.exe shows an interrupted program.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "run/end_to_end_board.h"
#include "runtime/os.h"

namespace filescreens {
namespace {

using namespace end_to_end;

const Names kTwoFiles = {"README.TXT", "arc.zip"};

// The value ComSpec of wine's own environment is replaced by each row's.
TEST(EndToEndWindows, TheInterpreterIsFoundUnderItsNameInAnyCase) {
  struct Case {
    const char* name;  // nullptr: no interpreter in the environment at all
    int exit_code;
  };
  for (const Case& c : {Case{"ComSpec", 0}, Case{"comspec", 0}, Case{nullptr, 5}}) {
    const Board board;
    board.add_files(kTwoFiles);
    std::map<std::string, std::optional<std::string>> env = {{"COMSPEC", std::nullopt}};
    if (c.name != nullptr) env[c.name] = test::kComspec;
    const ChildResult result = board.run(env);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    EXPECT_EQ(list_names(board / "display").size(), c.exit_code == 0 ? 2u : 0u)
        << (c.name ? c.name : "none");
  }
}

// The command tail is the text after the program name as the parent wrote
// it: blanks reach the configuration file's path as typed.
TEST(EndToEndWindows, TheCommandTailKeepsItsBlanks) {
  const Board board;
  board.add_files(kTwoFiles);
  write_bytes(board / "my  board.cfg", read_bytes(board / "board.cfg"));
  const ChildResult result = run_child({kFilescreens, "  my  board.cfg"},
                                       {board.dir.path, {{"COMSPEC", test::kComspec}}, ""});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err.rfind("Reading Configuration File: my  board.cfg\n", 0), 0u) << result.err;
  EXPECT_EQ(list_names(board / "display"), (Names{"LOGON.BBS", "NEWFILES.BBS"}));
}

// cmd.exe would expand %NAME% even inside the quotes: the run stops with 64
// before the listing command runs.
TEST(EndToEndWindows, APercentInAValueIsError64BeforeAnyCommand) {
  const Board board;
  test::make_directory(board / "100%");
  write_bytes(board / "100%/A.ZIP", "data");
  write_bytes(board / "board.cfg",
              "display\r\nNEWFILES.BBS\r\nLOGON.BBS\r\n100%\r\nNEW FILES\r\n1\r\n9\r\nE\r\nB\r\n");
  write_bytes(board / "display/NEWFILES.BBS", "old bulletin");
  const ChildResult result = board.run();
  EXPECT_EQ(result.exit_code, 64);
  EXPECT_EQ(result.err, kReading +
                            "\nError 64 at pgm-ctr: 201\nfilescreens: the listed directory "
                            "\"100%\" (line 4 of board.cfg) holds a character that no command "
                            "can quote\n");
  EXPECT_EQ(list_names(board.dir.path), (Names{"100%", "board.cfg", "display", "files"}));
  EXPECT_EQ(read_bytes(board / "display/NEWFILES.BBS"), "old bulletin");
}

// The names a screen of a board lists: its rows in the board's entry colours.
Names listed_in(const std::string& screen) {
  const std::string row_start = "@X1B" + std::string(20, ' ');
  Names names;
  for (const std::string& line : crlf_lines(screen)) {
    if (line.rfind(row_start, 0) != 0) continue;
    names.push_back(
        line.substr(row_start.size(), line.find_last_not_of(' ') + 1 - row_start.size()));
  }
  return names;
}

// cmd.exe matches a pattern its own way: "*1.ZIP" takes only the names that
// end in 1, where the DOS rule takes every .ZIP. An empty listing is checked
// with the same search, so a pattern that cmd.exe finds nothing for (or only
// a hidden name) is an empty file area: its stale screens go.
TEST(EndToEndWindows, APatternListsWhatCmdExeMatches) {
  struct Case {
    Names files;
    const char* hidden;  // a hidden file besides them, or nullptr
    Names listed;
  };
  const Case cases[] = {
      {{"A.ZIP", "B1.ZIP", "C11.ZIP", "D1.TXT"}, nullptr, {"B1.ZIP", "C11.ZIP"}},
      {{"A.ZIP", "B.ZIP"}, nullptr, {}},
      {{"A.ZIP"}, "H1.ZIP", {}},
  };
  for (const Case& c : cases) {
    const Board board;
    write_bytes(board / "board.cfg",
                "display\r\nNEWFILES.BBS\r\nLOGON.BBS\r\nfiles\\*1.ZIP\r\n"
                "NEW FILES\r\n1\r\n9\r\nE\r\nB\r\n");
    board.add_files(c.files);
    if (c.hidden != nullptr) {
      board.add_files({c.hidden});
      ASSERT_TRUE(
          ::SetFileAttributesA((board / "files/" + c.hidden).c_str(), FILE_ATTRIBUTE_HIDDEN));
    }
    write_bytes(board / "display/NEWFILES.BBS", "old bulletin");
    const ChildResult result = board.run();
    const std::string what = testing::PrintToString(c.files);
    EXPECT_EQ(result.exit_code, 0) << what << result.err;
    if (c.listed.empty()) {
      EXPECT_EQ(list_names(board / "display"), Names{}) << what;
    } else {
      EXPECT_EQ(listed_in(read_bytes(board / "display/NEWFILES.BBS")), c.listed) << what;
    }
  }
}

// cmd.exe ends a DIR that found nothing or failed with status 1, after its
// message. An empty listing with that status while the directory shows names
// (a stand-in plays cmd.exe refusing) is made three times in all, then is
// error 57 at 208, the interpreter's failure; with status 0 it stays a
// listing cut short, 61 at 201. display/ keeps its screens either way.
TEST(EndToEndWindows, AListingCmdExeCouldNotMakeIsError57NotADiskFull) {
  struct Case {
    const char* status;
    int exit_code;
    std::string report;
  };
  const Case cases[] = {
      {"1", 57,
       "Error 57 at pgm-ctr: 208\nfilescreens: the command interpreter could not list \"files\" "
       "(line 4 of board.cfg), where this system finds names: its listing stayed empty and it "
       "ended with a status that says it failed (its message, shown unless the run is quiet, "
       "says why)\n"},
      {"0", 61,
       "Error 61 at pgm-ctr: 201\nfilescreens: the command interpreter could not write the whole "
       "listing of \"files\" (line 4 of board.cfg) into \"temp.dat\": the staging directory's "
       "disk is full\n"},
  };
  for (const Case& c : cases) {
    const Board board;
    board.add_files(kTwoFiles);
    write_bytes(board / "display/NEWFILES.BBS", "old bulletin");
    const TempDir work;
    write_bytes(work / "listing", "");
    const ChildResult result = board.run({{"COMSPEC", test::kUploadAfterListing},
                                          {"FILESCREENS_REAL_COMSPEC", test::kFakeInterpreter},
                                          {"FILESCREENS_CALLS", work / "calls"},
                                          {"FILESCREENS_FAKE_FROM", work / "listing"},
                                          {"FILESCREENS_FAKE_TO", "temp.dat"},
                                          {"FILESCREENS_FAKE_STATUS", c.status}});
    EXPECT_EQ(result.exit_code, c.exit_code) << c.status << result.err;
    EXPECT_EQ(result.err, kReading + "\n" + c.report) << c.status;
    EXPECT_EQ(read_bytes(work / "calls"), "listed\nlisted\nlisted\n") << c.status;
    EXPECT_EQ(list_names(board / "display"), Names{"NEWFILES.BBS"}) << c.status;
    EXPECT_EQ(read_bytes(board / "display/NEWFILES.BBS"), "old bulletin") << c.status;
  }
}

// A board node that shows the bulletin holds it open without FILE_SHARE_DELETE.
struct HeldScreen {
  explicit HeldScreen(const std::string& path)
      : handle(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldScreen() { release(); }
  void release() {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
  HANDLE handle;
};

// A node that holds the bulletin for 3 s (a caller's download) is waited for,
// with one console line; a node that holds on past the wait is in
// publish_windows_test.cpp, with the wait shortened.
TEST(EndToEndWindows, AScreenHeldForSecondsIsWaitedForWithOneLine) {
  const Board board;
  board.add_files(kTwoFiles);
  write_bytes(board / "display/NEWFILES.BBS", "old bulletin");
  HeldScreen held(board / "display/NEWFILES.BBS");
  ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
  std::thread node([&] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    held.release();
  });
  const auto start = std::chrono::steady_clock::now();
  const ChildResult result = board.run();
  const auto waited = std::chrono::steady_clock::now() - start;
  node.join();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string line = "Waiting for another program to close display\\NEWFILES.BBS\n";
  const std::size_t at = result.err.find(line);
  EXPECT_NE(at, std::string::npos) << result.err;
  EXPECT_EQ(result.err.find(line, at + 1), std::string::npos) << result.err;
  EXPECT_GE(waited, std::chrono::milliseconds(2900));
  EXPECT_EQ(read_bytes(board / "display/NEWFILES.BBS"), read_bytes(board / "NEWFILES.BBS"));
}

TEST(EndToEndWindows, AScreenReleasedWithinTheRetriesIsReplaced) {
  const Board board;
  board.add_files(kTwoFiles);
  write_bytes(board / "display/NEWFILES.BBS", "old bulletin");
  HeldScreen held(board / "display/NEWFILES.BBS");
  ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
  std::thread node([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    held.release();
  });
  const ChildResult result = board.run();
  node.join();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_bytes(board / "display/NEWFILES.BBS"), read_bytes(board / "NEWFILES.BBS"));
}

// A command that Ctrl+C ended (cmd.exe's status 0xC000013A) ends the run the
// same way, before the listing is used; display/ keeps its screens.
TEST(EndToEndWindows, ACommandEndedByABreakEndsTheRunWithTheControlCExitStatus) {
  const Board board;
  board.add_files(kTwoFiles);
  write_bytes(board / "display/NEWFILES.BBS", "old bulletin");
  const ChildResult result =
      board.run({{"COMSPEC", test::kExitStatusProgram}, {"FILESCREENS_EXIT_STATUS", "C000013A"}});
  EXPECT_EQ(static_cast<DWORD>(result.exit_code), 0xC000013Au) << result.err;
  EXPECT_EQ(result.err, kReading);
  EXPECT_EQ(list_names(board / "display"), Names{"NEWFILES.BBS"});
  EXPECT_EQ(read_bytes(board / "display/NEWFILES.BBS"), "old bulletin");
}

// A command that crashed or was terminated by force (an NTSTATUS error as its
// exit status) ends the run with error 57 before the listing is used.
TEST(EndToEndWindows, ACommandEndedByForceIsError57AndKeepsTheScreens) {
  for (const char* status : {"C0000005", "FFFFFFFF"}) {
    const Board board;
    board.add_files(kTwoFiles);
    write_bytes(board / "display/NEWFILES.BBS", "old bulletin");
    const ChildResult result =
        board.run({{"COMSPEC", test::kExitStatusProgram}, {"FILESCREENS_EXIT_STATUS", status}});
    EXPECT_EQ(result.exit_code, 57) << status << result.err;
    EXPECT_EQ(result.err, kReading + "\nError 57 at pgm-ctr: 201\n" +
                              "filescreens: the command interpreter did not finish the listing "
                              "of \"files\" (line 4 of board.cfg): it was killed, or it ended "
                              "with a status that says it failed\n")
        << status;
    EXPECT_EQ(list_names(board / "display"), Names{"NEWFILES.BBS"}) << status;
    EXPECT_EQ(read_bytes(board / "display/NEWFILES.BBS"), "old bulletin") << status;
  }
}

// This process holds a board's staging lock in a thread of its own: the
// system lets the lock go when that thread ends.
struct LockHolder {
  explicit LockHolder(const std::string& dir)
      : thread([this, dir] {
          const std::filesystem::path saved = std::filesystem::current_path();
          std::filesystem::current_path(dir);
          os::lock_current_directory(os::LockWait::kTry);
          std::filesystem::current_path(saved);
          locked.set_value();
          finished.get_future().wait();
        }) {
    locked.get_future().wait();
  }
  ~LockHolder() { release(); }
  void release() {
    if (!thread.joinable()) return;
    finished.set_value();
    thread.join();
  }
  std::promise<void> locked, finished;
  std::thread thread;
};

test::StartedChild start_run(const Board& board) {
  return test::start_child({kFilescreens, "board.cfg"},
                           {board.dir.path, {{"COMSPEC", test::kComspec}}, ""});
}

TEST(EndToEndWindows, ARunWaitsForTheStagingLockAndLeavesNoFile) {
  const Board board;
  board.add_files(kTwoFiles);
  LockHolder holder(board.dir.path);
  test::StartedChild child = start_run(board);
  EXPECT_TRUE(test::wait_for_err(child, "Waiting for another run")) << child.err;
  holder.release();
  const ChildResult result = test::finish_child(child);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(list_names(board / "display"), (Names{"LOGON.BBS", "NEWFILES.BBS"}));
  EXPECT_EQ(list_names(board.dir.path),
            (Names{"LOGON.BBS", "NEWFILES.BBS", "board.cfg", "display", "files"}));
}

// Ctrl+Break during the wait for the lock ends the run with
// STATUS_CONTROL_C_EXIT; nothing in display/ changes.
TEST(EndToEndWindows, ABreakEndsTheRunWithTheControlCExitStatus) {
  const Board board;
  board.add_files(kTwoFiles);
  write_bytes(board / "display/NEWFILES.BBS", "old bulletin");
  // The run shares this process's own new console, which the break goes
  // through. Wine without a display has a console that takes no control
  // events (GenerateConsoleCtrlEvent fails): the case is skipped there.
  ::FreeConsole();
  ::AllocConsole();
  ::SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
  if (!::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, ::GetCurrentProcessId())) {
    GTEST_SKIP() << "this console takes no control events (error " << ::GetLastError() << ")";
  }
  LockHolder holder(board.dir.path);
  test::StartedChild child = start_run(board);
  EXPECT_TRUE(test::wait_for_err(child, "Waiting for another run")) << child.err;
  ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, static_cast<DWORD>(child.pid));
  const ChildResult result = test::finish_child(child);
  EXPECT_EQ(static_cast<DWORD>(result.exit_code), 0xC000013Au) << result.err;
  EXPECT_EQ(list_names(board / "display"), Names{"NEWFILES.BBS"});
  EXPECT_EQ(read_bytes(board / "display/NEWFILES.BBS"), "old bulletin");
}

// cmd.exe's own rules for what it is handed: delayed expansion that a
// registry may turn on, "/" read as a switch, no \\?\ path, "%" expanded
// inside quotes, and the blanks before a redirection kept in the tail.

// A board whose configuration has the display and listed directories given.
void configure(const Board& board, const std::string& display_dir, const std::string& listed_dir,
               const std::string& bulletin_file = "NEWFILES.BBS") {
  write_bytes(board / "board.cfg", display_dir + "\r\n" + bulletin_file + "\r\nLOGON.BBS\r\n" +
                                       listed_dir + "\r\nNEW FILES\r\n1\r\n9\r\nE\r\nB\r\n");
}

// With delayed expansion on in the registry, cmd.exe would read
// display\!BOARD! in the stale-screen command as display\other and delete a
// screen no value names. The stand-in, named cmd.exe, turns it on as such a
// registry does (wine's cmd.exe reads no such setting).
TEST(EndToEndWindows, DelayedExpansionOfTheRegistryNeverTouchesAValue) {
  const Board board;
  configure(board, "display\\!BOARD!", "files");
  test::make_directory(board / "display/!BOARD!");
  test::make_directory(board / "display/other");
  write_bytes(board / "display/!BOARD!/NEWFILES.BBS", "stale");
  write_bytes(board / "display/other/NEWFILES.BBS", "another board's");
  const TempDir place;
  std::filesystem::copy_file(test::kDelayedExpansionProgram, place / "cmd.exe");
  const ChildResult result = board.run({{"COMSPEC", place / "cmd.exe"},
                                        {"FILESCREENS_REAL_COMSPEC", test::kComspec},
                                        {"BOARD", "other"}});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(list_names(board / "display/!BOARD!"), Names{});
  EXPECT_EQ(read_bytes(board / "display/other/NEWFILES.BBS"), "another board's");
}

// The seam turns "/" into "\" for its own calls, and so the commands do for
// cmd.exe, which reads "/board" as a switch: relative, absolute and rooted
// paths with "/" name in DIR and DEL what the check and the copy name.
TEST(EndToEndWindows, SlashesInValuesNameTheSameDirectoriesInEveryCommand) {
  struct Case {
    const char* what;
    std::string (*path)(const std::string& board, const std::string& name);
  };
  const Case cases[] = {
      {"relative", [](const std::string&, const std::string& name) { return name; }},
      {"absolute",
       [](const std::string& dir, const std::string& name) { return dir + "/" + name; }},
      {"rooted",
       [](const std::string& dir, const std::string& name) {
         return dir.substr(2) + "/" + name;  // without the drive: the current one
       }},
  };
  for (const Case& c : cases) {
    const Board board;
    ASSERT_EQ(board.dir.path.substr(1, 2), ":/") << board.dir.path;
    test::make_directory(board / "files/new");
    test::make_directory(board / "files/empty");
    test::make_directory(board / "display/gen");
    board.add_files({"TOP.ZIP", "new/NEW.ZIP", "new/OLD.TXT"});
    configure(board, c.path(board.dir.path, "display/gen"), c.path(board.dir.path, "files/new"));
    const ChildResult listed = board.run();
    EXPECT_EQ(listed.exit_code, 0) << c.what << listed.err;
    const std::string screen = read_bytes(board / "display/gen/NEWFILES.BBS");
    EXPECT_NE(screen.find(" NEW.ZIP "), std::string::npos) << c.what << screen;
    EXPECT_NE(screen.find(" OLD.TXT "), std::string::npos) << c.what << screen;
    EXPECT_EQ(screen.find("TOP.ZIP"), std::string::npos) << c.what << screen;
    // An empty area: the stale screens go through IF EXIST and DEL.
    configure(board, c.path(board.dir.path, "display/gen"), c.path(board.dir.path, "files/empty"));
    const ChildResult emptied = board.run();
    EXPECT_EQ(emptied.exit_code, 0) << c.what << emptied.err;
    EXPECT_EQ(list_names(board / "display/gen"), Names{}) << c.what;
  }
}

// What a Windows run refuses in a value, --check flags in the run's own
// words, so that "--check board.cfg && filescreens board.cfg" passes no board
// that then stops. The area is empty, so the run reaches the commands that
// remove the stale screens.
TEST(EndToEndWindows, TheCheckFlagsWhatTheRunRefusesInItsOwnWords) {
  struct Case {
    const char* what;
    std::string display_dir, listed_dir, bulletin_file;
    std::string report;
  };
  const test::TempDir absolute;
  const std::string area = absolute.path.substr(0, 2) + "\\" + absolute.path.substr(3);
  const Case cases[] = {
      {"a % in the listed directory", "display", "files%", "NEWFILES.BBS",
       "Error 64 at pgm-ctr: 201"},
      {"a \\\\?\\ prefix", "display", "\\\\?\\" + area, "NEWFILES.BBS", "Error 64 at pgm-ctr: 201"},
      {"a \\\\.\\ prefix", "display", "\\\\.\\" + area, "NEWFILES.BBS", "Error 64 at pgm-ctr: 201"},
      {"a % in the display directory", "disp%lay", "files", "NEWFILES.BBS",
       "Error 64 at pgm-ctr: 412"},
      {"a //?/ prefix of the display directory", "//?/" + area, "files", "NEWFILES.BBS",
       "Error 64 at pgm-ctr: 412"},
      {"a % in the bulletin's name", "display", "files", "100%.BBS", "Error 64 at pgm-ctr: 412"},
  };
  for (const Case& c : cases) {
    const Board board;
    test::make_directory(board / "files%");
    test::make_directory(board / "disp%lay");
    configure(board, c.display_dir, c.listed_dir, c.bulletin_file);
    const ChildResult run = board.run();
    EXPECT_EQ(run.exit_code, 64) << c.what << run.err;
    const std::string report = "\n" + c.report + "\nfilescreens: ";
    const std::size_t at = run.err.find(report);
    ASSERT_NE(at, std::string::npos) << c.what << run.err;
    const std::string sentence = run.err.substr(at + report.size());
    const ChildResult check = run_child({kFilescreens, "--check", "board.cfg"},
                                        {board.dir.path, {{"COMSPEC", std::nullopt}}, ""});
    EXPECT_EQ(check.exit_code, 1) << c.what << check.out;
    EXPECT_NE(check.out.find(": " + sentence.substr(0, sentence.size() - 1) +
                             "; the run stops with \"" + c.report + "\"\n"),
              std::string::npos)
        << c.what << "\n"
        << sentence << check.out;
  }
}

// cmd.exe hands over the blanks and tabs before a redirection as part of the
// command tail: an option is recognised without them, and a configuration
// file's path keeps its blanks, which Windows leaves out of a name.
TEST(EndToEndWindows, TheTailAsCmdExeHandsItOver) {
  struct Case {
    std::string tail;  // after the program, as typed into cmd.exe
    int exit_code;
    const char* file;       // the file the redirection made
    std::string starts;     // its beginning ("": it is empty)
    std::size_t published;  // screens in display/ afterwards
  };
  const Case cases[] = {
      {"--version > v.txt", 0, "v.txt", "filescreens ", 0},
      {"--version\t> v.txt", 0, "v.txt", "filescreens ", 0},
      {"-q\t board.cfg 2> err.txt", 0, "err.txt", "", 2},
      {"--check board.cfg > out.txt", 0, "out.txt", "Configuration file [board.cfg\u2423], ", 0},
      {"board.cfg 2> err.txt", 0, "err.txt", "Reading Configuration File: board.cfg \n", 2},
  };
  for (const Case& c : cases) {
    const Board board;
    board.add_files(kTwoFiles);
    // cmd.exe misreads its own command line when its path is written with "/".
    const ChildResult result = run_child(
        {os::host_path(test::kComspec), "/C", "\"" + os::host_path(kFilescreens) + "\" " + c.tail},
        {board.dir.path, {{"COMSPEC", test::kComspec}}, ""});
    EXPECT_EQ(result.exit_code, c.exit_code) << c.tail << result.err;
    const std::string written = read_bytes(board / c.file);
    EXPECT_EQ(written.substr(0, c.starts.size()), c.starts) << c.tail << written;
    if (c.starts.empty()) {
      EXPECT_EQ(written, "") << c.tail;
    }
    EXPECT_EQ(list_names(board / "display").size(), c.published) << c.tail;
  }
}

}  // namespace
}  // namespace filescreens
