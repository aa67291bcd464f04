// Box means of the normalised solid spherical harmonics.
//
// The reference values are computed here without the library's polynomial
// expansion: the harmonics are written out in closed form, the box mean is
// taken with 3-point Gauss-Legendre rules (exact for degree <= 5 in each
// variable), and the normalisation is obtained by integrating the square of
// each harmonic over the ball of radius 24 with an exact product rule.

#include "GEheader.h"

#include <gtest/gtest.h>

#include "GaussLegendre.h"

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Fn = double (*)(double, double, double);

struct Harmonic {
  int n;
  int m;
  Fn cosine;
  Fn sine;  // nullptr for order 0
};

// Cosine and sine polynomials, q = x^2 + y^2.
#define Q (x * x + y * y)
const std::vector<Harmonic> kHarmonics = {
    {0, 0, [](double, double, double) { return 1.0; }, nullptr},
    {1, 0, [](double, double, double z) { return z; }, nullptr},
    {1, 1, [](double x, double, double) { return x; }, [](double, double y, double) { return y; }},
    {2, 0, [](double x, double y, double z) { return z * z - Q / 2; }, nullptr},
    {2, 1, [](double x, double, double z) { return 3 * x * z; },
     [](double, double y, double z) { return 3 * y * z; }},
    {2, 2, [](double x, double y, double) { return 3 * (x * x - y * y); },
     [](double x, double y, double) { return 6 * x * y; }},
    {3, 0, [](double x, double y, double z) { return z * z * z - 1.5 * z * Q; }, nullptr},
    {3, 1, [](double x, double y, double z) { return 1.5 * x * (4 * z * z - Q); },
     [](double x, double y, double z) { return 1.5 * y * (4 * z * z - Q); }},
    {3, 2, [](double x, double y, double z) { return 15 * z * (x * x - y * y); },
     [](double x, double y, double z) { return 30 * x * y * z; }},
    {3, 3, [](double x, double y, double) { return 15 * x * (x * x - 3 * y * y); },
     [](double x, double y, double) { return 15 * y * (3 * x * x - y * y); }},
    {4, 0,
     [](double x, double y, double z) { return std::pow(z, 4) - 3 * z * z * Q + 0.375 * Q * Q; },
     nullptr},
    {4, 1, [](double x, double y, double z) { return 2.5 * x * z * (4 * z * z - 3 * Q); },
     [](double x, double y, double z) { return 2.5 * y * z * (4 * z * z - 3 * Q); }},
    {4, 2, [](double x, double y, double z) { return 7.5 * (x * x - y * y) * (6 * z * z - Q); },
     [](double x, double y, double z) { return 15 * x * y * (6 * z * z - Q); }},
    {4, 3, [](double x, double y, double z) { return 105 * x * z * (x * x - 3 * y * y); },
     [](double x, double y, double z) { return 105 * y * z * (3 * x * x - y * y); }},
    {4, 4,
     [](double x, double y, double) {
       return 105 * (std::pow(x, 4) - 6 * x * x * y * y + std::pow(y, 4));
     },
     [](double x, double y, double) { return 420 * x * y * (x * x - y * y); }},
    {5, 0,
     [](double x, double y, double z) {
       return std::pow(z, 5) - 5 * std::pow(z, 3) * Q + 1.875 * z * Q * Q;
     },
     nullptr},
    {5, 1,
     [](double x, double y, double z) {
       return 1.875 * x * (8 * std::pow(z, 4) - 12 * z * z * Q + Q * Q);
     },
     [](double x, double y, double z) {
       return 1.875 * y * (8 * std::pow(z, 4) - 12 * z * z * Q + Q * Q);
     }},
    {5, 2, [](double x, double y, double z) { return 52.5 * z * (x * x - y * y) * (2 * z * z - Q); },
     [](double x, double y, double z) { return 105 * x * y * z * (2 * z * z - Q); }},
    {5, 3,
     [](double x, double y, double z) { return 52.5 * x * (x * x - 3 * y * y) * (8 * z * z - Q); },
     [](double x, double y, double z) { return 52.5 * y * (3 * x * x - y * y) * (8 * z * z - Q); }},
    {5, 4,
     [](double x, double y, double z) {
       return 945 * z * (std::pow(x, 4) - 6 * x * x * y * y + std::pow(y, 4));
     },
     [](double x, double y, double z) { return 3780 * x * y * z * (x * x - y * y); }},
    {5, 5,
     [](double x, double y, double) {
       return 945 * x * (std::pow(x, 4) - 10 * x * x * y * y + 5 * std::pow(y, 4));
     },
     [](double x, double y, double) {
       return 945 * y * (5 * std::pow(x, 4) - 10 * x * x * y * y + std::pow(y, 4));
     }},
};
#undef Q

