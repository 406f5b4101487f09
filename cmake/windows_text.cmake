# A text file of the Windows zip, made at build time:
#   cmake -DINPUT=<file> -DOUTPUT=<file> [-DGROFF=<groff>] [-DICONV=<iconv>] -P windows_text.cmake
# OUTPUT is INPUT with CR LF line ends, as Notepad and cmd.exe read text.
# With GROFF, INPUT is a man page and OUTPUT its rendering as plain ASCII
# text (no overstrikes, no escape sequences). With ICONV, OUTPUT is in
# UTF-16 (little-endian, with a byte-order mark) and its XML declaration
# says so, as Task Scheduler exports a task.
if(GROFF)
  execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${INPUT}
    OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${GROFF} failed on ${INPUT}")
  endif()
else()
  file(READ ${INPUT} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(NOT ICONV)
  file(WRITE ${OUTPUT} "${text}")
  return()
endif()
string(REPLACE "encoding=\"UTF-8\"" "encoding=\"UTF-16\"" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE ${OUTPUT}.utf8 "${byte_order_mark}${text}")
execute_process(COMMAND ${ICONV} -f UTF-8 -t UTF-16LE ${OUTPUT}.utf8
  OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE failed)
file(REMOVE ${OUTPUT}.utf8)
if(failed)
  message(FATAL_ERROR "${ICONV} failed on ${INPUT}")
endif()
