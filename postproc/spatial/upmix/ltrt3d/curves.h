// The piecewise polynomials with which the Lt/Rt 3D decoder is tuned. All are meant for 0 to 1. The
// three powers give about 0.03 at 0, where the true ones give 0.
#pragma once

namespace nuv {

// x^(1/sqrt(2)), from a share of the power to a diffuse amplitude.
float diffuse_amplitude(float x);
// x^(5/7), the fade between the middle ring and an outer one.
float ring_fade(float x);
// x^sqrt(5/7), the fade between an outer ring and its pole.
float pole_fade(float x);
// asin(x) in right angles.
float arcsine(float x);

}  // namespace nuv
