# velmora_layer(<target> <layer> <folder>...): one layer of a program as a static library of
# the named folders' sources. Each layer links only the layers below it, so that a call up
# the stack fails to link; the VELMORA_LAYERS property names its folders, and the
# include_rules test keeps includes going down.
function(velmora_layer target layer)
  set(globs "")
  foreach(folder IN LISTS ARGN)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${VELMORA_ROOT})
  string(JOIN " " folders ${ARGN})
  set_property(TARGET ${target} PROPERTY VELMORA_LAYERS "${layer}: ${folders}")
endfunction()

# velmora_layer_link_check(<layer>...): each layer, lowest first, link-checked
# (velmora_link_check) with only the layers below it, so that a call up the stack fails the
# build even where no program happens to pull that object.
function(velmora_layer_link_check)
  set(below "")
  foreach(layer IN LISTS ARGN)
    velmora_link_check(${layer}_link_check ${layer} ${below})
    list(PREPEND below ${layer})
  endforeach()
endfunction()
