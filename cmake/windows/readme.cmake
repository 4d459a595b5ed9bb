# Writes the README for Windows users: the template with the command line's own --help, in
# CR LF lines. Run at build time, with the program under the build's emulator where it has one.
#   cmake -DPROGRAM=... [-DEMULATOR=...] -DTEMPLATE=... -DOUTPUT=... -DPROJECT_VERSION=... -P
execute_process(COMMAND ${EMULATOR} ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
string(REPLACE "\r" "" help "${help}")
string(STRIP "${help}" help)
# Indented by two, blank lines left blank.
string(REGEX REPLACE "\n([^\n])" "\n  \\1" CD_HELP "  ${help}")
file(READ ${TEMPLATE} text)
string(CONFIGURE "${text}" text @ONLY)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
