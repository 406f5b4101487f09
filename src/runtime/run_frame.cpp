#include "runtime/run_frame.h"

#include <new>

#include "runtime/console.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/text_file.h"

namespace filescreens {
namespace {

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
    report_run_error(error);
    end_run();
    return error.number;
  } catch (const std::bad_alloc&) {
    // Out of memory is run error 7, reported like every other.
    constexpr ErrorNumber kNoMemory = ErrorNumber::kOutOfMemory;
    flush_all_files(FlushFailure::kIgnore);
    report_run_error(
        {static_cast<std::int16_t>(kNoMemory), static_cast<std::int32_t>(current_location())});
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
