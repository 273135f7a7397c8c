/*
 * Computes resampling weights from a distance t. The piecewise kernels fold t to its absolute
 * value, choose a polynomial or cosine by range, and give zero beyond their support. Callers reach
 * them through kResampleKernels, which pairs each function with that support, so a changed cut-off
 * must be changed in the table too.
 */
#include "resample_kernels.h"

#include <cmath>
#include <numbers>

namespace vidrune {

namespace {
constexpr double kPi = std::numbers::pi;

double LanczosKernel(double t, double lobes) {
  double x = std::fabs(t);
  // At zero the formula below would divide zero by zero, so its limit is returned instead.
  if (x == 0) return 1.0;
  if (x >= lobes) return 0.0;
  double px = kPi * x;
  return lobes * std::sin(px) * std::sin(px / lobes) / (px * px);
}
}  // namespace

double BellKernel(double t) {
  double x = std::fabs(t);
  if (x < 0.5) return 0.75 - x * x;
  if (x < 1.5) return 0.5 * (x - 1.5) * (x - 1.5);
  return 0.0;
}

// Both edges are included, so a sample exactly halfway between two centres gets weight 1 from
// each.
double BoxKernel(double t) { return std::fabs(t) <= 0.5 ? 1.0 : 0.0; }

double CatmullRomKernel(double t) {
  double x = std::fabs(t);
  if (x <= 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
  if (x <= 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
  return 0.0;
}

double CosineKernel(double t) {
  double x = std::fabs(t);
  return x <= 1 ? (std::cos(kPi * x) + 1) / 2 : 0.0;
}

double CubicConvolutionKernel(double t) {
  double x = std::fabs(t);
  double x2 = x * x, x3 = x2 * x;
  if (x <= 1) return (4.0 / 3.0) * x3 - (7.0 / 3.0) * x2 + 1;
  if (x <= 2) return -(7.0 / 12.0) * x3 + 3 * x2 - (59.0 / 12.0) * x + 2.5;
  if (x <= 3) return (1.0 / 12.0) * x3 - (2.0 / 3.0) * x2 + 1.75 * x - 1.5;
  return 0.0;
}

double CubicSplineKernel(double t) {
  double x = std::fabs(t);
  if (x < 1) return 0.5 * x * x * x - x * x + 2.0 / 3.0;
  if (x < 2) return (2 - x) * (2 - x) * (2 - x) / 6.0;
  return 0.0;
}

double HermiteKernel(double t) {
  double x = std::fabs(t);
  return x < 1 ? 2 * x * x * x - 3 * x * x + 1 : 0.0;
}

double Lanczos3Kernel(double t) { return LanczosKernel(t, 3.0); }
double Lanczos8Kernel(double t) { return LanczosKernel(t, 8.0); }

double MitchellKernel(double t) {
  double x = std::fabs(t);
  double x2 = x * x, x3 = x2 * x;
  // This kernel smooths even at whole distances: the weight is 8/9 at 0 and 1/18 at 1, where both
  // branches agree, and 8/9 + 2/18 = 1.
  if (x < 1) return (7 * x3 - 12 * x2 + 16.0 / 3.0) / 6.0;
  if (x < 2) return (-(7.0 / 3.0) * x3 + 12 * x2 - 20 * x + 32.0 / 3.0) / 6.0;
  return 0.0;
}

double QuadraticKernel(double t) {
  double x = std::fabs(t);
  if (x <= 0.5) return 1 - 2 * x * x;
  // The weight dips below zero between 1 and 1.5; at 1.25 it is 1.5625 - 3.125 + 1.5 = -0.0625.
  if (x <= 1.5) return x * x - 2.5 * x + 1.5;
  return 0.0;
}

double QuadraticBSplineKernel(double t) {
  double x = std::fabs(t);
  if (x <= 0.5) return 0.75 - x * x;
  if (x <= 1.5) return 0.5 * x * x - 1.5 * x + 1.125;
  return 0.0;
}

double TriangleKernel(double t) {
  double x = std::fabs(t);
  return x < 1 ? 1 - x : 0.0;
}

// The order must follow ResampleFilter, whose value is the index: Lanczos3 is 8. The first and
// last entries have no function, so the pointer must be tested before it is called.
const ResampleKernelInfo kResampleKernels[15] = {
    {"Disable", nullptr, 0.0},
    {"Bell", BellKernel, 1.5},
    {"Box", BoxKernel, 0.5},
    {"Catmull Rom", CatmullRomKernel, 2.0},
    {"Cosine", CosineKernel, 1.0},
    {"Cubic Convolution", CubicConvolutionKernel, 3.0},
    {"Cubic Spline", CubicSplineKernel, 2.0},
    {"Hermite", HermiteKernel, 1.0},
    {"Lanczos3", Lanczos3Kernel, 3.0},
    {"Lanczos8", Lanczos8Kernel, 8.0},
    {"Mitchell", MitchellKernel, 2.0},
    {"Quadratic", QuadraticKernel, 1.5},
    {"Quadratic B-Spline", QuadraticBSplineKernel, 1.5},
    {"Triangle", TriangleKernel, 1.0},
    {"User", nullptr, 0.0},
};

}  // namespace vidrune
