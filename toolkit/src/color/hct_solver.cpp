#include "toolkit/src/color/hct_solver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "toolkit/src/color/color_math.h"
#include "toolkit/src/color/srgb.h"
#include "toolkit/src/color/viewing_conditions.h"

// Two ways to a colour. First, Newton's method on CAM16 lightness J, run backwards from hue and
// chroma to linear RGB: it converges in a few rounds whenever the colour is inside the gamut.
// When it is not, the answer lies on the surface of the RGB cube. The cube's slice at the wanted
// luminance Y is a convex polygon; walking its vertices finds the edge whose ends bracket the
// hue, and bisecting that edge on the planes where an 8-bit channel changes value finds the
// boundary colour of the hue without testing more points than can make a difference.

namespace toolkit {

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double kPi = std::numbers::pi;

// Relative luminance Y of linear sRGB: the middle row of the sRGB-to-XYZ matrix.
constexpr Vec3 kYFromLinearRgb = {0.2126, 0.7152, 0.0722};

Vec3 times(const Mat3& m, const Vec3& v) {
  return {
      v[0] * m[0][0] + v[1] * m[0][1] + v[2] * m[0][2],
      v[0] * m[1][0] + v[1] * m[1][1] + v[2] * m[1][2],
      v[0] * m[2][0] + v[1] * m[2][1] + v[2] * m[2][2],
  };
}

// What the solver needs of the standard viewing conditions, worked out once.
struct SolverTables {
  // Linear RGB (0-100) to the adapted cone responses that enter the nonlinear compression: the
  // sRGB-to-XYZ matrix, the CAM16 cone matrix, the adaptation gains and the luminance factor in
  // one. And its inverse.
  Mat3 discountFromLinear{};
  Mat3 linearFromDiscount{};
  // The linear value (0-100) at which the 8-bit channel steps from i to i + 1.
  std::array<double, 255> criticalPlanes{};

  SolverTables() {
    using Wide = long double;  // the same on both targets; the products are then rounded once
    const ViewingConditions& vc = ViewingConditions::standard();
    const Wide cone[3][3] = {{0.401288L, 0.650173L, -0.051461L},
                             {-0.250268L, 1.204414L, 0.045854L},
                             {-0.002079L, 0.048952L, 0.953127L}};
    const Wide xyz[3][3] = {{0.41233895L, 0.35762064L, 0.18051042L},
                            {0.2126L, 0.7152L, 0.0722L},
                            {0.01932141L, 0.11916382L, 0.95034478L}};
    Wide m[3][3];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        Wide sum = 0;
        for (int k = 0; k < 3; ++k) sum += cone[i][k] * xyz[k][j];
        m[i][j] = sum * static_cast<Wide>(vc.rgbD[i]) * static_cast<Wide>(vc.fl) / 100;
        discountFromLinear[i][j] = static_cast<double>(m[i][j]);
      }
    }
    // Inverse by cofactors.
    const Wide c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const Wide c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const Wide c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const Wide det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    const Wide inverse[3][3] = {
        {c00, m[0][2] * m[2][1] - m[0][1] * m[2][2], m[0][1] * m[1][2] - m[0][2] * m[1][1]},
        {c01, m[0][0] * m[2][2] - m[0][2] * m[2][0], m[0][2] * m[1][0] - m[0][0] * m[1][2]},
        {c02, m[0][1] * m[2][0] - m[0][0] * m[2][1], m[0][0] * m[1][1] - m[0][1] * m[1][0]},
    };
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j)
        linearFromDiscount[i][j] = static_cast<double>(inverse[i][j] / det);
    }
    for (int i = 0; i < 255; ++i) criticalPlanes[i] = linearized(i + 0.5);
  }
};

const SolverTables& tables() {
  static const SolverTables t;
  return t;
}

