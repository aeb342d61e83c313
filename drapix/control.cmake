# The drape control's own tests: the simulation thread (also built under
# ThreadSanitizer as drapix_thread_tsan_tests when VELMORA_DRAPIX_TSAN is on).
if(VELMORA_BUILD_TESTS)
  set(DRAPIX_CONTROL_TEST_SOURCES tests/DrapeThreadTest.cpp)
  list(TRANSFORM DRAPIX_CONTROL_TEST_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  velmora_test(drapix_control SOURCES ${DRAPIX_CONTROL_TEST_SOURCES} LIBS drapix_testing drapix_model platform_core)
endif()
