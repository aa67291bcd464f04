#include "Spline.h"

#include <cstddef>

#include "EndProcess.h"

namespace {

// End slopes above this select a natural end.
constexpr double NATURAL_END = 9.9e29;

[[noreturn]] void badXaInput() { endProcess("Bad XA input to routine SPLINT"); }

}  // namespace

void SPLINE(const std::vector<double>& x, const std::vector<double>& y, const double& yp1, const double& ypn,
            std::vector<double>& y2) {
  const std::size_t n = x.size();
  if (n < 2 || y.size() < n || y2.size() < n) return;

  std::vector<double> u(n - 1, 0.0);
  if (yp1 > NATURAL_END) {
    y2[0] = 0.0;
    u[0] = 0.0;
  } else {
    y2[0] = -0.5;
    u[0] = (3.0 / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - yp1);
  }

  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
    const double p = sig * y2[i - 1] + 2.0;
    y2[i] = (sig - 1.0) / p;
    u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    u[i] = (6.0 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
  }

  double qn = 0.0;
  double un = 0.0;
  if (!(ypn > NATURAL_END)) {
    qn = 0.5;
    un = (3.0 / (x[n - 1] - x[n - 2])) * (ypn - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
  }
  y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);

  for (std::size_t k = n - 1; k-- > 0;) y2[k] = y2[k] * y2[k + 1] + u[k];
}

void SPLINT(const std::vector<double>& xa, const std::vector<double>& ya, const std::vector<double>& y2a,
            const double& x, double& y) {
  const std::size_t n = xa.size();
  if (n < 2 || ya.size() < n || y2a.size() < n) badXaInput();

  std::size_t lo = 0;
  std::size_t hi = n - 1;
  while (hi - lo > 1) {
    const std::size_t k = (hi + lo) / 2;
    if (xa[k] > x) {
      hi = k;
    } else {
      lo = k;  // also for a NaN x
    }
  }

  const double h = xa[hi] - xa[lo];
  if (h == 0.0) badXaInput();
  const double a = (xa[hi] - x) / h;
  const double b = (x - xa[lo]) / h;
  y = a * ya[lo] + b * ya[hi] + ((a * a * a - a) * y2a[lo] + (b * b * b - b) * y2a[hi]) * (h * h) / 6.0;
}
