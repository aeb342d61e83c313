# The default body and scene from the maker's download server (HTTP, cabinets), kept in
# the drape folder; no window and no GL context.
add_library(drapix_download STATIC ${CMAKE_CURRENT_LIST_DIR}/view/Download.cpp)
target_include_directories(drapix_download PUBLIC ${VELMORA_ROOT})
target_link_libraries(drapix_download PUBLIC drapix_model platform_core platform_cab platform_cab_names)
set_target_properties(drapix_download PROPERTIES POSITION_INDEPENDENT_CODE ON)

if(VELMORA_BUILD_TESTS)
  velmora_test(drapix_download SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DownloadTest.cpp
    LIBS drapix_download drapix_testing drapix_model platform_cab platform_ui platform_core)
endif()
