# GCC 12 (Debian 12's compiler) folds a pair of double-to-float-to-double round trips that
# its straight-line vectoriser (on at -O2) packs into one vector into nothing at all: the
# values stay unrounded. A design save places notches by lengths rounded as a file keeps
# them, and got the unrounded ones. Where the compiler does so, that vectoriser is off.
include(CheckCXXSourceRuns)
set(CMAKE_REQUIRED_FLAGS "-O2")
check_cxx_source_runs([=[
    __attribute__((noinline)) void Round(double* v)
    {
        v[0] = static_cast<double>(static_cast<float>(v[0]));
        v[1] = static_cast<double>(static_cast<float>(v[1]));
    }
    int main()
    {
        volatile double a = 0.1;
        volatile float f = static_cast<float>(a);
        double v[2] = {a, a};
        Round(v);
        const double want = f;
        return v[0] == want && v[1] == want ? 0 : 1;
    }
]=] VELMORA_FLOAT_ROUND_TRIPS_KEPT)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT VELMORA_FLOAT_ROUND_TRIPS_KEPT)
  add_compile_options(-fno-tree-slp-vectorize)
endif()
