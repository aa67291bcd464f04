// The closed forms of the rescaling corrections: gradient-warp displacement,
// its derivative matrix and determinant, and the Maxwell terms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "RescaleFixture.h"

namespace {

using A = ReconSupportTestAccess;
using Coefs = std::array<double, 15>;
using V3 = std::array<double, 3>;

// The displacement's closed form, written with powers.
V3 shiftFormula(const Coefs& c, double x, double y, double z) {
  const double r2 = x * x + y * y;
  return {
      x * c[0] + x * c[2] * (4 * z * z - r2) + x * c[4] * (8 * std::pow(z, 4) - 12 * z * z * r2 + r2 * r2),
      y * c[5] + y * c[7] * (4 * z * z - r2) + y * c[9] * (8 * std::pow(z, 4) - 12 * z * z * r2 + r2 * r2),
      z * c[10] + z * c[12] * (2 * z * z - 3 * r2) + z * c[14] * (8 * std::pow(z, 4) - 40 * z * z * r2 + 15 * r2 * r2)};
}

// Determinant by the rule of Sarrus.
double sarrus(const ReconSupport::Matrix3& g) {
  return g[0][0] * g[1][1] * g[2][2] + g[0][1] * g[1][2] * g[2][0] + g[0][2] * g[1][0] * g[2][1] -
         g[0][2] * g[1][1] * g[2][0] - g[0][0] * g[1][2] * g[2][1] - g[0][1] * g[1][0] * g[2][2];
}

struct Point {
  double x, y, z;
};
const std::vector<Point> kPoints = {{0, 0, 0},     {1, 0, 0},          {0, 0, 2},    {3.5, -2.25, 1.5},
                                    {-12, 11, -4}, {10.5, 10.5, 10.5}, {-20, 3, 18}, {7, -15, -9.75}};

struct ShiftCase {
  const char* name;
  Coefs coefs;
};

class PolynomialsShift : public testing::TestWithParam<ShiftCase> {};

TEST_P(PolynomialsShift, DisplacementMatchesTheClosedForm) {
  ReconSupport rs;
  A::state(rs).gwCoefs_ = GetParam().coefs;
  std::vector<double> D(3, 99.0);
  for (const Point& p : kPoints) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z));
    rs.gradwarpShift(D, p.x, p.y, p.z);
    const V3 want = shiftFormula(GetParam().coefs, p.x, p.y, p.z);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(D[i], want[i], 1e-12 * (1 + std::fabs(want[i])));
  }
}

TEST_P(PolynomialsShift, JacobianMatchesCentralDifferencesOfTheDisplacement) {
  ReconSupport rs;
  A::state(rs).gwCoefs_ = GetParam().coefs;
  ReconSupport::Matrix3 G(3, std::vector<double>(3, 0.0));
  double det = -1.0;
  std::vector<double> plus(3), minus(3);
  const double h = 1e-4;
  for (const Point& p : kPoints) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z));
    EXPECT_EQ(rs.gradwarpJacobian(G, det, p.x, p.y, p.z), &det);
    const V3 at = {p.x, p.y, p.z};
    for (std::size_t l = 0; l < 3; ++l) {
      V3 a = at, b = at;
      a[l] += h;
      b[l] -= h;
      rs.gradwarpShift(plus, a[0], a[1], a[2]);
      rs.gradwarpShift(minus, b[0], b[1], b[2]);
      for (std::size_t k = 0; k < 3; ++k) {
        // Warped coordinate k = coordinate k + displacement k.
        const double diff = ((a[k] + plus[k]) - (b[k] + minus[k])) / (2 * h);
        EXPECT_NEAR(G[l][k], diff, 1e-6) << "G[" << l << "][" << k << "]";
      }
    }
    EXPECT_NEAR(det, std::fabs(sarrus(G)), 1e-12 * (1 + det));
  }
}

