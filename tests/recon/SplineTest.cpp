#include "Spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double NATURAL = 1e30;
constexpr double UNWRITTEN = -123.0;  // fills y2 to show what SPLINE did not write

double splint(const std::vector<double>& xa, const std::vector<double>& ya, const std::vector<double>& y2a,
              double x) {
  double y = 0.0;
  SPLINT(xa, ya, y2a, x, y);
  return y;
}

std::vector<double> spline(const std::vector<double>& x, const std::vector<double>& y, double yp1, double ypn) {
  std::vector<double> y2(x.size(), UNWRITTEN);
  SPLINE(x, y, yp1, ypn, y2);
  return y2;
}

// f(x) = x^3 - 2x^2 + 3x - 1 on unequal steps, clamped with its own end slopes.
double cubic(double x) { return ((x - 2) * x + 3) * x - 1; }
double cubicSlope(double x) { return (3 * x - 4) * x + 3; }
double cubicCurvature(double x) { return 6 * x - 4; }

TEST(SplineTest, ClampedSplineReproducesACubic) {
  const std::vector<double> x = {-1, 0, 0.5, 1.5, 2, 3};
  std::vector<double> y;
  for (double v : x) y.push_back(cubic(v));
  const std::vector<double> y2 = spline(x, y, cubicSlope(x.front()), cubicSlope(x.back()));
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y2[i], cubicCurvature(x[i]), 1e-12) << "node " << i;
  // Inside, at the nodes and beyond both ends.
  for (double t = -2.0; t <= 4.0; t += 0.125) EXPECT_NEAR(splint(x, y, y2, t), cubic(t), 1e-11) << "x = " << t;
}

// Natural splines whose second derivatives were worked out by hand from
// h[i-1] M[i-1] + 2 (h[i-1] + h[i]) M[i] + h[i] M[i+1] = 6 (slope[i] - slope[i-1]), M at both ends 0.
struct NaturalCase {
  std::string name;
  std::vector<double> x, y;
  std::vector<double> y2;
  std::vector<std::pair<double, double>> values;  // (x, spline value)
};

const std::vector<NaturalCase> naturalCases = {
    {"equal steps", {0, 1, 2, 3}, {0, 1, 0, 1}, {0, -4, 4, 0}, {{0.5, 0.75}, {1.5, 0.5}, {2.5, 0.25}}},
    {"unequal steps", {0, 1, 3}, {0, 2, 0}, {0, -3, 0}, {{0.5, 1.1875}, {2, 1.75}}},
    {"straight line", {0, 1, 2, 4}, {1, 3, 5, 9}, {0, 0, 0, 0}, {{3, 7}, {-1, -1}, {5, 11}}},
    {"two points interpolate linearly", {1, 3}, {2, 6}, {0, 0}, {{2, 4}, {0, 0}, {5, 10}}},
};

TEST(SplineTest, NaturalSplinesMatchHandComputedValues) {
  for (const NaturalCase& c : naturalCases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> y2 = spline(c.x, c.y, NATURAL, NATURAL);
    ASSERT_EQ(y2.size(), c.y2.size());
    EXPECT_EQ(y2.front(), 0.0);
    EXPECT_EQ(y2.back(), 0.0);
    for (std::size_t i = 0; i < y2.size(); ++i) EXPECT_NEAR(y2[i], c.y2[i], 1e-14) << "node " << i;
    for (std::size_t k = 0; k < c.x.size(); ++k) EXPECT_EQ(splint(c.x, c.y, y2, c.x[k]), c.y[k]) << "node " << k;
    for (const auto& [t, value] : c.values) EXPECT_NEAR(splint(c.x, c.y, y2, t), value, 1e-14) << "x = " << t;
  }
}

// An end is natural only for a slope strictly greater than 9.9e29.
TEST(SplineTest, NaturalEndThreshold) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double slope;
    bool natural;
  } cases[] = {
      {1e30, true},
      {std::nextafter(9.9e29, 1e30), true},
      {std::numeric_limits<double>::infinity(), true},
      {9.9e29, false},
      {0.0, false},
      {-1e30, false},
      {nan, false},
  };
  const std::vector<double> x = {0, 1, 2};
  const std::vector<double> y = {0, 1, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slope);
    const std::vector<double> lower = spline(x, y, c.slope, NATURAL);
    const std::vector<double> upper = spline(x, y, NATURAL, c.slope);
    EXPECT_EQ(lower.front() == 0.0, c.natural);
    EXPECT_EQ(upper.back() == 0.0, c.natural);
    EXPECT_EQ(std::isnan(lower.front()), std::isnan(c.slope));
    EXPECT_EQ(std::isnan(upper.back()), std::isnan(c.slope));
  }
}

TEST(SplineTest, WritesOnlyTheFirstNEntries) {
  const std::vector<double> x = {0, 1, 2};
  std::vector<double> y2(5, UNWRITTEN);
  SPLINE(x, {0, 1, 0, 7, 7}, NATURAL, NATURAL, y2);
  EXPECT_EQ(y2, (std::vector<double>{0, -3, 0, UNWRITTEN, UNWRITTEN}));
}

TEST(SplineTest, RefusesWhatItCannotFit) {
  const struct {
    std::string name;
    std::vector<double> x, y;
    std::size_t y2Size;
  } cases[] = {
      {"no point", {}, {}, 2},
      {"one point", {1}, {2}, 2},
      {"short ordinates", {0, 1, 2}, {0, 1}, 3},
      {"short second derivatives", {0, 1, 2}, {0, 1, 0}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> y2(c.y2Size, UNWRITTEN);
    SPLINE(c.x, c.y, 0.0, 0.0, y2);
    EXPECT_EQ(y2, std::vector<double>(c.y2Size, UNWRITTEN));
  }
}

TEST(SplineDeathTest, BadTableEndsTheProcess) {
  const struct {
    std::string name;
    std::vector<double> xa, ya, y2a;
    double x;
  } cases[] = {
      {"equal abscissae bracketing x", {0, 1, 1}, {0, 1, 2}, {0, 0, 0}, 2.0},
      {"two equal abscissae", {1, 1}, {0, 1}, {0, 0}, 1.0},
      {"one point", {1}, {2}, {0}, 1.0},
      {"no point", {}, {}, {}, 0.0},
      {"short ordinates", {0, 1, 2}, {0, 1}, {0, 0, 0}, 0.5},
      {"short second derivatives", {0, 1, 2}, {0, 1, 2}, {0, 0}, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double y = 0.0;
    EXPECT_EXIT(SPLINT(c.xa, c.ya, c.y2a, c.x, y), ::testing::ExitedWithCode(1),
                "^Bad XA input to routine SPLINT\n$");
  }
}

}  // namespace
