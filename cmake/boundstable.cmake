# Turns the table of best known bounds (tab-separated: n, d, lower, upper, source; "#" lines are
# its notes) into C++ rows. Run as: cmake -DINPUT=file.tsv -DOUTPUT=file.inc -P boundstable.cmake
file(STRINGS "${INPUT}" lines)
get_filename_component(name "${INPUT}" NAME)
set(rows "")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line MATCHES "^n\t" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([0-9]+)\t([0-9]+)\t([0-9]+)\t([0-9]+)\t")
    message(FATAL_ERROR "${INPUT}: not a row of n, d, lower, upper, source: '${line}'")
  endif()
  string(APPEND rows "    {${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}ull, ${CMAKE_MATCH_4}ull},\n")
  math(EXPR count "${count} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${name} at build time; edit that file, not this one.\n"
  "inline constexpr BoundsRow BoundsRows[${count}] = {\n${rows}};\n")
# Rewritten only when it changes, so that an unchanged table rebuilds nothing.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
