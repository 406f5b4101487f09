// filescreens-view: shows display files as a caller of the board sees them,
// on the terminal or as an HTML page.
#include <string>
#include <vector>

#include "view/viewer.h"

int main(int argc, char** argv) {
  return filescreens::view::viewer_main(std::vector<std::string>(argv + 1, argv + argc));
}
