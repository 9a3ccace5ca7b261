// The region of what waits to be painted: rectangles added, taken away and
// moved, tested point by point against what they should cover.
#include "platform/core/region.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using layer::Region;

// One operation on the region; only Offset reads just left and top, as the move across and down,
// so its right and bottom stay zero in the table.
struct Step {
    enum Kind { Add, Subtract, Offset, Clip } kind;
    RECT rect; // Offset: left and top are the move
};

// A named list of steps, applied in order to a fresh region, with the expected cover as rectangles
// that may overlap, since Inside takes their union; the overlapping case therefore just lists both
// rectangles it added.
struct RegionCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<RECT> covers; // the area the region must cover exactly
};

// Half-open test: the right and bottom edges lie outside, so {1, 2, 10, 12} holds x 1 to 9 and y 2
// to 11, and a zero-width rectangle such as {5, 5, 5, 9} holds no point at all.
bool Inside(const std::vector<RECT>& rects, int x, int y) {
    for (const RECT& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

class RegionTable : public testing::TestWithParam<RegionCase> {};

TEST_P(RegionTable, CoversExactlyWhatItShould) {
    Region region;
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
        case Step::Add:
            region.Add(step.rect);
            break;
        case Step::Subtract:
            region.Subtract(step.rect);
            break;
        case Step::Offset:
            region.Offset(step.rect.left, step.rect.top);
            break;
        case Step::Clip:
            region.ClipTo(step.rect);
            break;
        }
    }
    // Every point of a 50 by 50 grid from -5 to 44 is compared, a span that holds every rectangle
    // the table builds.
    for (int y = -5; y < 45; ++y)
        for (int x = -5; x < 45; ++x)
            ASSERT_EQ(region.Contains(POINT{x, y}), Inside(GetParam().covers, x, y))
                << "at " << x << "," << y;
    // The rectangles never overlap: their areas add up to the region's.
    int area = 0;
    // Summing the rectangles' areas counts a pixel twice if two rectangles share it, so matching
    // the covered-point count below catches overlap that Contains alone cannot see.
    for (const RECT& r : region.Rects())
        area += (r.right - r.left) * (r.bottom - r.top);
    int expected = 0;
    for (int y = -5; y < 45; ++y)
        for (int x = -5; x < 45; ++x)
            expected += Inside(GetParam().covers, x, y) ? 1 : 0;
    EXPECT_EQ(area, expected);
    EXPECT_EQ(region.Empty(), expected == 0);
}

// In the moved and clipped case, {0, 30, 10, 40} moved by 5 and -10 becomes {5, 20, 15, 30}, and
// the clip to {0, 0, 12, 40} cuts it to {5, 20, 12, 30}.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionTable,
    testing::Values(
        RegionCase{"nothing", {}, {}},
        RegionCase{"one", {{Step::Add, {1, 2, 10, 12}}}, {{1, 2, 10, 12}}},
        RegionCase{"an empty rectangle adds nothing", {{Step::Add, {5, 5, 5, 9}}}, {}},
        RegionCase{"overlapping",
                   {{Step::Add, {0, 0, 10, 10}}, {Step::Add, {5, 5, 15, 15}}},
                   {{0, 0, 10, 10}, {5, 5, 15, 15}}},
        RegionCase{"a hole",
                   {{Step::Add, {0, 0, 30, 30}}, {Step::Subtract, {10, 10, 20, 20}}},
                   {{0, 0, 30, 10}, {0, 20, 30, 30}, {0, 10, 10, 20}, {20, 10, 30, 20}}},
        RegionCase{"taken away whole",
                   {{Step::Add, {3, 3, 8, 8}}, {Step::Subtract, {0, 0, 40, 40}}},
                   {}},
        RegionCase{"a whole repaint swallows the pieces",
                   {{Step::Add, {1, 1, 3, 3}}, {Step::Add, {5, 5, 7, 9}}, {Step::Add, {0, 0, 20, 20}}},
                   {{0, 0, 20, 20}}},
        RegionCase{"moved and clipped",
                   {{Step::Add, {0, 30, 10, 40}},
                    {Step::Offset, {5, -10, 0, 0}},
                    {Step::Clip, {0, 0, 12, 40}}},
                   {{5, 20, 12, 30}}}),
    [](const testing::TestParamInfo<RegionCase>& info) {
        // Test names may hold only letters, digits and underscores, so each space or other
        // character of the case name becomes an underscore.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