// Every harmonic that exists: 21 cosine and 15 sine.
struct Selected {
  char type;
  int n;
  int m;
  Fn poly;
};

std::vector<Selected> allHarmonics() {
  std::vector<Selected> out;
  for (const Harmonic& h : kHarmonics) {
    out.push_back({'c', h.n, h.m, h.cosine});
    if (h.sine != nullptr) out.push_back({'s', h.n, h.m, h.sine});
  }
  return out;
}

std::string label(const Selected& h) {
  return std::string(1, h.type) + "(" + std::to_string(h.n) + "," + std::to_string(h.m) + ")";
}

// R(n, m) at one point by the defining recurrence.
std::complex<double> recurrence(int n, int m, double x, double y, double z) {
  double dfact = 1.0;
  for (int k = 2 * m - 1; k > 1; k -= 2) dfact *= k;
  const std::complex<double> rmm = dfact * std::pow(std::complex<double>(x, y), m);
  if (n == m) return rmm;
  const double r2 = x * x + y * y + z * z;
  std::complex<double> prev2 = 0.0;  // R(m - 1, m)
  std::complex<double> prev = rmm;
  for (int k = m + 1; k <= n; ++k) {
    const std::complex<double> cur =
        ((2.0 * k - 1.0) * z * prev - (k + m - 1.0) * r2 * prev2) / double(k - m);
    prev2 = prev;
    prev = cur;
  }
  return prev;
}

// Integral of poly^2 over the ball of radius 24, exact for these degrees:
// Gauss-Legendre in r and cos(theta), equispaced points in the azimuth.
double ballIntegralOfSquare(Fn poly) {
  const double radius = 24.0;
  const Rule radial = gaussLegendre(10);
  const Rule polar = gaussLegendre(10);
  const int azimuths = 24;
  double sum = 0.0;
  for (size_t i = 0; i < radial.x.size(); ++i) {
    const double r = radius * (radial.x[i] + 1.0) / 2.0;
    const double wr = radial.w[i] * radius / 2.0 * r * r;
    for (size_t j = 0; j < polar.x.size(); ++j) {
      const double t = polar.x[j];
      const double st = std::sqrt(1.0 - t * t);
      for (int k = 0; k < azimuths; ++k) {
        const double phi = 2.0 * std::numbers::pi * k / azimuths;
        const double v = poly(r * st * std::cos(phi), r * st * std::sin(phi), r * t);
        sum += wr * polar.w[j] * (2.0 * std::numbers::pi / azimuths) * v * v;
      }
    }
  }
  return sum;
}

// Normalisation constant that makes the square integrate to 1 over the ball.
double ballNormalisation(Fn poly) {
  static std::map<Fn, double> cache;
  auto it = cache.find(poly);
  if (it == cache.end()) it = cache.emplace(poly, 1.0 / std::sqrt(ballIntegralOfSquare(poly))).first;
  return it->second;
}

struct Box {
  std::vector<float> centre;
  std::vector<float> size;
};

