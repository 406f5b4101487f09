#include "runtime/run_frame.h"

#include <new>
#include <string>

#include "runtime/console.h"
#include "runtime/error_sentences.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/text_file.h"

namespace filescreens {
namespace {

// The report's line in words begins with the program's name, so that a log
// or a mail that gathers several programs shows whose line it is.
std::string in_words(const RunError& error) {
  return "filescreens: " + error_sentence(error);
}

void end_run() {
  close_all_files();
  end_console();
}

}  // namespace

int run_in_frame(const std::function<void()>& run) {
  os::prepare_process();  // first: no file of the run may land on a closed standard descriptor
  os::install_break_handler();
  start_console();
  try {
    run();
    flush_all_files();
  } catch (const RunError& error) {
    flush_all_files(FlushFailure::kIgnore);
    report_run_error(error, in_words(error));
    end_run();
    return error.number;
  } catch (const std::bad_alloc&) {
    // Out of memory is run error 7, reported like every other.
    constexpr ErrorNumber kNoMemory = ErrorNumber::kOutOfMemory;
    flush_all_files(FlushFailure::kIgnore);
    const RunError error{static_cast<std::int16_t>(kNoMemory),
                         static_cast<std::int32_t>(current_location()),
                         {"", "not enough memory"}};
    report_run_error(error, in_words(error));
    end_run();
    return static_cast<int>(kNoMemory);
  } catch (const RunBreak&) {
    end_run();
    os::end_by_interrupt();
  }
  end_run();
  return 0;
}

}  // namespace filescreens
