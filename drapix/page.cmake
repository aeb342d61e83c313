# The drape control's simulation parameter page, on the templates of drapix_res.
add_library(drapix_page STATIC ${CMAKE_CURRENT_LIST_DIR}/control/ParamPage.cpp)
target_include_directories(drapix_page PUBLIC ${VELMORA_ROOT})
target_link_libraries(drapix_page PUBLIC datrix platform_ui platform_core drapix_res)
set_target_properties(drapix_page PROPERTIES POSITION_INDEPENDENT_CODE ON)

if(VELMORA_BUILD_TESTS)
  velmora_test(drapix_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ParamPageTest.cpp
    LIBS drapix_page drapix_res datrix platform platform_qt Qt6::Widgets)
endif()
