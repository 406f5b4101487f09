// filescreens-cmd: the DOS-style command interpreter that the system runs
// through COMSPEC, as argv {COMSPEC, "/C", command}.
#include <string>
#include <vector>

#include "cmd/interpreter.h"

int main(int argc, char** argv) {
  return filescreens::cmd::interpreter_main(std::vector<std::string>(argv + 1, argv + argc));
}
