// Cubic-spline fitting (SPLINE) and evaluation (SPLINT) of tabulated points.
#pragma once

#include <vector>

// Writes the second derivatives of the cubic spline through (x[i], y[i]),
// i = 0 .. n-1 with n = x.size() and x strictly ascending, into y2[0 .. n-1]
// (never resized). yp1 and ypn are the first derivatives wanted at x[0] and
// x[n-1]; a value strictly greater than 9.9e29 makes that end natural (second
// derivative 0), while 9.9e29 itself and NaN are taken as slopes.
// Fewer than two points, or y or y2 shorter than x: nothing is written.
void SPLINE(const std::vector<double>& x, const std::vector<double>& y, const double& yp1, const double& ypn,
            std::vector<double>& y2);

// Sets y to the value at x of the spline that SPLINE fitted to xa and ya
// (second derivatives y2a). Outside [xa.front(), xa.back()] the cubic of the
// end interval is extrapolated. When the bracketing abscissae are equal, or
// the table cannot be evaluated (fewer than two abscissae, ya or y2a shorter
// than xa), prints "Bad XA input to routine SPLINT" on stderr and ends the
// process with status 1.
void SPLINT(const std::vector<double>& xa, const std::vector<double>& ya, const std::vector<double>& y2a,
            const double& x, double& y);
