#include "LuDecomp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<float>;
template <class T>
using Matrix = std::vector<std::vector<T>>;

constexpr int UNTOUCHED = -7;  // fills permutation records to show what was not written

// ---------------------------------------------------------------------------
// Factorisation: result, block, record and parity of LUDCMP (double).

struct FactorCase {
  std::string name;
  Matrix<double> a;
  int order;
  int permSize;
  int result;
  Matrix<double> factors;  // the whole matrix afterwards
  std::vector<int> perm;   // the whole record afterwards
  float parity;
};

const std::vector<FactorCase> factorCases = {
    {"worked example", {{1, 2}, {3, 4}}, -1, 2, 1, {{3, 4}, {1.0 / 3, 2.0 / 3}}, {1, 1}, -1.0f},
    {"order beyond the row count", {{1, 2}, {3, 4}}, 5, 2, 1, {{3, 4}, {1.0 / 3, 2.0 / 3}}, {1, 1}, -1.0f},
    {"order -5 takes the whole matrix", {{1, 2}, {3, 4}}, -5, 2, 1, {{3, 4}, {1.0 / 3, 2.0 / 3}}, {1, 1}, -1.0f},
    {"identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, -1, 3, 1, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2}, 1.0f},
    {"exchange matrix", {{0, 1}, {1, 0}}, -1, 2, 1, {{1, 0}, {0, 1}}, {1, 1}, -1.0f},
    {"equal merits go to the later row", {{1, 0}, {1, 1}}, -1, 2, 1, {{1, 1}, {1, -1}}, {1, 1}, -1.0f},
    {"1x1", {{5}}, -1, 1, 1, {{5}}, {0}, 1.0f},
    {"1x1 zero", {{0}}, -1, 1, 0, {{0}}, {UNTOUCHED}, 1.0f},
    {"empty matrix", {}, -1, 1, 1, {}, {UNTOUCHED}, 1.0f},
    {"order 0", {{1, 2}, {3, 4}}, 0, 2, 1, {{1, 2}, {3, 4}}, {UNTOUCHED, UNTOUCHED}, 1.0f},
    // Rows and columns outside the block stay as they were, also across an interchange.
    {"block inside a larger matrix",
     {{1, 2, 7}, {3, 4, 8}, {5, 6, 9}},
     2,
     3,
     1,
     {{3, 4, 7}, {1.0 / 3, 2.0 / 3, 8}, {5, 6, 9}},
     {1, 1, UNTOUCHED},
     -1.0f},
    // After column 0 row 0 sits in row 2 and keeps its scale 1/100: its merit
    // 0.005 in column 1 loses to row 1's 0.2 (with row 2's old scale 1/2 it would win).
    {"interchanged rows keep their scale",
     {{1, 1, 100}, {0, 1, 5}, {2, 1, 1}},
     -1,
     3,
     1,
     {{2, 1, 1}, {0, 1, 5}, {0.5, 0.5, 97}},
     {2, 1, 2},
     -1.0f},
    {"rows longer than the row count", {{1, 2, 7}, {3, 4, 8}}, -1, 2, 1, {{3, 4, 7}, {1.0 / 3, 2.0 / 3, 8}}, {1, 1},
     -1.0f},
    // Singular matrices.
    {"zero pivot after a tie", {{1, 2}, {2, 4}}, -1, 2, -1, {{2, 4}, {0.5, 0}}, {1, 1}, -1.0f},
    {"zero column takes the last row",
     {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}},
     -1,
     3,
     -1,
     {{1, 1, 1}, {1, 0, 3}, {1, 0, 2}},
     {0, 2, UNTOUCHED},
     -1.0f},
    {"zero row", {{1, 2}, {0, 0}}, -1, 2, 0, {{1, 2}, {0, 0}}, {UNTOUCHED, UNTOUCHED}, 1.0f},
    {"zero first row", {{0, 0}, {1, 2}}, -1, 2, 0, {{0, 0}, {1, 2}}, {UNTOUCHED, UNTOUCHED}, 1.0f},
    // Blocks that do not fit are refused without change.
    {"short row", {{1, 2}, {3}}, -1, 2, 0, {{1, 2}, {3}}, {UNTOUCHED, UNTOUCHED}, 1.0f},
    {"short record", {{1, 2}, {3, 4}}, -1, 1, 0, {{1, 2}, {3, 4}}, {UNTOUCHED}, 1.0f},
};

