# libDrapix: the drape control and its view, the library a host links (no class factory
# or registration: the host makes the control itself). Built with hidden visibility;
# only what carries DRAPIX_API is exported.
set(DRAPIX_LIBRARY_SOURCES view/DrapixView.cpp view/DrapixViewOps.cpp control/MyDrapixCtrl.cpp)
list(TRANSFORM DRAPIX_LIBRARY_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
add_library(drapix_objects OBJECT ${DRAPIX_LIBRARY_SOURCES})
set_target_properties(drapix_objects PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(drapix_objects PUBLIC ${VELMORA_ROOT})
target_link_libraries(drapix_objects PUBLIC drapix_view drapix_model drapix_gl drapix_download drapix_page drapix_res
  datrix platform_glcanvas platform_ui platform_core)
add_library(drapix SHARED $<TARGET_OBJECTS:drapix_objects>)
set_target_properties(drapix PROPERTIES OUTPUT_NAME Drapix)
target_link_libraries(drapix PRIVATE drapix_objects)
# The archives beneath (the scene, the data model) stay inside, unexported.
target_link_options(drapix PRIVATE "LINKER:--exclude-libs,ALL")
target_include_directories(drapix PUBLIC ${VELMORA_ROOT})
# The same objects as an archive for the tests, which reach what the library hides.
add_library(drapix_static STATIC $<TARGET_OBJECTS:drapix_objects>)
target_link_libraries(drapix_static PUBLIC drapix_objects)

if(VELMORA_BUILD_TESTS)
  set(DRAPIX_LIBRARY_TEST_SOURCES tests/DrapixViewTest.cpp tests/DrapixViewOpsTest.cpp tests/MyDrapixCtrlTest.cpp
    tests/MyDrapixCtrlWiringTest.cpp)
  list(TRANSFORM DRAPIX_LIBRARY_TEST_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  velmora_test(drapix_library SOURCES ${DRAPIX_LIBRARY_TEST_SOURCES} LIBS drapix_static drapix_testing drapix_download
    platform_glcontext platform_ui platform_core)
  add_dependencies(drapix_library_tests drapix)
  # The view on Qt: through Qt's OpenGL on an X display (the binary runs itself again under
  # xvfb-run), through the core's off-screen context without one.
  velmora_test(drapix_qt SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DrapixQtViewTest.cpp LIBS drapix_static
    drapix_testing platform_glcontext platform_qt Qt6::Widgets platform_ui platform_core)
  target_compile_definitions(drapix_library_tests PRIVATE DRAPIX_LIBRARY_FILE="$<TARGET_FILE:drapix>")
endif()
