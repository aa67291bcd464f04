// Stateless helpers of the gradient-warp model, grouped under one class name.
//
// The class holds no data; every member is static. The spherical-harmonic box
// mean is defined in this library; the coefficient-file reader `rdGwC` is
// defined with the reconstruction code that reads gradient-warp coefficient
// files and only declared here, so that both share one class definition.
#pragma once

#include <string>
#include <vector>

class GEheader {
 public:
  // Mean value, over an axis-aligned box, of one real solid spherical
  // harmonic of degree 0 to 5, normalised so that its square integrates to 1
  // over the ball of radius 24 about the origin.
  //   type:    'c' for the cosine harmonic, 's' for the sine harmonic (lower
  //            case only); any other character is refused.
  //   indices: [0] the degree n (0..5), [1] the order m (0..n).
  //   centre:  box centre x0, y0, z0.
  //   size:    edge lengths Lx, Ly, Lz.
  // Returns the mean, or 0.0 after a message on stderr for a bad type, a bad
  // degree or an order above the degree. The sine harmonic of order 0 is
  // zero: a warning is printed and the result is 0 divided by the volume.
  static double intHsphmn(const char& type, const std::vector<int>& indices,
                          const std::vector<float>& centre, const std::vector<float>& size);

  // The same, taking the type from the first character of a text ("cos" is
  // the cosine type, an empty text is refused).
  static double intHsphmn(const std::string& type, const std::vector<int>& indices,
                          const std::vector<float>& centre, const std::vector<float>& size);

  // One coefficient from a gradient-warp coefficient file, or -1.0 when the
  // file cannot be opened or holds no line for the key. Defined by the
  // reconstruction library.
  static double rdGwC(const std::string& fileName, const std::string& key);
};
