// The resampler's filter kernels: even functions of the distance from an
// output sample's centre, in kernel units, each with its support radius.
#pragma once

namespace vidrune {

double BellKernel(double t);
double BoxKernel(double t);
double CatmullRomKernel(double t);
double CosineKernel(double t);
double CubicConvolutionKernel(double t);
double CubicSplineKernel(double t);
double HermiteKernel(double t);
double Lanczos3Kernel(double t);
double Lanczos8Kernel(double t);
double MitchellKernel(double t);
double QuadraticKernel(double t);
double QuadraticBSplineKernel(double t);
double TriangleKernel(double t);

using ResampleKernelFn = double (*)(double);

enum class ResampleFilter : unsigned {
  Disable = 0, Bell, Box, CatmullRom, Cosine, CubicConvolution, CubicSpline, Hermite,
  Lanczos3, Lanczos8, Mitchell, Quadratic, QuadraticBSpline, Triangle, User,
};

struct ResampleKernelInfo {
  const char* name;
  ResampleKernelFn kernel;  // null for "Disable" and "User"
  double support;
};

// Indexed by filter type 0..14 ("Disable", the thirteen kernels, "User").
extern const ResampleKernelInfo kResampleKernels[15];

}  // namespace vidrune
