// Closed-form rectangle integrals of the Laguerre functions
// phi_n(t) = L_n(t) exp(-t/2), n = 0..10.
//
// G_n(t) = P_n(t) exp(-t/2) is a second antiderivative of phi_n, where the
// polynomial P_n solves P'' - P' + P/4 = L_n. Integrating twice,
//   int_0^a int_b^c phi_n(s - x - y) dy dx
//     = G_n(s - a - c) - G_n(s - c) - G_n(s - a - b) + G_n(s - b).
// The coefficients of P_n are exact rationals, listed below lowest power
// first; they follow from p_k = 4 (l_k + (k+1) p_(k+1) - (k+2)(k+1) p_(k+2))
// downwards from k = n, with l_k the coefficients of L_n.

#include "LaguerreIntegral.h"

#include <array>
#include <cmath>
#include <iostream>

namespace {

constexpr uint32_t kMaxOrder = 10;

using CoefRow = std::array<double, kMaxOrder + 1>;

constexpr std::array<CoefRow, kMaxOrder + 1> kP = {{
    {4.0},
    {-12.0, -4.0},
    {20.0, 8.0, 2.0},
    {-28.0, -12.0, -2.0, -2.0 / 3.0},
    {36.0, 16.0, 4.0, 0.0, 1.0 / 6.0},
    {-44.0, -20.0, -4.0, -4.0 / 3.0, 1.0 / 6.0, -1.0 / 30.0},
    {52.0, 24.0, 6.0, 0.0, 1.0 / 2.0, -1.0 / 15.0, 1.0 / 180.0},
    {-60.0, -28.0, -6.0, -2.0, 1.0 / 2.0, -1.0 / 6.0, 1.0 / 60.0, -1.0 / 1260.0},
    {68.0, 32.0, 8.0, 0.0, 1.0, -4.0 / 15.0, 2.0 / 45.0, -1.0 / 315.0, 1.0 / 10080.0},
    {-76.0, -36.0, -8.0, -8.0 / 3.0, 1.0, -7.0 / 15.0, 4.0 / 45.0, -1.0 / 105.0, 1.0 / 2016.0,
     -1.0 / 90720.0},
    {84.0, 40.0, 10.0, 0.0, 5.0 / 3.0, -2.0 / 3.0, 1.0 / 6.0, -1.0 / 45.0, 17.0 / 10080.0,
     -1.0 / 15120.0, 1.0 / 907200.0},
}};

// G_n(t) = P_n(t) exp(-t/2): one exponential per corner.
double secondAntiderivative(uint32_t n, double t) {
  const CoefRow& p = kP[n];
  double poly = p[n];
  for (uint32_t k = n; k-- > 0;) poly = poly * t + p[k];
  return poly * std::exp(-0.5 * t);
}

}  // namespace

double intLagW(const uint32_t* n, const double* a, const double* b, const double* c,
               const double* s) {
  const uint32_t order = *n;
  if (order > kMaxOrder) {
    std::cerr << "intLagW: " << "No integral exists for this Laguerre poly!" << '\n';
    return 0.0;
  }
  const double sb = *s - *b;
  const double sc = *s - *c;
  double result = 0.0;
  result += secondAntiderivative(order, sb);
  result -= secondAntiderivative(order, sb - *a);
  result -= secondAntiderivative(order, sc);
  result += secondAntiderivative(order, sc - *a);
  return result;
}