// Mean of poly over the box (3-point Gauss-Legendre per axis), and the mean
// of |poly| over the same nodes as a scale for rounding errors.
std::pair<double, double> boxMean(Fn poly, const Box& box) {
  static const double g = std::sqrt(0.6);
  static const std::array<double, 3> node = {-g, 0.0, g};
  static const std::array<double, 3> weight = {5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};
  double mean = 0.0;
  double meanAbs = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) {
        const double v = poly(box.centre[0] + box.size[0] / 2.0 * node[i],
                              box.centre[1] + box.size[1] / 2.0 * node[j],
                              box.centre[2] + box.size[2] / 2.0 * node[k]);
        const double w = weight[i] * weight[j] * weight[k];
        mean += w * v;
        meanAbs += w * std::fabs(v);
      }
  return {mean, meanAbs};
}

double intH(char type, int n, int m, const Box& box) {
  return GEheader::intHsphmn(type, std::vector<int>{n, m}, box.centre, box.size);
}

// Boxes with edges whose product is exact in single precision.
const std::vector<Box> kBoxes = {
    {{0.5f, -1.25f, 2.0f}, {1.0f, 2.5f, 0.75f}},
    {{-3.0f, 2.0f, -1.5f}, {4.0f, 0.5f, 2.0f}},
    {{0.0f, 0.0f, 0.0f}, {3.0f, 5.0f, 7.0f}},
    {{10.0f, -6.0f, 12.0f}, {2.0f, 8.0f, 1.0f}},
    {{1.5f, 2.5f, -0.5f}, {0.25f, 1.0f, 3.0f}},
    {{-7.0f, -9.5f, 4.0f}, {6.0f, 3.0f, 0.5f}},
};

// ---------------------------------------------------------------------------
// The reference itself.

TEST(GwSphericalHarmonicReference, ClosedFormsAgreeWithRecurrence) {
  const std::vector<std::array<double, 3>> points = {
      {0.3, -1.7, 2.2}, {-2.5, 0.4, -0.9}, {1.1, 1.3, 0.0}, {-0.6, -2.1, 3.4}};
  for (const Harmonic& h : kHarmonics)
    for (const auto& p : points) {
      const auto r = recurrence(h.n, h.m, p[0], p[1], p[2]);
      const double scale = 1e-9 * std::pow(1.0 + std::hypot(p[0], p[1], p[2]), h.n);
      EXPECT_NEAR(h.cosine(p[0], p[1], p[2]), r.real(), scale) << h.n << "," << h.m;
      const double s = h.sine ? h.sine(p[0], p[1], p[2]) : 0.0;
      EXPECT_NEAR(s, r.imag(), scale) << h.n << "," << h.m;
    }
}

TEST(GwSphericalHarmonicReference, BallNormalisationMatchesQuotedConstants) {
  const struct {
    int n, m;
    double value;
  } quoted[] = {
      {0, 0, 4.1556487541815909e-3}, {1, 0, 3.8717971270676456e-4}, {1, 1, 3.8717971270676456e-4},
      {2, 0, 2.4642782514305613e-5}, {2, 2, 7.1137585591078744e-6}, {5, 5, 2.6749982176653612e-12},
  };
  for (const auto& q : quoted)
    for (const Harmonic& h : kHarmonics)
      if (h.n == q.n && h.m == q.m) {
        EXPECT_NEAR(ballNormalisation(h.cosine), q.value, 1e-13 * q.value) << q.n << "," << q.m;
        if (h.sine) {
          EXPECT_NEAR(ballNormalisation(h.sine), q.value, 1e-13 * q.value) << q.n << "," << q.m;
        }
      }
}

// ---------------------------------------------------------------------------
// Values.