TEST(LuDecompTest, FactorisesAsTabulated) {
  for (const FactorCase& c : factorCases) {
    SCOPED_TRACE(c.name);
    Matrix<double> a = c.a;
    std::vector<int> perm(static_cast<std::size_t>(c.permSize), UNTOUCHED);
    float parity = 42.0f;
    EXPECT_EQ(LUDCMP(a, perm, parity, c.order), c.result);
    EXPECT_EQ(perm, c.perm);
    EXPECT_EQ(parity, c.parity);
    ASSERT_EQ(a.size(), c.factors.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i].size(), c.factors[i].size()) << "row " << i;
      for (std::size_t j = 0; j < a[i].size(); ++j) EXPECT_NEAR(a[i][j], c.factors[i][j], 1e-15) << i << "," << j;
    }
  }
}

// ---------------------------------------------------------------------------
// Solving: systems with known solutions, in every element type.

template <class T>
struct SolveCase {
  std::string name;
  Matrix<T> a;
  std::vector<T> b;
  std::vector<T> x;
  T determinant;
};

const std::vector<SolveCase<double>> realSolveCases = {
    {"worked example", {{1, 2}, {3, 4}}, {5, 6}, {-4, 4.5}, -2},
    {"3x3", {{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}}, {5, -2, 9}, {1, 1, 2}, -16},
    // The solution is the third column of the inverse (cofactors / determinant).
    {"3x3 with leading zeros", {{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}}, {0, 0, 1}, {-0.375, -0.25, 1}, -16},
    {"cyclic permutation", {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {1, 2, 3}, {2, 3, 1}, 1},
    {"cyclic permutation with leading zeros", {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 5}, {0, 5, 0}, 1},
    {"diagonal", {{2, 0}, {0, -4}}, {1, 1}, {0.5, -0.25}, -8},
};

const Complex I{0, 1};
const std::vector<SolveCase<Complex>> complexSolveCases = {
    {"2x2", {{I, 1.0f}, {1.0f, I}}, {1.0f, Complex(2, 3)}, {Complex(1, 1), Complex(2, -1)}, -2.0f},
    {"3x3 with leading zeros",
     {{1.0f, I, 0.0f}, {0.0f, 1.0f, I}, {I, 0.0f, 1.0f}},
     {0.0f, 0.0f, Complex(-1, 1)},
     {1.0f, I, -1.0f},
     Complex(1, -1)},
    {"imaginary pivots", {{Complex(0, 2), 0.0f}, {0.0f, Complex(0, -3)}}, {2.0f, 3.0f}, {-I, I}, 6.0f},
    {"1x1 imaginary pivot", {{I}}, {1.0f}, {-I}, I},
    {"permutation", {{0.0f, 1.0f}, {1.0f, 0.0f}}, {I, 2.0f}, {2.0f, I}, -1.0f},
};

template <class T, class U>
SolveCase<T> convert(const SolveCase<U>& c) {
  SolveCase<T> out{c.name, {}, {c.b.begin(), c.b.end()}, {c.x.begin(), c.x.end()}, static_cast<T>(c.determinant)};
  for (const auto& row : c.a) out.a.emplace_back(row.begin(), row.end());
  return out;
}

template <class T>
void expectSolves(const SolveCase<T>& c, double tolerance) {
  SCOPED_TRACE(c.name);
  Matrix<T> a = c.a;
  std::vector<int> perm(c.a.size(), UNTOUCHED);
  float parity = 0.0f;
  ASSERT_EQ(LUDCMP(a, perm, parity, -1), 1);

  T determinant = static_cast<T>(parity);
  for (std::size_t i = 0; i < a.size(); ++i) determinant *= a[i][i];
  EXPECT_LE(std::abs(determinant - c.determinant), tolerance);

  std::vector<T> b = c.b;
  LUBKSB(a, perm, b, -1);
  ASSERT_EQ(b.size(), c.x.size());
  for (std::size_t i = 0; i < b.size(); ++i) EXPECT_LE(std::abs(b[i] - c.x[i]), tolerance) << "entry " << i;

  // The factors serve further right-hand sides: 2b gives 2x.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = T(2) * c.b[i];
  LUBKSB(a, perm, b, -1);
  for (std::size_t i = 0; i < b.size(); ++i) EXPECT_LE(std::abs(b[i] - T(2) * c.x[i]), 2 * tolerance) << "entry " << i;
}

TEST(LuDecompTest, SolvesRealSystemsInDouble) {
  for (const auto& c : realSolveCases) expectSolves(c, 1e-14);
}

TEST(LuDecompTest, SolvesRealSystemsInFloat) {
  for (const auto& c : realSolveCases) expectSolves(convert<float>(c), 1e-5);
}

TEST(LuDecompTest, SolvesComplexSystems) {
  for (const auto& c : complexSolveCases) expectSolves(c, 1e-5);
}

// A right-hand side scaled down to 1e-30 gives the solution scaled the same
// way: entries that small still count as non-zero in the forward pass (for
// complex values their squared modulus would underflow in single precision).
template <class T>
void expectSolvesScaled(const SolveCase<T>& c) {
  SCOPED_TRACE(c.name);
  const T tiny = T(1e-30f);
  Matrix<T> a = c.a;
  std::vector<int> perm(c.a.size(), UNTOUCHED);
  float parity = 0.0f;
  ASSERT_EQ(LUDCMP(a, perm, parity, -1), 1);
  std::vector<T> b = c.b;
  for (T& v : b) v *= tiny;
  LUBKSB(a, perm, b, -1);
  for (std::size_t i = 0; i < b.size(); ++i) EXPECT_LE(std::abs(b[i] - tiny * c.x[i]), 1e-35) << "entry " << i;
}

TEST(LuDecompTest, SolvesTinyRightHandSides) {
  for (const auto& c : realSolveCases) expectSolvesScaled(convert<float>(c));
  for (const auto& c : complexSolveCases) expectSolvesScaled(c);
  // Pivoting on the tie puts row 1 first; its entry must be subtracted from row 0's.
  expectSolvesScaled(SolveCase<Complex>{"lower triangle", {{1.0f, 0.0f}, {1.0f, 1.0f}}, {1.0f, 1.0f}, {1.0f, 0.0f},
                                        1.0f});
  expectSolvesScaled(SolveCase<Complex>{"imaginary lower triangle", {{1.0f, 0.0f}, {1.0f, 1.0f}}, {I, I},
                                        {I, 0.0f}, 1.0f});
}

// A magnitude or merit that is not a number is never taken as the largest.
TEST(LuDecompTest, NotANumberIsNeverTheLargest) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  {
    // Row 0's only other element is 0: no magnitude is greater than 0.
    Matrix<double> a = {{nan, 0}, {1, 1}};
    std::vector<int> perm(2, UNTOUCHED);
    float parity = 0.0f;
    EXPECT_EQ(LUDCMP(a, perm, parity, -1), 0);
    EXPECT_EQ(perm, (std::vector<int>{UNTOUCHED, UNTOUCHED}));
    EXPECT_EQ(parity, 1.0f);
    EXPECT_TRUE(std::isnan(a[0][0]));
  }
  {
    // Column 0: row 0's merit is NaN, so row 1 is the pivot although row 0 comes first.
    Matrix<double> a = {{nan, 1}, {1, 1}};
    std::vector<int> perm(2, UNTOUCHED);
    float parity = 0.0f;
    EXPECT_EQ(LUDCMP(a, perm, parity, -1), 1);
    EXPECT_EQ(perm, (std::vector<int>{1, 1}));
    EXPECT_EQ(parity, -1.0f);
    EXPECT_EQ(a[0], (std::vector<double>{1, 1}));
    EXPECT_TRUE(std::isnan(a[1][0]));
  }
}

