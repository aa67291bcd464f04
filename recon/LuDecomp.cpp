#include "LuDecomp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

using Complex = std::complex<float>;

// Element operations. Magnitudes are double for every type; complex products,
// quotients and reciprocals use these single-precision formulas rather than
// std::complex's (which scales to avoid overflow).
template <class Real>
double magnitude(Real x) {
  return std::fabs(static_cast<double>(x));
}
double magnitude(Complex x) {
  return std::hypot(static_cast<double>(x.real()), static_cast<double>(x.imag()));
}

template <class Real>
Real times(Real x, Real y) {
  return x * y;
}
Complex times(Complex x, Complex y) {
  return {x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real()};
}

template <class Real>
Real quotient(Real s, Real p) {
  return s / p;
}
Complex quotient(Complex s, Complex p) {
  const float d = p.real() * p.real() + p.imag() * p.imag();
  return {(s.real() * p.real() + s.imag() * p.imag()) / d, (s.imag() * p.real() - s.real() * p.imag()) / d};
}

template <class Real>
Real reciprocal(Real p) {
  return Real(1) / p;
}
Complex reciprocal(Complex p) {
  const float d = p.real() * p.real() + p.imag() * p.imag();
  return {p.real() / d, -p.imag() / d};
}

// Back-substitution's test for the first non-zero entry. A complex value is
// non-zero when either part is: its squared modulus formed in single
// precision would underflow to zero for parts below about 1e-19, and the
// forward sums would then skip entries that are not zero.
template <class Real>
bool nonZero(Real s) {
  return s != Real(0);
}
bool nonZero(Complex s) {
  return s.real() != 0.0f || s.imag() != 0.0f;
}

template <class T>
using Matrix = std::vector<std::vector<T>>;

template <class T>
bool blockFits(const Matrix<T>& a, std::size_t n) {
  return std::all_of(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n),
                     [n](const std::vector<T>& row) { return row.size() >= n; });
}

template <class T>
int luDecompose(Matrix<T>& a, std::vector<int>& perm, float& parity, int order) {
  const std::size_t n = order < 0 ? a.size() : std::min(static_cast<std::size_t>(order), a.size());
  parity = 1.0f;
  if (!blockFits(a, n) || perm.size() < n) return 0;

  std::vector<double> scale(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    double big = 0.0;
    for (std::size_t j = 0; j < n; ++j) big = std::max(big, magnitude(a[i][j]));
    if (big == 0.0) return 0;
    scale[i] = 1.0 / big;
  }

  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      T sum = a[i][j];
      for (std::size_t k = 0; k < i; ++k) sum -= times(a[i][k], a[k][j]);
      a[i][j] = sum;
    }
    double big = 0.0;
    std::size_t pivot = j;
    for (std::size_t i = j; i < n; ++i) {
      T sum = a[i][j];
      for (std::size_t k = 0; k < j; ++k) sum -= times(a[i][k], a[k][j]);
      a[i][j] = sum;
      const double merit = scale[i] * magnitude(sum);
      if (merit >= big) {  // ties go to the later row; NaN is never taken
        big = merit;
        pivot = i;
      }
    }
    if (pivot != j) {
      std::swap_ranges(a[pivot].begin(), a[pivot].begin() + static_cast<std::ptrdiff_t>(n), a[j].begin());
      parity = -parity;
      scale[pivot] = scale[j];
    }
    perm[j] = static_cast<int>(pivot);
    if (a[j][j] == T(0)) return -1;
    const T p = reciprocal(a[j][j]);
    for (std::size_t i = j + 1; i < n; ++i) a[i][j] = times(p, a[i][j]);
  }
  return 1;
}

template <class T>
void luBackSubstitute(const Matrix<T>& a, const std::vector<int>& perm, std::vector<T>& b, int order) {
  if (order < -1) return;
  const std::size_t n = order == -1 ? a.size() : std::min(static_cast<std::size_t>(order), a.size());
  if (!blockFits(a, n) || perm.size() < n || b.size() < n) return;
  for (std::size_t i = 0; i < n; ++i) {
    if (perm[i] < 0 || static_cast<std::size_t>(perm[i]) >= n) return;
  }

  std::ptrdiff_t first = -1;  // first non-zero entry of the permuted b
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t ip = static_cast<std::size_t>(perm[i]);
    T sum = b[ip];
    b[ip] = b[i];
    if (first >= 0) {
      for (std::size_t j = static_cast<std::size_t>(first); j < i; ++j) sum -= times(a[i][j], b[j]);
    } else if (nonZero(sum)) {
      first = static_cast<std::ptrdiff_t>(i);
    }
    b[i] = sum;
  }
  for (std::size_t i = n; i-- > 0;) {
    T sum = b[i];
    for (std::size_t j = i + 1; j < n; ++j) sum -= times(a[i][j], b[j]);
    b[i] = quotient(sum, a[i][i]);
  }
}

}  // namespace

int LUDCMP(std::vector<std::vector<double>>& a, std::vector<int>& perm, float& parity, const int& order) {
  return luDecompose(a, perm, parity, order);
}
int LUDCMP(std::vector<std::vector<float>>& a, std::vector<int>& perm, float& parity, const int& order) {
  return luDecompose(a, perm, parity, order);
}
int LUDCMP(std::vector<std::vector<Complex>>& a, std::vector<int>& perm, float& parity, const int& order) {
  return luDecompose(a, perm, parity, order);
}

void LUBKSB(const std::vector<std::vector<double>>& a, const std::vector<int>& perm, std::vector<double>& b,
            const int& order) {
  luBackSubstitute(a, perm, b, order);
}
void LUBKSB(const std::vector<std::vector<float>>& a, const std::vector<int>& perm, std::vector<float>& b,
            const int& order) {
  luBackSubstitute(a, perm, b, order);
}
void LUBKSB(const std::vector<std::vector<Complex>>& a, const std::vector<int>& perm, std::vector<Complex>& b,
            const int& order) {
  luBackSubstitute(a, perm, b, order);
}