TEST(GwSphericalHarmonicBoxMean, HandIntegratedBoxes) {
  auto norm = [](double k, int n) { return std::sqrt(k / (std::numbers::pi * std::pow(24.0, 2 * n + 3))); };
  const double n00 = 4.1556487541815909e-3;
  const struct {
    char type;
    int n, m;
    Box box;
    double expected;
  } cases[] = {
      // Degree 0 is the constant N(0, 0) over any box.
      {'c', 0, 0, {{7.0f, -3.0f, 0.5f}, {0.5f, 4.0f, 2.0f}}, n00},
      {'c', 0, 0, {{-100.0f, 20.0f, 1e3f}, {64.0f, 0.125f, 3.0f}}, n00},
      // Box centred at (1, 2, 3), half edges 1.
      {'c', 1, 0, {{1, 2, 3}, {2, 2, 2}}, 1.1615391381202937e-3},
      {'s', 1, 1, {{1, 2, 3}, {2, 2, 2}}, 7.743594254135291e-4},
      {'c', 2, 0, {{1, 2, 3}, {2, 2, 2}}, 1.6017808634298652e-4},
      {'c', 2, 2, {{1, 2, 3}, {2, 2, 2}}, -6.402382703197087e-5},
      // z^2 - q/2 over the centred cube averages to 0, over edges (2, 2, 4) to 1.
      {'c', 2, 0, {{0, 0, 0}, {2, 2, 2}}, 0.0},
      {'c', 2, 0, {{0, 0, 0}, {2, 2, 4}}, 2.4642782514305613e-5},
      // 3xz over x, z in [0, 2]: mean 3.
      {'c', 2, 1, {{1, 0, 1}, {2, 2, 2}}, 3.0 * norm(35.0 / 12.0, 2)},
      // 15y(3x^2 - y^2), y in [0, 2]: 15(3 * 1/3 - 2) = -15.
      {'s', 3, 3, {{0, 1, 0}, {2, 2, 2}}, -15.0 * norm(7.0 / 160.0, 3)},
      // (15/2)(6x^2z^2 - x^4 - 6y^2z^2 + y^4), x in [0, 2]: (15/2)(8/3 - 16/5 - 2/3 + 1/5).
      {'c', 4, 2, {{1, 0, 0}, {2, 2, 2}}, -7.5 * norm(11.0 / 80.0, 4)},
      // 945x(x^4 - 10x^2y^2 + 5y^4), x in [0, 2]: 945(16/3 - 20/3 + 1) = -315.
      {'c', 5, 5, {{1, 0, 0}, {2, 2, 2}}, -315.0 * 2.6749982176653612e-12},
  };
  for (const auto& c : cases) {
    const double got = intH(c.type, c.n, c.m, c.box);
    EXPECT_NEAR(got, c.expected, 1e-14 * std::fabs(c.expected) + 1e-25)
        << c.type << "(" << c.n << "," << c.m << ")";
  }
}

TEST(GwSphericalHarmonicBoxMean, EveryHarmonicMatchesExactQuadrature) {
  for (const Selected& h : allHarmonics()) {
    const double norm = ballNormalisation(h.poly);
    for (const Box& box : kBoxes) {
      const auto [mean, meanAbs] = boxMean(h.poly, box);
      const double expected = norm * mean;
      EXPECT_NEAR(intH(h.type, h.n, h.m, box), expected, 1e-12 * norm * meanAbs + 1e-300)
          << label(h) << " centre " << box.centre[0] << "," << box.centre[1] << ","
          << box.centre[2];
    }
  }
}

TEST(GwSphericalHarmonicBoxMean, CubeMeanEqualsCentreValueUpToDegreeThree) {
  // A harmonic polynomial of degree <= 3 averages over a cube to its value at
  // the centre (the cube's symmetry removes every correction term).
  const std::vector<Box> cubes = {{{1.5f, -2.0f, 0.75f}, {2.0f, 2.0f, 2.0f}},
                                  {{-4.0f, 3.0f, -6.0f}, {5.0f, 5.0f, 5.0f}}};
  for (const Selected& h : allHarmonics()) {
    if (h.n > 3) continue;
    for (const Box& cube : cubes) {
      const double atCentre =
          ballNormalisation(h.poly) * h.poly(cube.centre[0], cube.centre[1], cube.centre[2]);
      EXPECT_NEAR(intH(h.type, h.n, h.m, cube), atCentre, 1e-13 * std::fabs(atCentre) + 1e-20)
          << label(h);
    }
  }
}