// The 8-bit channel value of a linear value, unrounded.
double encodedChannel(double linear) {
  const double normalized = linear / 100.0;
  const double encoded = normalized <= 0.0031308 ? normalized * 12.92
                                                 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
  return encoded * 255.0;
}

double compressed(double discounted) {
  const double af = std::pow(std::abs(discounted), 0.42);
  return signum(discounted) * 400.0 * af / (af + 27.13);
}

double uncompressed(double adapted) {
  const double magnitude = std::abs(adapted);
  const double base = std::max(0.0, 27.13 * magnitude / (400.0 - magnitude));
  return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// CAM16 hue in radians, (-pi, pi], of a linear RGB colour.
double hueOf(const Vec3& linear) {
  const Vec3 discounted = times(tables().discountFromLinear, linear);
  const double rA = compressed(discounted[0]);
  const double gA = compressed(discounted[1]);
  const double bA = compressed(discounted[2]);
  const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
  const double b = (rA + gA - 2.0 * bA) / 9.0;
  return std::atan2(b, a);
}

double wrapRadians(double angle) { return std::fmod(angle + kPi * 8, kPi * 2); }

// Whether going round the circle from a, b comes before c.
bool inCyclicOrder(double a, double b, double c) { return wrapRadians(b - a) < wrapRadians(c - a); }

// The point of segment [from, to] whose coordinate on `axis` is `value`.
Vec3 pointAt(const Vec3& from, double value, const Vec3& to, int axis) {
  const double t = (value - from[axis]) / (to[axis] - from[axis]);
  return {
      from[0] + (to[0] - from[0]) * t,
      from[1] + (to[1] - from[1]) * t,
      from[2] + (to[2] - from[2]) * t,
  };
}

bool inCube(double x) { return 0.0 <= x && x <= 100.0; }

// Where the plane of luminance y meets edge n of the RGB cube (0-100 per channel), or nothing.
// Edges 0-3 run along red, 4-7 along green, 8-11 along blue; the two fixed channels of an edge
// take 0 or 100 in the order 00, 0F, F0, FF.
bool cubeVertex(double y, int n, Vec3& vertex) {
  const double kR = kYFromLinearRgb[0];
  const double kG = kYFromLinearRgb[1];
  const double kB = kYFromLinearRgb[2];
  const double first = n % 4 <= 1 ? 0.0 : 100.0;
  const double second = n % 2 == 0 ? 0.0 : 100.0;
  if (n < 4) {
    const double g = first;
    const double b = second;
    vertex = {(y - g * kG - b * kB) / kR, g, b};
    return inCube(vertex[0]);
  }
  if (n < 8) {
    const double b = first;
    const double r = second;
    vertex = {r, (y - r * kR - b * kB) / kG, b};
    return inCube(vertex[1]);
  }
  const double r = first;
  const double g = second;
  vertex = {r, g, (y - r * kR - g * kG) / kB};
  return inCube(vertex[2]);
}

// The two vertices of the constant-luminance polygon between which the hue lies.
void bracketHue(double y, double hue, Vec3& left, Vec3& right) {
  double leftHue = 0;
  double rightHue = 0;
  bool found = false;
  bool narrowed = false;
  for (int n = 0; n < 12; ++n) {
    Vec3 mid;
    if (!cubeVertex(y, n, mid)) continue;
    const double midHue = hueOf(mid);
    if (!found) {
      left = right = mid;
      leftHue = rightHue = midHue;
      found = true;
      continue;
    }
    // Once a bracket exists, only vertices inside it can tighten it.
    if (!narrowed || inCyclicOrder(leftHue, midHue, rightHue)) {
      narrowed = true;
      if (inCyclicOrder(leftHue, hue, midHue)) {
        right = mid;
        rightHue = midHue;
      } else {
        left = mid;
        leftHue = midHue;
      }
    }
  }
}

// The most colourful linear RGB colour of the given luminance and hue, on the cube's surface.
Vec3 boundaryColor(double y, double hue) {
  Vec3 left;
  Vec3 right;
  bracketHue(y, hue, left, right);
  double leftHue = hueOf(left);
  const auto& planes = tables().criticalPlanes;
  for (int axis = 0; axis < 3; ++axis) {
    if (left[axis] == right[axis]) continue;
    int leftPlane;
    int rightPlane;
    if (left[axis] < right[axis]) {
      leftPlane = static_cast<int>(std::floor(encodedChannel(left[axis]) - 0.5));
      rightPlane = static_cast<int>(std::ceil(encodedChannel(right[axis]) - 0.5));
    } else {
      leftPlane = static_cast<int>(std::ceil(encodedChannel(left[axis]) - 0.5));
      rightPlane = static_cast<int>(std::floor(encodedChannel(right[axis]) - 0.5));
    }
    // Eight halvings cover the 255 planes.
    for (int i = 0; i < 8 && std::abs(rightPlane - leftPlane) > 1; ++i) {
      const int midPlane = static_cast<int>(std::floor((leftPlane + rightPlane) / 2.0));
      const Vec3 mid = pointAt(left, planes[midPlane], right, axis);
      const double midHue = hueOf(mid);
      if (inCyclicOrder(leftHue, hue, midHue)) {
        right = mid;
        rightPlane = midPlane;
      } else {
        left = mid;
        leftHue = midHue;
        leftPlane = midPlane;
      }
    }
  }
  return {(left[0] + right[0]) / 2, (left[1] + right[1]) / 2, (left[2] + right[2]) / 2};
}

// Newton's method on J for a colour inside the gamut; false when the colour is outside it.
bool solveInGamut(double hue, double chroma, double y, Color& out) {
  const ViewingConditions& vc = ViewingConditions::standard();
  const Mat3& linearFromDiscount = tables().linearFromDiscount;
  const double tInnerCoefficient = 1 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
  const double eHue = 0.25 * (std::cos(hue + 2.0) + 3.8);
  const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
  const double hSin = std::sin(hue);
  const double hCos = std::cos(hue);

  // J = 11 sqrt(Y) is close for mid tones; five rounds reach 0.002 of Y.
  double j = std::sqrt(y) * 11.0;
  for (int round = 0; round < 5; ++round) {
    const double jNormalized = j / 100.0;
    const double alpha = chroma == 0 || j == 0 ? 0.0 : chroma / std::sqrt(jNormalized);
    const double t = std::pow(alpha * tInnerCoefficient, 1.0 / 0.9);
    const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
    const double p2 = ac / vc.nbb;
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
    const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
    const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
    const Vec3 linear =
        times(linearFromDiscount, {uncompressed(rA), uncompressed(gA), uncompressed(bA)});
    if (linear[0] < 0 || linear[1] < 0 || linear[2] < 0) return false;
    const double fnj = kYFromLinearRgb[0] * linear[0] + kYFromLinearRgb[1] * linear[1] +
                       kYFromLinearRgb[2] * linear[2];
    if (fnj <= 0) return false;
    if (round == 4 || std::abs(fnj - y) < 0.002) {
      if (linear[0] > 100.01 || linear[1] > 100.01 || linear[2] > 100.01) return false;
      out = colorFromLinearRgb(linear[0], linear[1], linear[2]);
      return true;
    }
    // Y grows about as J squared.
    j = j - (fnj - y) * j / (2 * fnj);
  }
  return false;
}

}  // namespace

Color solveHct(double hue, double chroma, double tone) {
  if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999) return colorFromLstar(tone);
  const double radians = sanitizeDegrees(hue) / 180.0 * kPi;
  const double y = yFromLstar(tone);
  Color exact;
  if (solveInGamut(radians, chroma, y, exact)) return exact;
  const Vec3 linear = boundaryColor(y, radians);
  return colorFromLinearRgb(linear[0], linear[1], linear[2]);
}

}  // namespace toolkit
