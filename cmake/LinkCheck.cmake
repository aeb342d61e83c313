# A library's link check: the whole library linked into a small program (never run) with
# only what it links, so that a call into a library it does not link (from a core into the
# UI part) fails the build even where no program happens to pull that object. Not in the
# fuzz build, whose objects need the fuzzer's runtime.
#   velmora_link_check(<check program> <library> [libraries it may link besides its own])
function(velmora_link_check check target)
  if(PROJECT_NAME STREQUAL "Velmora")
    add_executable(${check} ${VELMORA_ROOT}/cmake/LayerLinkCheck.cpp)
    target_link_libraries(${check} PRIVATE -Wl,--whole-archive ${target} -Wl,--no-whole-archive ${ARGN})
  endif()
endfunction()
