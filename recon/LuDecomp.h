// LU decomposition (Crout's method with implicit partial pivoting) and
// back-substitution for small dense systems, in three element types:
// double, float and complex<float>.
//
// A matrix is a vector of rows. The order N selects its leading N x N block;
// nothing outside the block is read or written, a row interchange included.
#pragma once

#include <complex>
#include <vector>

// Factorises the leading N x N block in place into P.A = L.U: the multipliers
// of L strictly below the diagonal (unit diagonal not stored), U on and above.
//
// N is the row count when order is negative, otherwise min(order, row count).
// perm[j] receives the row interchanged with row j at step j (j itself when
// none); perm is written element by element, never resized. parity starts at
// +1 and is negated at each interchange (determinant = parity x prod diag U).
//
// Result:
//   1  factorised (also for N = 0);
//   0  a block row has no non-zero element, or the block does not fit (a row
//      shorter than N, perm shorter than N): matrix and perm untouched,
//      parity +1;
//  -1  zero pivot at some column j: columns before j factorised, column j
//      reduced and its rows interchanged, perm[0..j] written.
int LUDCMP(std::vector<std::vector<double>>& a, std::vector<int>& perm, float& parity, const int& order);
int LUDCMP(std::vector<std::vector<float>>& a, std::vector<int>& perm, float& parity, const int& order);
int LUDCMP(std::vector<std::vector<std::complex<float>>>& a, std::vector<int>& perm, float& parity,
           const int& order);

// Solves A.x = b from the factors and record that LUDCMP left for the same
// order; b's first N entries are overwritten with x.
//
// N is the row count when order is exactly -1, otherwise min(order, row
// count); any other negative order leaves b unchanged. b is also left
// unchanged when the block does not fit (a row shorter than N, perm or b
// shorter than N) or a perm entry lies outside 0 .. N-1. A zero on U's
// diagonal is not examined: it yields infinities or NaN.
void LUBKSB(const std::vector<std::vector<double>>& a, const std::vector<int>& perm, std::vector<double>& b,
            const int& order);
void LUBKSB(const std::vector<std::vector<float>>& a, const std::vector<int>& perm, std::vector<float>& b,
            const int& order);
void LUBKSB(const std::vector<std::vector<std::complex<float>>>& a, const std::vector<int>& perm,
            std::vector<std::complex<float>>& b, const int& order);
