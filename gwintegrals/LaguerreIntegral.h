// Closed-form integrals of Laguerre functions over a rectangle.
#pragma once

#include <cstdint>

// Double integral, for x from 0 to *a and y from *b to *c, of the Laguerre
// function phi_n(t) = L_n(t) exp(-t/2) at t = *s - x - y, for orders *n from
// 0 to 10. The bounds are taken in the order given, so reversed bounds give
// the oriented (sign-reversed) integral. Any order above 10 prints
// "intLagW: No integral exists for this Laguerre poly!" on stderr and
// gives 0.0. Nothing is written through the arguments.
double intLagW(const uint32_t* n, const double* a, const double* b, const double* c,
               const double* s);
