// Gauss-Legendre quadrature for the tests' own reference integrals.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

struct Rule {
  std::vector<double> x;
  std::vector<double> w;
};

// Nodes and weights on [-1, 1] by Newton iteration in extended precision.
inline Rule gaussLegendre(int count) {
  Rule r;
  for (int i = 0; i < count; ++i) {
    long double t = std::cos(std::numbers::pi * (i + 0.75) / (count + 0.5));
    long double dp = 0.0L;
    for (int iter = 0; iter < 100; ++iter) {
      long double p0 = 1.0L;
      long double p1 = t;
      for (int k = 2; k <= count; ++k) {
        const long double p2 = ((2.0L * k - 1.0L) * t * p1 - (k - 1.0L) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = count * (t * p1 - p0) / (t * t - 1.0L);
      const long double step = p1 / dp;
      t -= step;
      if (std::fabs(static_cast<double>(step)) < 1e-19) break;
    }
    r.x.push_back(static_cast<double>(t));
    r.w.push_back(static_cast<double>(2.0L / ((1.0L - t * t) * dp * dp)));
  }
  return r;
}
