// Rectangle integrals of the Laguerre functions, checked against a
// high-order Gauss-Legendre product rule applied to the integrand itself.

#include "LaguerreIntegral.h"

#include <gtest/gtest.h>

#include "GaussLegendre.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

// phi_n(t) = L_n(t) exp(-t/2), L_n by its three-term recurrence.
double laguerreFunction(uint32_t n, double t) {
  double prev = 1.0;
  double cur = 1.0 - t;
  if (n == 0) return std::exp(-t / 2.0);
  for (uint32_t k = 1; k < n; ++k) {
    const double next = ((2.0 * k + 1.0 - t) * cur - k * prev) / (k + 1.0);
    prev = cur;
    cur = next;
  }
  return cur * std::exp(-t / 2.0);
}

struct Quadrature {
  double value;
  double absValue;  // integral of |phi_n|, a scale for rounding errors
};

// int_{x=0}^{a} int_{y=b}^{c} phi_n(s - x - y) dy dx, bounds taken as given.
Quadrature quadrature(uint32_t n, double a, double b, double c, double s) {
  static const Rule rule = gaussLegendre(48);
  const double hx = a / 2.0;
  const double hy = (c - b) / 2.0;
  const double my = (b + c) / 2.0;
  long double sum = 0.0L;
  long double absSum = 0.0L;
  for (size_t i = 0; i < rule.x.size(); ++i) {
    const double x = hx * (1.0 + rule.x[i]);
    for (size_t j = 0; j < rule.x.size(); ++j) {
      const double y = my + hy * rule.x[j];
      const double v = laguerreFunction(n, s - x - y);
      sum += rule.w[i] * rule.w[j] * v;
      absSum += rule.w[i] * rule.w[j] * std::fabs(v);
    }
  }
  return {static_cast<double>(sum * hx * hy), static_cast<double>(absSum * std::fabs(hx * hy))};
}

double lag(uint32_t n, double a, double b, double c, double s) { return intLagW(&n, &a, &b, &c, &s); }

struct Params {
  double a, b, c, s;
};

// Size of the rounding error to expect from a four-corner closed form: the
// corner terms G_n(t) = P_n(t) exp(-t/2) can be far larger than the integral
// they cancel down to. |P_n(t)| is bounded with the absolute values of the
// coefficients of P_n, which solve P'' - P' + P/4 = L_n.
double cornerScale(uint32_t n, const Params& p) {
  std::vector<double> l(n + 1), coef(n + 3, 0.0);
  double fact = 1.0;
  double binom = 1.0;
  for (uint32_t k = 0; k <= n; ++k) {
    if (k > 0) {
      fact *= k;
      binom = binom * (n - k + 1) / k;
    }
    l[k] = ((k % 2) ? -1.0 : 1.0) * binom / fact;
  }
  for (int k = static_cast<int>(n); k >= 0; --k)
    coef[k] = 4.0 * (l[k] + (k + 1.0) * coef[k + 1] - (k + 2.0) * (k + 1.0) * coef[k + 2]);
  double sum = 0.0;
  for (double t : {p.s - p.b, p.s - p.a - p.b, p.s - p.c, p.s - p.a - p.c}) {
    double bound = 0.0;
    for (uint32_t k = 0; k <= n; ++k) bound += std::fabs(coef[k]) * std::pow(std::fabs(t), k);
    sum += bound * std::exp(-t / 2.0) * (1.0 + std::fabs(t));
  }
  return 16.0 * std::numeric_limits<double>::epsilon() * sum;
}

// Accepted difference from the quadrature: its own accuracy plus the
// closed form's rounding.
double tolerance(uint32_t n, const Params& p, const Quadrature& ref) {
  return 1e-12 * ref.absValue + cornerScale(n, p);
}

const std::vector<Params> kParams = {
    {1.3, 0.4, 2.9, 5.0},
    {0.7, -1.2, 0.3, 0.5},
    {2.5, 1.0, 1.5, 10.0},     // flat part shorter than the rise (a > c - b)
    {-0.8, 2.0, 0.5, 3.0},     // both bounds reversed
    {3.0, 0.0, 4.0, -2.0},     // negative arguments, growing exponential
    {0.25, 3.0, 3.5, 20.0},    // far tail
    {4.0, -3.0, 1.0, 1.0},
    {1e-3, 0.2, 0.2005, 1.7},  // tiny rectangle
};

