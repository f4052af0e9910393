// The constants of the model's formulas, each named once with what it is.
// Each keeps the digits its formulas were written with, so that every result
// stays what it was: near-equal values are different constants (0.0174533
// and 0.01745, 3.141593 and 3.1459), and a formula keeps the order of its
// operands with the name in the number's place.
#pragma once

namespace model {

// The acceleration of gravity, g (m/s^2): in the buoyancy flux, the
// stability parameter of a stable hour's rise, the stratification of the
// critical height and the stability above the mixing lid.
inline constexpr float gravity = 9.806f;
// g / 4 (m/s^2), the factor of the buoyancy flux F = g/4 Vs D^2 dT / Ts.
inline constexpr float quarterGravity = 2.4515f;
// The divisor of the stack-tip downwash, D (sqrt(8 k / 3.1459) + k): written
// 3.1459, which is not pi.
inline constexpr float downwashDivisor = 3.1459f;

// Where a plume ends in the vertical, in units of its SIGMA-Z: a plume whose
// spread reaches 2.15 sigma-z above or below its axis touches what lies
// there (the terrain of the partial reflection).
inline constexpr float plumeEdgeSigmas = 2.15f;
// exp(-9.21) is about 1e-4: a term exp(-a) whose a reaches this value counts
// for nothing.  The Gaussian factor beyond it is 0, and the series of the
// vertical factor stop at it.
inline constexpr float negligibleExponent = 9.21f;

inline constexpr float pi = 3.141593f;
inline constexpr float twoPi = 6.283185f;
inline constexpr float halfPiSquared = 4.934802f;  // pi^2 / 2
inline constexpr float twoPiSquared = 19.73921f;   // 2 pi^2
inline constexpr float sqrtTwoPi = 2.506628f;
inline constexpr float inverseSqrtTwoPi = 0.3989423f;  // 1 / sqrt(2 pi), the Gaussian's peak for a spread of 1

// Angles.  A wind direction in degrees becomes radians times 0.0174533; the
// direction shear, in degrees per metre, times its own shorter 0.01745.
inline constexpr float radiansPerDegree = 0.0174533f;
inline constexpr float shearRadiansPerDegree = 0.01745f;
// Degrees per radian, dividing an angle in degrees into radians (the
// Pasquill-Gifford angle, the directions of the terrain map).
inline constexpr float degreesPerRadian = 57.2958f;
// Twice that: a sector width W in degrees divided by it is half the width
// in radians.
inline constexpr float degreesPerHalfRadian = 114.5916f;

}  // namespace model
