#pragma once
// Magnitude spectra for signal tests: an iterative radix-2 FFT over a Blackman-Harris window
// (side lobes below -92 dB, main lobe four bins either side), so tones far apart can be measured
// against each other.
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace qm::test {

// The magnitudes of bins 0 to n/2 of the first n samples, n the largest power of two that fits.
// A full-scale sine centred on a bin reads about 0.36 * n / 2 there (the window's gain).
inline std::vector<double> MagnitudeSpectrum(const std::vector<double>& signal) {
    std::size_t n = 1;
    while (n * 2 <= signal.size()) n *= 2;
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        x[i] = signal[i] * w;
    }
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < length / 2; ++k, w *= step) {
                const std::complex<double> u = x[start + k], v = x[start + k + length / 2] * w;
                x[start + k] = u + v;
                x[start + k + length / 2] = u - v;
            }
        }
    }
    std::vector<double> magnitudes(n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k) magnitudes[k] = std::abs(x[k]);
    return magnitudes;
}

// The frequency of the strongest bin above bin 0, refined by a parabola through its neighbours.
inline double PeakFrequency(const std::vector<double>& magnitudes, double binWidth) {
    std::size_t peak = 1;
    for (std::size_t k = 1; k + 1 < magnitudes.size(); ++k)
        if (magnitudes[k] > magnitudes[peak]) peak = k;
    const double a = std::log(magnitudes[peak - 1]), b = std::log(magnitudes[peak]), c = std::log(magnitudes[peak + 1]);
    const double offset = 0.5 * (a - c) / (a - 2 * b + c);
    return (static_cast<double>(peak) + offset) * binWidth;
}

// The magnitude-weighted mean frequency of the signal, bin 0 left out.
inline double SpectralCentroid(const std::vector<double>& signal, double sampleRate) {
    const std::vector<double> magnitudes = MagnitudeSpectrum(signal);
    double weighted = 0.0, total = 0.0;
    for (std::size_t k = 1; k < magnitudes.size(); ++k) {
        weighted += static_cast<double>(k) * magnitudes[k];
        total += magnitudes[k];
    }
    const double binWidth = sampleRate / static_cast<double>(2 * (magnitudes.size() - 1));
    return weighted / total * binWidth;
}

}  // namespace qm::test
