#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace brasswick::metertest
{
// An independent true-peak meter: 16x polyphase interpolation with a Kaiser-windowed sinc
// (beta 9, 1024 taps per phase). Its passband reaches 0.497 of the rate (ripple and stopband
// near -90 dB), so unlike a meter built for loudness work it neither reads the top of the band
// low nor high. Phase 0 is the sample itself. Built in double, run in float.
class TruePeakMeter
{
public:
    static constexpr int factor = 16;
    static constexpr int tapsPerPhase = 1024;
    static constexpr int half = tapsPerPhase / 2;

    TruePeakMeter()
    {
        const double pi = 3.14159265358979323846, beta = 9.0;
        const auto besselI0 = [] (double x)
        {
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 60; ++k)
            {
                term *= (x / (2.0 * k)) * (x / (2.0 * k));
                sum += term;
            }
            return sum;
        };
        taps.assign ((size_t) factor * tapsPerPhase, 0.0f);
        for (int p = 1; p < factor; ++p)
        {
            std::vector<double> g ((size_t) tapsPerPhase);
            double sum = 0.0;
            for (int i = 0; i < tapsPerPhase; ++i)
            {
                // Tap i weights the sample i - half + 1 after n; the point sits at n + p / 16.
                const double tau = (double) p / factor - (double) (i - half + 1);
                const double r = tau / (half + 0.5);
                const double window = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (beta);
                g[(size_t) i] = window * std::sin (pi * tau) / (pi * tau);
                sum += g[(size_t) i];
            }
            for (int i = 0; i < tapsPerPhase; ++i)
                taps[(size_t) (p * tapsPerPhase + i)] = (float) (g[(size_t) i] / sum);
        }
    }

    // Largest absolute value of the reconstructed signal, samples included, between sample
    // `from` and sample `to` (the whole signal by default; all of it is used to reconstruct).
    float peak (const std::vector<float>& x, int from = 0, int to = -1) const
    {
        const int n = (int) x.size();
        to = to < 0 ? n : std::min (to, n);
        from = std::max (0, from);
        float result = 0.0f;
        for (int i = from; i < to; ++i)
            result = std::max (result, std::fabs (x[(size_t) i]));

        // Zero padding on both sides; y[m] for a phase sums padded[m + i] * tap[i].
        std::vector<float> padded ((size_t) (n + tapsPerPhase), 0.0f);
        std::copy (x.begin(), x.end(), padded.begin() + (half - 1));
        constexpr int tile = 2048;
        std::vector<float> acc (tile);
        for (int start = from; start < to; start += tile)
        {
            const int count = std::min (tile, to - start);
            for (int p = 1; p < factor; ++p)
            {
                const float* g = taps.data() + (size_t) p * tapsPerPhase;
                std::fill (acc.begin(), acc.begin() + count, 0.0f);
                // Tap-outer order keeps the inner loop a plain multiply-add over samples, which
                // the compiler vectorises without reordering any sum.
                for (int i = 0; i < tapsPerPhase; ++i)
                {
                    const float gi = g[i];
                    const float* in = padded.data() + start + i;
                    for (int m = 0; m < count; ++m)
                        acc[(size_t) m] += gi * in[m];
                }
                for (int m = 0; m < count; ++m)
                    result = std::max (result, std::fabs (acc[(size_t) m]));
            }
        }
        return result;
    }

    static double decibels (double linear) { return 20.0 * std::log10 (std::max (linear, 1e-12)); }

private:
    std::vector<float> taps; // [phase][tap], phase 0 unused
};
} // namespace brasswick::metertest