TEST_P(PolynomialsShift, EvenCoefficientsAreNotRead) {
  ReconSupport rs, other;
  Coefs c = GetParam().coefs;
  A::state(rs).gwCoefs_ = c;
  for (std::size_t i : {1u, 3u, 6u, 8u, 11u, 13u}) c[i] = 1234.5;
  A::state(other).gwCoefs_ = c;
  std::vector<double> d1(3), d2(3);
  ReconSupport::Matrix3 g1(3, std::vector<double>(3)), g2 = g1;
  double det1 = 0, det2 = 0;
  for (const Point& p : kPoints) {
    rs.gradwarpShift(d1, p.x, p.y, p.z);
    other.gradwarpShift(d2, p.x, p.y, p.z);
    EXPECT_EQ(d1, d2);
    rs.gradwarpJacobian(g1, det1, p.x, p.y, p.z);
    other.gradwarpJacobian(g2, det2, p.x, p.y, p.z);
    EXPECT_EQ(g1, g2);
    EXPECT_EQ(det1, det2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Coefficients, PolynomialsShift,
    testing::Values(ShiftCase{"Zero", {}}, ShiftCase{"Fixture", rescalefix::kCoefs},
                    ShiftCase{"FirstOrderOnly", {0.01, 0, 0, 0, 0, -0.02, 0, 0, 0, 0, 0.03, 0, 0, 0, 0}},
                    ShiftCase{"ThirdOrderOnly", {0, 0, 1e-3, 0, 0, 0, 0, -2e-3, 0, 0, 0, 0, 5e-4, 0, 0}},
                    ShiftCase{"FifthOrderOnly", {0, 0, 0, 0, 1e-6, 0, 0, 0, 0, -2e-6, 0, 0, 0, 0, 3e-6}}),
    [](const testing::TestParamInfo<ShiftCase>& i) { return std::string(i.param.name); });

// Known cases of the closed forms.
struct ExactCase {
  const char* name;
  Coefs coefs;
  Point at;
  V3 shift;
  ReconSupport::Matrix3 G;
  double det;
};

TEST(PolynomialsExact, CasesOfTheClosedForms) {
  Coefs allSet = rescalefix::kCoefs;
  const ReconSupport::Matrix3 identity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Coefs x3{};
  x3[2] = 1.0;
  Coefs x1{};
  x1[0] = -3.0;
  const std::vector<ExactCase> cases = {
      {"all zero", {}, {4, -5, 6}, {0, 0, 0}, identity, 1.0},
      {"all zero at the origin", {}, {0, 0, 0}, {0, 0, 0}, identity, 1.0},
      {"only X1 = -3", x1, {2, 7, -1}, {-6, 0, 0}, {{-2, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 2.0},
      {"X3 = 1 at (1, 0, 0)", x3, {1, 0, 0}, {-1, 0, 0}, {{-2, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 2.0},
      {"origin with every coefficient",
       allSet,
       {0, 0, 0},
       {0, 0, 0},
       {{1 + allSet[0], 0, 0}, {0, 1 + allSet[5], 0}, {0, 0, 1 + allSet[10]}},
       (1 + allSet[0]) * (1 + allSet[5]) * (1 + allSet[10])},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReconSupport rs;
    A::state(rs).gwCoefs_ = c.coefs;
    std::vector<double> D(3);
    rs.gradwarpShift(D, c.at.x, c.at.y, c.at.z);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(D[i], c.shift[i]);
    ReconSupport::Matrix3 G(3, std::vector<double>(3, 7.0));
    double det = 0;
    rs.gradwarpJacobian(G, det, c.at.x, c.at.y, c.at.z);
    for (std::size_t l = 0; l < 3; ++l)
      for (std::size_t k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(G[l][k], c.G[l][k]) << l << k;
    EXPECT_DOUBLE_EQ(det, c.det);
  }
}

TEST(PolynomialsExact, ShortOutputsAreGrownNotOverrun) {
  ReconSupport rs;
  A::state(rs).gwCoefs_ = rescalefix::kCoefs;
  std::vector<double> D;
  rs.gradwarpShift(D, 1, 2, 3);
  ASSERT_EQ(D.size(), 3u);
  const V3 want = shiftFormula(rescalefix::kCoefs, 1, 2, 3);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(D[i], want[i], 1e-15);
  ReconSupport::Matrix3 G;
  double det = 0;
  rs.gradwarpJacobian(G, det, 1, 2, 3);
  ASSERT_EQ(G.size(), 3u);
  for (const std::vector<double>& row : G) EXPECT_EQ(row.size(), 3u);
}

// ---- Maxwell terms ------------------------------------------------------------------------

// Sets the Maxwell members as the set-up would from the coefficient rows.
void maxwellState(ReconSupport& rs, int dirs, const std::vector<std::vector<double>>& c, double mix = 0.0,
                  double split = 0.5) {
  ReconSupportState& s = A::state(rs);
  s.maxwellMix_ = mix;
  s.maxwellSplit_ = split;
  s.rsNumFlowDirs_ = dirs;
  s.maxwellMatrices_.clear();
  for (int i = 0; i < dirs; ++i) {
    const std::vector<double>& k = c[static_cast<std::size_t>(i)];
    s.maxwellMatrices_.push_back({{k[0] * 0.5, k[6], -k[2]}, {k[6], k[0] * 0.5, -k[3]}, {-k[2], -k[3], k[1] * 4.0}});
  }
}

TEST(PolynomialsMaxwell, ReducesToTheFourTermsWithTheSetUpsValues) {
  ReconSupport rs;
  const std::vector<std::vector<double>> c = rescalefix::maxwellCoefs();
  maxwellState(rs, 3, c);
  std::vector<double> out(3), q(3), r(3);
  for (const Point& p : kPoints) {
    rs.maxwellTerms(out, q, r, p.x, p.y, p.z);
    EXPECT_EQ(q, (std::vector<double>{p.z, 0.0, -p.x * 0.5}));
    EXPECT_EQ(r, (std::vector<double>{0.0, p.z, p.y * -0.5}));
    for (std::size_t i = 0; i < 3; ++i) {
      const std::vector<double>& k = c[i];
      const double want = k[0] * p.z * p.z + k[1] * (p.x * p.x + p.y * p.y) + k[2] * p.x * p.z + k[3] * p.y * p.z;
      EXPECT_NEAR(out[i], want, 1e-15 * (1 + std::fabs(want) * 1e3)) << i;
    }
  }
}

TEST(PolynomialsMaxwell, QuadraticFormsWithOtherMixAndSplit) {
  ReconSupport rs;
  const std::vector<std::vector<double>> c = rescalefix::maxwellCoefs();
  maxwellState(rs, 3, c, 0.25, 0.75);
  std::vector<double> out(3), q(3), r(3);
  const Point p{2, -3, 5};
  rs.maxwellTerms(out, q, r, p.x, p.y, p.z);
  const std::vector<double> wq{5, 0, -3 * 0.25 - 2 * 0.75}, wr{0, 5, 2 * 0.25 + -3 * -0.25};
  EXPECT_EQ(q, wq);
  EXPECT_EQ(r, wr);
  for (std::size_t i = 0; i < 3; ++i) {
    const ReconSupport::Matrix3& M = A::state(rs).maxwellMatrices_[i];
    double want = 0;
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t k = 0; k < 3; ++k) want += wq[j] * M[j][k] * wq[k] + wr[j] * M[j][k] * wr[k];
    EXPECT_NEAR(out[i], want, 1e-15);
  }
}

TEST(PolynomialsMaxwell, OneSetFillsAllThreeAndNoSetWritesNothing) {
  ReconSupport rs;
  maxwellState(rs, 1, rescalefix::maxwellCoefs());
  std::vector<double> out(3, -7.0), q(3), r(3);
  rs.maxwellTerms(out, q, r, 1.5, -2, 3);
  EXPECT_NE(out[0], 0.0);
  EXPECT_EQ(out[1], out[0]);
  EXPECT_EQ(out[2], out[0]);

  ReconSupport fresh;  // no set-up since the reset: no direction
  std::vector<double> untouched(3, -7.0);
  fresh.maxwellTerms(untouched, q, r, 1.5, -2, 3);
  EXPECT_EQ(untouched, (std::vector<double>(3, -7.0)));
}

TEST(PolynomialsMaxwell, OnlyC0AtZEqualsTwo) {
  ReconSupport rs;
  maxwellState(rs, 3, {{1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}});
  std::vector<double> out(3), q(3), r(3);
  rs.maxwellTerms(out, q, r, 0, 0, 2);
  EXPECT_EQ(out, (std::vector<double>{4.0, 0.0, 0.0}));
}

TEST(PolynomialsMaxwell, MoreDirectionsThanMatricesReadsNoMissingMatrix) {
  ReconSupport rs;
  maxwellState(rs, 1, rescalefix::maxwellCoefs());
  A::state(rs).rsNumFlowDirs_ = 3;  // one matrix only
  std::vector<double> out(3, -7.0), q(3), r(3);
  rs.maxwellTerms(out, q, r, 1, 2, 3);
  EXPECT_NE(out[0], -7.0);
  EXPECT_EQ(out[1], -7.0);
  EXPECT_EQ(out[2], -7.0);
}

}  // namespace