TEST(GwSphericalHarmonicBoxMean, MirrorSymmetries) {
  // Reflections of the box through a coordinate plane or the origin multiply
  // the mean by a fixed sign:
  //   x -> -x: cosine (-1)^m, sine -(-1)^m;  y -> -y: cosine +1, sine -1;
  //   z -> -z: (-1)^(n - m);                 inversion: (-1)^n.
  const Box box = {{1.25f, -0.5f, 2.0f}, {1.5f, 3.0f, 0.5f}};
  for (const Selected& h : allHarmonics()) {
    const bool sine = h.type == 's';
    const double sm = (h.m % 2 == 0) ? 1.0 : -1.0;
    const double sn = (h.n % 2 == 0) ? 1.0 : -1.0;
    const double base = intH(h.type, h.n, h.m, box);
    const struct {
      std::array<float, 3> flip;
      double sign;
    } mirrors[] = {
        {{-1, 1, 1}, sine ? -sm : sm},
        {{1, -1, 1}, sine ? -1.0 : 1.0},
        {{1, 1, -1}, sn * sm},
        {{-1, -1, -1}, sn},
    };
    for (const auto& mirror : mirrors) {
      Box flipped = box;
      for (int a = 0; a < 3; ++a) flipped.centre[a] *= mirror.flip[a];
      EXPECT_NEAR(intH(h.type, h.n, h.m, flipped), mirror.sign * base, 1e-13 * std::fabs(base))
          << label(h);
    }
    // Odd degree over a box centred at the origin averages to zero.
    if (h.n % 2 == 1) {
      const Box centred = {{0, 0, 0}, {1.5f, 3.0f, 0.5f}};
      EXPECT_NEAR(intH(h.type, h.n, h.m, centred), 0.0, 1e-20) << label(h);
    }
  }
}

TEST(GwSphericalHarmonicBoxMean, NegativeEdgeGivesSameMean) {
  const Box box = {{0.5f, 1.5f, -1.0f}, {2.0f, 1.0f, 4.0f}};
  for (const Selected& h : allHarmonics()) {
    const double base = intH(h.type, h.n, h.m, box);
    for (int a = 0; a < 3; ++a) {
      Box negated = box;
      negated.size[a] = -negated.size[a];
      EXPECT_NEAR(intH(h.type, h.n, h.m, negated), base, 1e-13 * std::fabs(base)) << label(h);
    }
  }
}

