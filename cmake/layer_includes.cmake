# The layers' include check (the test Layers.EachFolderIncludesOnlyTheLayersItLinks):
# fails when a file of a folder of src/ includes a header of a folder that its
# layer does not link, so that an include pointing up is caught even where
# nothing of it would fail to link (a constant, an inline function).
# RULES: "folder=folder,folder,..." entries joined by "|", as CMakeLists.txt's
# filescreens_layer records them; SOURCE_DIR: the source tree.
cmake_minimum_required(VERSION 3.16)
string(REPLACE "|" ";" rules "${RULES}")
set(wrong "")
foreach(rule ${rules})
  string(REPLACE "=" ";" fields "${rule}")
  list(GET fields 0 dir)
  list(GET fields 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  file(GLOB files ${SOURCE_DIR}/src/${dir}/*.h ${SOURCE_DIR}/src/${dir}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" folder "${line}")
      if(NOT folder IN_LIST allowed)
        string(APPEND wrong "\n  ${file}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "includes of a layer that the folder's layer does not link:${wrong}")
endif()
