# The layers' include folders at work: a file of ui/ builds with the public headers of the layers
# below, and one that includes an internal header of the search does not find it.
#   cmake -DBUILD=<build folder> -P probe.cmake
function(build target result output)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${target}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

build(layer_probe_public code out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the public headers do not build:\n${out}")
endif()
build(layer_probe_inside code out)
if(code EQUAL 0)
  message(FATAL_ERROR "a file of ui/ includes search/kernels/leftout.h")
endif()
if(NOT out MATCHES "search/kernels/leftout\\.h")
  message(FATAL_ERROR "the probe failed, but not for want of search/kernels/leftout.h:\n${out}")
endif()