TEST(GwSphericalHarmonicBoxMean, ZeroVolumeGivesNaN) {
  const Box flat = {{1.0f, 2.0f, 3.0f}, {2.0f, 0.0f, 2.0f}};
  EXPECT_TRUE(std::isnan(intH('c', 0, 0, flat)));
  EXPECT_TRUE(std::isnan(intH('c', 3, 2, flat)));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(std::isnan(intH('s', 2, 0, flat)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "GEheader::intHsphmn: Warning: H^S_20 is zero!\n");
}

TEST(GwSphericalHarmonicBoxMean, TypeIsReadFromFirstCharacterOfText) {
  const std::vector<int> idx = {3, 1};
  const std::vector<float> centre = {0.5f, 1.0f, -2.0f};
  const std::vector<float> size = {1.0f, 2.0f, 0.5f};
  const double cosine = GEheader::intHsphmn('c', idx, centre, size);
  const double sine = GEheader::intHsphmn('s', idx, centre, size);
  ASSERT_NE(cosine, 0.0);
  ASSERT_NE(sine, 0.0);
  EXPECT_EQ(GEheader::intHsphmn(std::string("cos"), idx, centre, size), cosine);
  EXPECT_EQ(GEheader::intHsphmn("c", idx, centre, size), cosine);
  EXPECT_EQ(GEheader::intHsphmn("sine", idx, centre, size), sine);
  EXPECT_EQ(GEheader::intHsphmn("s?", idx, centre, size), sine);
}

// ---------------------------------------------------------------------------
// Refusals, warnings and their messages.

struct MessageCase {
  std::string type;
  std::vector<int> indices;
  std::string message;  // text after the prefix, empty for none
  double result;        // expected result over the box below
};

TEST(GwSphericalHarmonicBoxMean, InvalidArgumentsAndWarnings) {
  const std::vector<float> centre = {1.0f, 2.0f, 3.0f};
  const std::vector<float> size = {2.0f, 2.0f, 2.0f};
  const double n00 = 4.1556487541815909e-3;
  const std::vector<MessageCase> cases = {
      {"C", {1, 0}, "Bad type specification!", 0.0},
      {"S", {1, 1}, "Bad type specification!", 0.0},
      {"x", {1, 0}, "Bad type specification!", 0.0},
      {"", {1, 0}, "Bad type specification!", 0.0},
      {"Cos", {1, 0}, "Bad type specification!", 0.0},
      // The type is checked before the indices.
      {"q", {9, 12}, "Bad type specification!", 0.0},
      {"c", {6, 0}, "No integral exists for major index 6", 0.0},
      {"c", {-1, 0}, "No integral exists for major index -1", 0.0},
      {"s", {100, 200}, "No integral exists for major index 100", 0.0},
      {"c", {2, 3}, "Minor index 3 is greater than major index 2", 0.0},
      {"s", {0, 1}, "Minor index 1 is greater than major index 0", 0.0},
      {"c", {5, 6}, "Minor index 6 is greater than major index 5", 0.0},
      // No sine harmonic of order 0: warning, then 0 / V.
      {"s", {0, 0}, "Warning: H^S_00 is zero!", 0.0},
      {"s", {1, 0}, "Warning: H^S_10 is zero!", 0.0},
      {"s", {2, 0}, "Warning: H^S_20 is zero!", 0.0},
      {"s", {3, 0}, "Warning: H^S_30 is zero!", 0.0},
      {"s", {4, 0}, "Warning: H^S_40 is zero!", 0.0},
      {"s", {5, 0}, "Warning: H^S_50 is zero!", 0.0},
      // A negative order: degree 0 ignores it, higher degrees select nothing.
      {"c", {0, -1}, "", n00},
      {"s", {0, -3}, "Warning: H^S_00 is zero!", 0.0},
      {"c", {3, -1}, "", 0.0},
      {"s", {5, -5}, "", 0.0},
  };
  for (const MessageCase& c : cases) {
    testing::internal::CaptureStderr();
    const double got = GEheader::intHsphmn(c.type, c.indices, centre, size);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string expected = c.message.empty() ? "" : "GEheader::intHsphmn: " + c.message + "\n";
    EXPECT_EQ(err, expected) << "type '" << c.type << "' " << c.indices[0] << "," << c.indices[1];
    EXPECT_NEAR(got, c.result, 1e-16) << "type '" << c.type << "' " << c.indices[0] << ","
                                      << c.indices[1];
  }
}

TEST(GwSphericalHarmonicBoxMean, ShortArgumentVectorsAreRefused) {
  // Too few elements would be read past the end of the vectors.
  const std::vector<float> three = {1.0f, 2.0f, 3.0f};
  const std::vector<float> two = {1.0f, 2.0f};
  const struct {
    std::vector<int> indices;
    const std::vector<float>* centre;
    const std::vector<float>* size;
    std::string message;
  } cases[] = {
      {{}, &three, &three, "Need a major and a minor index, got 0 indices"},
      {{2}, &three, &three, "Need a major and a minor index, got 1 indices"},
      {{2, 1}, &two, &three, "Need three centre coordinates and three edge lengths, got 2 and 3"},
      {{2, 1}, &three, &two, "Need three centre coordinates and three edge lengths, got 3 and 2"},
      {{0, 0}, &three, &two, "Need three centre coordinates and three edge lengths, got 3 and 2"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    const double got = GEheader::intHsphmn('c', c.indices, *c.centre, *c.size);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "GEheader::intHsphmn: " + c.message + "\n");
    EXPECT_EQ(got, 0.0);
  }
  // Longer vectors are fine: only the leading elements are read.
  const std::vector<float> four = {1.0f, 2.0f, 3.0f, 99.0f};
  EXPECT_EQ(GEheader::intHsphmn('c', {1, 0, 7}, four, std::vector<float>{2, 2, 2, 0}),
            GEheader::intHsphmn('c', {1, 0}, three, std::vector<float>{2, 2, 2}));
}

}  // namespace
