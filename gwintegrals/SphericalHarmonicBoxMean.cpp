// Box means of the normalised real solid spherical harmonics of degree 0 to 5.
//
// Each harmonic is a homogeneous polynomial in x, y, z. The polynomials are
// built once, at compile time, from the standard recurrence
//   R(m, m)     = (2m - 1)!! (x + iy)^m,   R(m - 1, m) = 0,
//   (n - m) R(n, m) = (2n - 1) z R(n - 1, m) - (n + m - 1) r^2 R(n - 2, m),
// whose real part is the cosine polynomial and imaginary part the sine
// polynomial. All their coefficients are dyadic rationals, so the table is
// exact in double precision. The integral over a box then factorises monomial
// by monomial into three one-dimensional moments.

#include "GEheader.h"

#include <array>
#include <cmath>
#include <iostream>
#include <numbers>

namespace {

constexpr int kMaxDegree = 5;
constexpr int kDim = kMaxDegree + 1;
// A homogeneous polynomial of degree 5 in three variables has 21 monomials.
constexpr int kMaxTerms = 21;

// Polynomial in x, y, z: c[i][j][k] is the coefficient of x^i y^j z^k.
struct DensePoly {
  double c[kDim][kDim][kDim] = {};
};

struct ComplexPoly {
  DensePoly re;
  DensePoly im;
};

struct Term {
  double coef = 0.0;
  int px = 0;
  int py = 0;
  int pz = 0;
};

struct SparsePoly {
  std::array<Term, kMaxTerms> terms{};
  int count = 0;
};

struct HarmonicTable {
  SparsePoly cosine[kDim][kDim];  // [n][m]
  SparsePoly sine[kDim][kDim];    // [n][m]; order 0 stays empty
};

constexpr void addScaled(DensePoly& out, const DensePoly& p, double f, int dx, int dz,
                         bool timesR2) {
  for (int i = 0; i < kDim; ++i)
    for (int j = 0; j < kDim; ++j)
      for (int k = 0; k < kDim; ++k) {
        const double v = p.c[i][j][k];
        if (v == 0.0) continue;
        if (timesR2) {
          // f * (x^2 + y^2 + z^2) * p
          if (i + 2 < kDim) out.c[i + 2][j][k] += f * v;
          if (j + 2 < kDim) out.c[i][j + 2][k] += f * v;
          if (k + 2 < kDim) out.c[i][j][k + 2] += f * v;
        } else if (i + dx < kDim && k + dz < kDim) {
          out.c[i + dx][j][k + dz] += f * v;
        }
      }
}

constexpr void divide(DensePoly& p, double d) {
  for (auto& plane : p.c)
    for (auto& row : plane)
      for (double& v : row) v /= d;
}

constexpr SparsePoly toSparse(const DensePoly& p) {
  SparsePoly s;
  for (int i = 0; i < kDim; ++i)
    for (int j = 0; j < kDim; ++j)
      for (int k = 0; k < kDim; ++k)
        if (p.c[i][j][k] != 0.0 && s.count < kMaxTerms) s.terms[s.count++] = {p.c[i][j][k], i, j, k};
  return s;
}

constexpr double binomial(int n, int k) {
  double r = 1.0;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

constexpr HarmonicTable buildHarmonics() {
  HarmonicTable table;
  for (int m = 0; m <= kMaxDegree; ++m) {
    ComplexPoly r[kDim];  // r[n] = R(n, m) for n >= m

    // R(m, m) = (2m - 1)!! (x + iy)^m, with i^j cycling 1, i, -1, -i.
    double dfact = 1.0;
    for (int k = 2 * m - 1; k > 1; k -= 2) dfact *= k;
    for (int j = 0; j <= m; ++j) {
      const double c = dfact * binomial(m, j);
      switch (j % 4) {
        case 0: r[m].re.c[m - j][j][0] = c; break;
        case 1: r[m].im.c[m - j][j][0] = c; break;
        case 2: r[m].re.c[m - j][j][0] = -c; break;
        default: r[m].im.c[m - j][j][0] = -c; break;
      }
    }

    for (int n = m + 1; n <= kMaxDegree; ++n) {
      ComplexPoly next;
      addScaled(next.re, r[n - 1].re, 2.0 * n - 1.0, 0, 1, false);
      addScaled(next.im, r[n - 1].im, 2.0 * n - 1.0, 0, 1, false);
      if (n - 2 >= m) {  // R(m - 1, m) is zero
        addScaled(next.re, r[n - 2].re, -(n + m - 1.0), 0, 0, true);
        addScaled(next.im, r[n - 2].im, -(n + m - 1.0), 0, 0, true);
      }
      divide(next.re, n - m);
      divide(next.im, n - m);
      r[n] = next;
    }

    for (int n = m; n <= kMaxDegree; ++n) {
      table.cosine[n][m] = toSparse(r[n].re);
      if (m > 0) table.sine[n][m] = toSparse(r[n].im);
    }
  }
  return table;
}

constexpr HarmonicTable kHarmonics = buildHarmonics();

// Normalisation over the ball of radius 24:
//   N(n, m)^2 = K / (pi 24^(2n + 3)),
//   K = (2n + 3)(2n + 1)(n - m)! / (2 (1 + [m == 0]) (n + m)!).
double normalisation(int n, int m) {
  auto factorial = [](int k) {
    double f = 1.0;
    for (int i = 2; i <= k; ++i) f *= i;
    return f;
  };
  const double k = (2.0 * n + 3.0) * (2.0 * n + 1.0) * factorial(n - m) /
                   (2.0 * (m == 0 ? 2.0 : 1.0) * factorial(n + m));
  return std::sqrt(k / (std::numbers::pi * std::pow(24.0, 2 * n + 3)));
}

// Integrals of t^k, k = 0..5, over [t0 - h, t0 + h]: 2h times the mean of t^k.
std::array<double, kDim> axisIntegrals(double t0, double h) {
  const double t2 = t0 * t0;
  const double t3 = t2 * t0;
  const double h2 = h * h;
  const double h4 = h2 * h2;
  const std::array<double, kDim> mean = {
      1.0,
      t0,
      t2 + h2 / 3.0,
      t3 + t0 * h2,
      t2 * t2 + 2.0 * t2 * h2 + h4 / 5.0,
      t3 * t2 + (10.0 / 3.0) * t3 * h2 + t0 * h4,
  };
  std::array<double, kDim> out{};
  for (int k = 0; k < kDim; ++k) out[k] = 2.0 * h * mean[k];
  return out;
}

}  // namespace

double GEheader::intHsphmn(const char& type, const std::vector<int>& indices,
                           const std::vector<float>& centre, const std::vector<float>& size) {
  const char* const prefix = "GEheader::intHsphmn: ";

  if (type != 'c' && type != 's') {
    std::cerr << prefix << "Bad type specification!" << '\n';
    return 0.0;
  }
  const bool sine = (type == 's');

  if (indices.size() < 2) {
    std::cerr << prefix << "Need a major and a minor index, got " << indices.size()
              << " indices" << '\n';
    return 0.0;
  }
  const int n = indices[0];
  int m = indices[1];
  if (n < 0 || n > kMaxDegree) {
    std::cerr << prefix << "No integral exists for major index " << n << '\n';
    return 0.0;
  }
  if (m > n) {
    std::cerr << prefix << "Minor index " << m << " is greater than major " << "index " << n
              << '\n';
    return 0.0;
  }
  if (centre.size() < 3 || size.size() < 3) {
    std::cerr << prefix << "Need three centre coordinates and three edge lengths, got "
              << centre.size() << " and " << size.size() << '\n';
    return 0.0;
  }

  const double x0 = centre[0];
  const double y0 = centre[1];
  const double z0 = centre[2];
  const double hx = size[0] / 2.0;
  const double hy = size[1] / 2.0;
  const double hz = size[2] / 2.0;
  const float volume = size[0] * size[1] * size[2];

  // Degree 0 has a single harmonic whatever order is given.
  if (n == 0) m = 0;

  double integral = 0.0;
  if (sine && m == 0) {
    std::cerr << prefix << "Warning: H^S_" << n << "0 is zero!" << '\n';
  } else if (m >= 0) {
    // A negative order for degree >= 1 selects no harmonic: the integral stays 0.
    const SparsePoly& poly = sine ? kHarmonics.sine[n][m] : kHarmonics.cosine[n][m];
    const auto ix = axisIntegrals(x0, hx);
    const auto iy = axisIntegrals(y0, hy);
    const auto iz = axisIntegrals(z0, hz);
    double sum = 0.0;
    for (int t = 0; t < poly.count; ++t) {
      const Term& term = poly.terms[t];
      sum += term.coef * ix[term.px] * iy[term.py] * iz[term.pz];
    }
    integral = normalisation(n, m) * sum;
  }

  return integral / static_cast<double>(volume);
}

double GEheader::intHsphmn(const std::string& type, const std::vector<int>& indices,
                           const std::vector<float>& centre, const std::vector<float>& size) {
  // c_str() of an empty text still has its terminating NUL, which is refused.
  return intHsphmn(type.c_str()[0], indices, centre, size);
}
