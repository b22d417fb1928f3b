#pragma once
// Least-squares polynomial fit, as the card computes calibration
// coefficients: y = c0 + c1 x + ... + c(terms-1) x^(terms-1).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace qarn::emu {

// Householder QR of the Vandermonde matrix, with x scaled into [-1, 1] so
// that the columns stay comparable. None when the points cannot determine
// the terms (fewer points than terms, repeated x, values not finite).
inline std::optional<std::vector<double>> FitPolynomial(std::span<const double> x, std::span<const double> y,
                                                        std::size_t terms) {
  const std::size_t points = x.size();
  if (terms == 0 || y.size() != points || points < terms) return std::nullopt;
  double scale = 0;
  for (const double value : x) scale = std::max(scale, std::abs(value));
  if (!std::isfinite(scale)) return std::nullopt;
  if (scale == 0) scale = 1;

  // columns[j][i] = (x[i] / scale)^j
  std::vector<std::vector<double>> columns(terms, std::vector<double>(points));
  for (std::size_t i = 0; i < points; ++i) {
    double power = 1;
    for (std::size_t j = 0; j < terms; ++j) {
      columns[j][i] = power;
      power *= x[i] / scale;
    }
  }
  std::vector<double> rhs(y.begin(), y.end());

  std::vector<double> reflector(points);
  for (std::size_t k = 0; k < terms; ++k) {
    double norm = 0;
    for (std::size_t i = k; i < points; ++i) norm += columns[k][i] * columns[k][i];
    norm = std::sqrt(norm);
    if (norm == 0) return std::nullopt;
    const double alpha = columns[k][k] > 0 ? -norm : norm;
    double length = 0;
    for (std::size_t i = k; i < points; ++i) {
      reflector[i] = columns[k][i] - (i == k ? alpha : 0);
      length += reflector[i] * reflector[i];
    }
    auto reflect = [&](std::vector<double>& column) {
      double dot = 0;
      for (std::size_t i = k; i < points; ++i) dot += reflector[i] * column[i];
      const double factor = 2 * dot / length;
      for (std::size_t i = k; i < points; ++i) column[i] -= factor * reflector[i];
    };
    for (std::size_t j = k; j < terms; ++j) reflect(columns[j]);
    reflect(rhs);
  }

  double largest = 0;
  for (std::size_t k = 0; k < terms; ++k) largest = std::max(largest, std::abs(columns[k][k]));
  std::vector<double> coefficients(terms);
  for (std::size_t k = terms; k-- > 0;) {
    if (std::abs(columns[k][k]) <= 1e-12 * largest) return std::nullopt;
    double sum = rhs[k];
    for (std::size_t j = k + 1; j < terms; ++j) sum -= columns[j][k] * coefficients[j];
    coefficients[k] = sum / columns[k][k];
  }
  double power = 1;
  for (double& coefficient : coefficients) {
    coefficient /= power;
    power *= scale;
    if (!std::isfinite(coefficient)) return std::nullopt;
  }
  return coefficients;
}

}  // namespace qarn::emu