std::string describe(uint32_t n, const Params& p) {
  return "n=" + std::to_string(n) + " a=" + std::to_string(p.a) + " b=" + std::to_string(p.b) +
         " c=" + std::to_string(p.c) + " s=" + std::to_string(p.s);
}

TEST(GwLaguerreIntegral, QuotedValues) {
  // Ten significant digits: half a unit in the tenth digit.
  const struct {
    uint32_t n;
    double value;
  } quoted[] = {{0, 0.9143649281}, {1, -1.258345770}, {2, -0.5660074201}, {10, -0.1523108574}};
  for (const auto& q : quoted) {
    const double halfUnit = 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(q.value))) - 9);
    EXPECT_NEAR(lag(q.n, 1.3, 0.4, 2.9, 5.0), q.value, halfUnit) << q.n;
  }
}

TEST(GwLaguerreIntegral, EveryOrderMatchesQuadrature) {
  for (uint32_t n = 0; n <= 10; ++n)
    for (const Params& p : kParams) {
      const Quadrature ref = quadrature(n, p.a, p.b, p.c, p.s);
      EXPECT_NEAR(lag(n, p.a, p.b, p.c, p.s), ref.value, tolerance(n, p, ref)) << describe(n, p);
    }
}

TEST(GwLaguerreIntegral, ToleranceIsTightEnoughToSeeAWrongOrder) {
  // The accepted differences above are far below the gap between
  // neighbouring orders, so an order mixed up with another cannot pass.
  for (uint32_t n = 0; n < 10; ++n)
    for (const Params& p : kParams) {
      const Quadrature ref = quadrature(n, p.a, p.b, p.c, p.s);
      const Quadrature next = quadrature(n + 1, p.a, p.b, p.c, p.s);
      EXPECT_GT(std::fabs(next.value - ref.value), 100.0 * tolerance(n, p, ref)) << describe(n, p);
    }
}

TEST(GwLaguerreIntegral, DependsOnlyOnDifferences) {
  // Shifting b, c and s together leaves the integrand unchanged.
  for (uint32_t n = 0; n <= 10; ++n)
    for (const Params& p : kParams) {
      const double base = lag(n, p.a, p.b, p.c, p.s);
      for (double shift : {0.5, -1.75, 3.0}) {
        const Params moved = {p.a, p.b + shift, p.c + shift, p.s + shift};
        const double tol = (1.0 + std::fabs(p.s) + std::fabs(shift)) * cornerScale(n, p);
        EXPECT_NEAR(lag(n, moved.a, moved.b, moved.c, moved.s), base, tol)
            << describe(n, p) << " shift " << shift;
      }
    }
}

TEST(GwLaguerreIntegral, OrientationOfBounds) {
  for (uint32_t n = 0; n <= 10; ++n)
    for (const Params& p : kParams) {
      const double base = lag(n, p.a, p.b, p.c, p.s);
      const double tol = cornerScale(n, p);
      // Exchanging b and c negates the result.
      EXPECT_NEAR(lag(n, p.a, p.c, p.b, p.s), -base, tol) << describe(n, p);
      // Empty ranges integrate to zero.
      EXPECT_NEAR(lag(n, 0.0, p.b, p.c, p.s), 0.0, tol) << describe(n, p);
      EXPECT_NEAR(lag(n, p.a, p.b, p.b, p.s), 0.0, tol) << describe(n, p);
      // Additivity in x: [0, 2a] = [0, a] + [a, 2a], the second strip being
      // [0, a] seen from s - a.
      const double second = lag(n, p.a, p.b, p.c, p.s - p.a);
      const Params wide = {2 * p.a, p.b, p.c, p.s};
      const Params shifted = {p.a, p.b, p.c, p.s - p.a};
      EXPECT_NEAR(base + second, lag(n, wide.a, wide.b, wide.c, wide.s),
                  cornerScale(n, wide) + tol + cornerScale(n, shifted))
          << describe(n, p);
    }
}

TEST(GwLaguerreIntegral, OrdersAboveTenAreRefused) {
  for (uint32_t n : {11u, 12u, 100u, 0x80000000u, std::numeric_limits<uint32_t>::max()}) {
    testing::internal::CaptureStderr();
    const double got = lag(n, 1.3, 0.4, 2.9, 5.0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "intLagW: No integral exists for this Laguerre poly!\n")
        << n;
    EXPECT_EQ(got, 0.0) << n;
  }
  for (uint32_t n : {0u, 10u}) {
    testing::internal::CaptureStderr();
    lag(n, 1.3, 0.4, 2.9, 5.0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << n;
  }
}

}  // namespace
