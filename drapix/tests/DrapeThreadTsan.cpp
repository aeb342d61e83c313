// The simulation thread's tests again, built under ThreadSanitizer (the unity build of
// the ordinary tests takes DrapeThreadTest.cpp itself out of other targets' sources).
#include "drapix/tests/DrapeThreadTest.cpp"