TEST(LuDecompTest, SolvesNothingForSingularComplexMatrices) {
  Matrix<Complex> a = {{1.0f, 2.0f}, {2.0f, 4.0f}};
  std::vector<int> perm(2, UNTOUCHED);
  float parity = 0.0f;
  EXPECT_EQ(LUDCMP(a, perm, parity, -1), -1);
  EXPECT_EQ(perm, (std::vector<int>{1, 1}));
  EXPECT_EQ(parity, -1.0f);

  Matrix<Complex> zeroRow = {{I, 0.0f}, {0.0f, 0.0f}};
  EXPECT_EQ(LUDCMP(zeroRow, perm, parity, -1), 0);
}

// The complex quotient and reciprocal use the plain single-precision
// formulas: a squared modulus that overflows float is not rescued by scaling.
TEST(LuDecompTest, ComplexQuotientUsesSinglePrecisionFormula) {
  const Complex huge(1e30f, 1e30f);
  Matrix<Complex> a = {{huge}};
  std::vector<int> perm(1);
  float parity = 0.0f;
  ASSERT_EQ(LUDCMP(a, perm, parity, -1), 1);
  std::vector<Complex> b = {huge};
  LUBKSB(a, perm, b, -1);
  EXPECT_TRUE(std::isnan(b[0].real()));  // inf / inf; a scaled division would give 1
}

