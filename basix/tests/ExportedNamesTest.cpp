/*
 * Checks which names the built library makes visible to programs that link against it. The symbol
 * table is read once through the nm tool as one block of text, and both lists of names are then
 * searched for in it. Names in the first list have to be present and names in the second absent. A
 * new entry therefore has to be spelled exactly as nm prints it, including spaces and parameter
 * types.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The demangled dynamic symbols libBasix.so defines, one a line.
std::string DefinedSymbols()
{
    // Without --defined-only, a name the library merely imports would count as exported. The path
    // is quoted because it may contain spaces, and error output is dropped, so a missing nm shows
    // up simply as empty text.
    const std::string command =
        std::string("nm -D --defined-only -C '") + BASIX_LIBRARY_FILE + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got;
        // A read may return less than a full buffer, so just the bytes received are appended; zero
        // ends the loop at end of output or on an error.
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        pclose(pipe);
    }
    return out;
}

TEST(ExportedNames, CallersSeeTheClassesNotTheHelpers)
{
    const std::string symbols = DefinedSymbols();
    // Empty output has to be dealt with first, since every hidden name would pass against it. On a
    // build server, where CI is set, that is a failure; elsewhere the test is skipped.
    if (symbols.empty()) {
        if (std::getenv("CI"))
            FAIL() << "nm gave nothing for " << BASIX_LIBRARY_FILE;
        GTEST_SKIP() << "nm is not installed (Debian package binutils)";
    }
    // Entries are matched as substrings. One that ends at the opening bracket accepts any
    // parameters, while a full signature also fails when a parameter type changes.
    const std::vector<std::string> exported = {
        "CBasePointPosition::Absulute2Relative()",
        "CBasePointPosition::Equel(int, int)",
        "CBaseImpList::copy_all_impliments(CBaseImpList*)",
        "CBaseList::insert_list_befor(CBaseList*)",
        "CBasePtrArray::InsertAt(int, CBasePtrArray*)",
        "CBasePointsArray::RemoveAllDel()",
        "CBaseGradesArray::operator double() const",
        "CBaseNotchesArray::move_array(CBaseNotchesArray*)",
        "CBasePoint::set_one_point(int, double, double)",
        "CBaseMatper::get_drill_point(",
        "CBaseAxe::get_axe_end(CBasePoint*, CBaseCont*)",
        "CBaseCont::get_next_point(CBasePoint*) const",
        "CBaseBandMatrix::Solve(double*)",
        "CBaseSpline::find_point_by_distance(",
        "CBaseSplineImage::CBaseSplineImage(int, int, double*, double*, int, int*)",
        "init_notch_tg(",
        "CBaseChain::chains_intersection_list(CBaseChain*, int)",
        "CBaseChain::rlist_intersection_list(",
        "CBaseChain::build_all_chain_line_intersections(double, double, double, double)",
        "CBaseChain::get_chain_min_max(",
        "CBaseSplineRect::intersection_list(",
        "CBaseSplineImage::form_rect_list(",
        "CBaseChainLinks::insert_by_first_order(CBaseChainLinks*)",
        "CBaseChainLinks::remove_duplicate()",
        "CBaseMinmaxRect::Add_x(double)",
        "CBaseMinmaxRectList::delete_list()",
        "CBaseAxe::create_rect_list(",
        "CBaseCont::find_minmaxSizeSet(",
        "add_point_to_segment(CBaseCont*, CBasePoint*, double, double, int, int, int, int, int)",
        "BaseSeam(CBaseCont&, CBaseCont&, int, int)",
        "pro_point_imp(CBaseCont&, CBaseCont&)",
        "BaseFullSeam(CBaseCont&, CBaseCont&, int, int, int, int, CBaseCont*)",
        "seam_set_notches(CBaseCont&, CBaseCont&, int)",
    };
    for (const std::string& name : exported)
        EXPECT_NE(symbols.find(name), std::string::npos) << name << " is not exported";
    // The leading space matches the gap nm leaves before a name, so a class member with the same
    // name, which has :: in front, does not count. The bracket ends the name, which keeps "
    // add_notch_to_seg(" apart from " add_notch_to_segment(".
    const std::vector<std::string> hidden = {
        " cmp_tol(",
        " segments_cross(",
        " nearest_on_segment(",
        " transform_grades(",
        " lines_intersection(",
        " spline_fit(",
        " hermite_at(",
        " spline_tangents(",
        " search_pieces_unbounded(",
        " del_point_from_segment(",
        " regrade_seam_points(",
        " grade_between_points(",
        " take_grading_from(",
        " copy_point_grading(",
        " init_all_notches_con(",
        " add_notch_to_segment(",
        " add_notch_to_seg(",
        " init_notch(",
        " find_point_by_pos(",
        " seam_notch_angle(",
    };
    for (const std::string& name : hidden)
        EXPECT_EQ(symbols.find(name), std::string::npos) << name << " is exported";
}

}  // namespace
