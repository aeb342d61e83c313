# The drape view's parts that draw through the current GL context.
add_library(drapix_view STATIC ${CMAKE_CURRENT_LIST_DIR}/view/Snapshot.cpp)
target_include_directories(drapix_view PUBLIC ${VELMORA_ROOT})
target_link_libraries(drapix_view PUBLIC drapix_gl)
set_target_properties(drapix_view PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The drape control's own tests: the simulation thread, the files, the snapshot.
if(VELMORA_BUILD_TESTS)
  set(DRAPIX_CONTROL_TEST_SOURCES tests/DrapeThreadTest.cpp tests/DrapeFileTest.cpp tests/VrmlTest.cpp
      tests/SnapshotTest.cpp)
  list(TRANSFORM DRAPIX_CONTROL_TEST_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  velmora_test(drapix_control SOURCES ${DRAPIX_CONTROL_TEST_SOURCES} LIBS drapix_view drapix_testing drapix_model platform_glcontext platform_ui platform_core)

  # The thread's test under ThreadSanitizer, with the drape model compiled into it
  # instrumented (the libraries below it are not: their dispatched functions resolve
  # before the sanitizer starts). Run it by hand: ctest does not list it.
  option(VELMORA_DRAPIX_TSAN "Build drapix_thread_tsan_tests (ThreadSanitizer)" OFF)
  if(VELMORA_DRAPIX_TSAN)
    add_executable(drapix_thread_tsan_tests ${CMAKE_CURRENT_LIST_DIR}/tests/DrapeThreadTsan.cpp
      ${DRAPIX_MODEL_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/testing/TestBody.cpp)
    target_include_directories(drapix_thread_tsan_tests PRIVATE ${VELMORA_ROOT})
    target_compile_options(drapix_thread_tsan_tests PRIVATE -fsanitize=thread -O1 -g1)
    target_link_options(drapix_thread_tsan_tests PRIVATE -fsanitize=thread)
    target_link_libraries(drapix_thread_tsan_tests PRIVATE datrix platform_ui platform_core drapix_delaunay
      GTest::gtest GTest::gtest_main Threads::Threads)
  endif()
endif()

# drape-view: the drape without windows (body, style, simulation, export, picture), through
# the control of libDrapix as a host drives it; only the generated body is made by the drape
# model linked here. The view's canvas base is linked too: libDrapix keeps its own copy
# hidden, and the undefined-behaviour sanitizer's type checks of the view's calls need the
# canvas's type information in the program itself.
add_executable(drape-view ${CMAKE_CURRENT_LIST_DIR}/tools/drape-view.cpp)
target_link_libraries(drape-view PRIVATE drapix drapix_testing platform_glcanvas platform_ui platform_core)
# body-sample: writes the bundled sample body (samples/bodies/body.pleq).
add_executable(body-sample ${CMAKE_CURRENT_LIST_DIR}/tools/body-sample.cpp)
target_link_libraries(body-sample PRIVATE drapix_testing drapix_model platform_core)

if(VELMORA_BUILD_TESTS)
  velmora_test(drapix_tools SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DrapeViewProgramTest.cpp
    LIBS drapix_view drapix_testing drapix_model platform_glcontext platform_ui platform_core)
  target_compile_definitions(drapix_tools_tests PRIVATE DRAPE_VIEW_PATH="$<TARGET_FILE:drape-view>"
    BODY_SAMPLE_PATH="$<TARGET_FILE:body-sample>")
  add_dependencies(drapix_tools_tests drape-view body-sample)
endif()