TEST(LuDecompTest, ComplexReciprocalUsesSinglePrecisionFormula) {
  // Row 0 is the pivot (merit 1 against 0.5); the multiplier q / p with
  // |p|^2 = 2e40 beyond float range comes out as exactly zero.
  Matrix<Complex> a = {{Complex(1e20f, 1e20f), 0.0f}, {1.0f, 2.0f}};
  std::vector<int> perm(2);
  float parity = 0.0f;
  ASSERT_EQ(LUDCMP(a, perm, parity, -1), 1);
  EXPECT_EQ(perm, (std::vector<int>{0, 1}));
  EXPECT_EQ(a[1][0], Complex(0.0f, 0.0f));
}

// ---------------------------------------------------------------------------
// Back-substitution inputs that leave the right-hand side as it was.

struct UnchangedCase {
  std::string name;
  Matrix<double> a;  // factors as LUDCMP would leave them, or a bad shape
  std::vector<int> perm;
  std::vector<double> b;
  int order;
};

const std::vector<UnchangedCase> unchangedCases = {
    {"order -5", {{3, 4}, {1.0 / 3, 2.0 / 3}}, {1, 1}, {5, 6}, -5},
    {"order -2", {{3, 4}, {1.0 / 3, 2.0 / 3}}, {1, 1}, {5, 6}, -2},
    {"order 0", {{3, 4}, {1.0 / 3, 2.0 / 3}}, {1, 1}, {5, 6}, 0},
    {"empty matrix", {}, {}, {5, 6}, -1},
    {"short right-hand side", {{3, 4}, {1.0 / 3, 2.0 / 3}}, {1, 1}, {5}, -1},
    {"short record", {{3, 4}, {1.0 / 3, 2.0 / 3}}, {1}, {5, 6}, -1},
    {"short row", {{3, 4}, {1.0 / 3}}, {1, 1}, {5, 6}, -1},
    {"record entry beyond the block", {{3, 4}, {1.0 / 3, 2.0 / 3}}, {2, 1}, {5, 6}, -1},
    {"negative record entry", {{3, 4}, {1.0 / 3, 2.0 / 3}}, {1, -1}, {5, 6}, -1},
};

TEST(LuDecompTest, BackSubstitutionLeavesRightHandSideUnchanged) {
  for (const UnchangedCase& c : unchangedCases) {
    SCOPED_TRACE(c.name);
    std::vector<double> b = c.b;
    LUBKSB(c.a, c.perm, b, c.order);
    EXPECT_EQ(b, c.b);
  }
}

TEST(LuDecompTest, BackSubstitutionWorksOnTheBlockOnly) {
  // Factors of [[1, 2], [3, 4]] inside a 3x3 matrix, order 2: entry 2 of b stays.
  const Matrix<double> a = {{3, 4, 100}, {1.0 / 3, 2.0 / 3, 100}, {100, 100, 100}};
  std::vector<double> b = {5, 6, 99};
  LUBKSB(a, {1, 1, 2}, b, 2);
  EXPECT_NEAR(b[0], -4, 1e-14);
  EXPECT_NEAR(b[1], 4.5, 1e-14);
  EXPECT_EQ(b[2], 99);
}

TEST(LuDecompTest, ZeroOnTheDiagonalGivesNonFiniteSolution) {
  Matrix<double> a = {{1, 2}, {2, 4}};
  std::vector<int> perm(2);
  float parity = 0.0f;
  ASSERT_EQ(LUDCMP(a, perm, parity, -1), -1);
  std::vector<double> b = {1, 1};
  LUBKSB(a, perm, b, -1);
  EXPECT_FALSE(std::isfinite(b[1]));
}

}  // namespace
