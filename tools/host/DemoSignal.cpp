/*
 * Synthesises a stereo demo piece entirely in memory from plucked strings and pitch-dropping
 * thumps. The piece is laid out bar by bar on a beat grid, and the generators add into separate
 * bass, drum and left and right chord tracks, so overlapping notes mix. Bass and drums then go
 * equally to both channels, the chords to their own sides, and the sum is faded out and scaled to
 * its final peak. One fixed-seed noise source feeds the plucks in turn, so reordering or adding
 * notes changes the sound of the later ones.
 */
#include "DemoSignal.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace host
{
namespace
{
constexpr double twoPi = 6.283185307179586;

double midiToHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

// Small deterministic noise source for the pluck excitations.
struct Noise
{
    // Must not be zero: shifting and XORing zero gives zero, so next() would return -1 forever.
    std::uint32_t state = 0x2545F491u;
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to -1 to 1.
        return (float) state / 2147483648.0f - 1.0f;
    }
};

// Karplus-Strong string: a noise burst circulating in a delay line with a damped averaging loop.
void addPluck (std::vector<float>& out, double rate, int startSample, double frequency, float level,
               float damping, float brightness, int lengthSamples, Noise& noise)
{
    // The delay length sets the pitch: 55 Hz at 48000 Hz gives 873 samples. At least 2, so that
    // the averaging below has two different samples to work on.
    const int period = std::max (2, (int) std::lround (rate / frequency));
    std::vector<float> line ((size_t) period);
    // Smooth the excitation a little: lower brightness gives a rounder, bass-like attack.
    float previous = 0.0f;
    for (auto& v : line)
    {
        const float n = noise.next();
        // One-pole low-pass: with brightness 0.25 a first noise value of 0.8 enters the line as
        // 0.2; at 1 the noise would pass unchanged.
        previous = previous + brightness * (n - previous);
        v = previous;
    }

    int index = 0;
    // A note running past the buffer is cut there, and its release then ends at the buffer's end.
    const int end = std::min ((int) out.size(), startSample + lengthSamples);
    const int fadeLength = std::min (lengthSamples / 4, (int) (0.03 * rate));
    for (int i = startSample; i < end; ++i)
    {
        const int next = (index + 1) % period;
        const float v = line[(size_t) index];
        // Averaging neighbours dulls the high partials faster than the low ones on every pass;
        // damping above 1 could make the string grow instead of decay.
        line[(size_t) index] = damping * 0.5f * (v + line[(size_t) next]);
        index = next;

        float gain = level;
        const int toEnd = end - i;
        if (toEnd < fadeLength)
            gain *= (float) toEnd / (float) fadeLength; // release, no click at the note's end
        out[(size_t) i] += gain * v;
    }
}

void addThump (std::vector<float>& out, double rate, int startSample, float level)
{
    const int length = (int) (0.25 * rate);
    double phase = 0.0;
    for (int i = 0; i < length && startSample + i < (int) out.size(); ++i)
    {
        const double t = i / rate;
        const double frequency = 45.0 + 90.0 * std::exp (-t * 30.0); // pitch drop
        // Phase is accumulated because the frequency falls from 135 towards 45 Hz; multiplying the
        // current frequency by t would bend the pitch wrongly.
        phase += twoPi * frequency / rate;
        out[(size_t) (startSample + i)] += (float) (level * std::exp (-t * 14.0) * std::sin (phase));
    }
}

void normalise (juce::AudioBuffer<float>& buffer, float targetPeak)
{
    const float peak = buffer.getMagnitude (0, buffer.getNumSamples());
    // A silent buffer is left alone, which avoids dividing by zero.
    if (peak > 0.0f)
        buffer.applyGain (targetPeak / peak);
}
} // namespace

juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds)
{
    const int length = std::max (1, (int) std::lround (sampleRate * seconds));
    std::vector<float> bass ((size_t) length, 0.0f), chordsLeft ((size_t) length, 0.0f),
        chordsRight ((size_t) length, 0.0f), drums ((size_t) length, 0.0f);
    Noise noise;

    const double beat = 60.0 / 112.0; // 112 bpm
    // Positions are rounded from the absolute beat, so rounding errors don't add up from note to
    // note.
    const auto at = [&] (double beats) { return (int) std::lround (beats * beat * sampleRate); };

    // Bass line in eighths over i - VI - III - VII in A minor.
    const int roots[] = { 45, 41, 48, 43 };
    const int pattern[] = { 0, 0, 12, 0, 7, 0, 10, 12 };
    // Chord voicings (minor/major triads with a seventh on top) for the same roots.
    const int chords[][4] = { { 57, 60, 64, 67 }, { 53, 57, 60, 64 }, { 55, 60, 64, 67 }, { 55, 59, 62, 67 } };

    // Rounds up to cover a partial last bar: 8 seconds hold 3.73 bars, so 4 are laid out and
    // starts beyond the end are skipped.
    const int bars = (int) (seconds / (4.0 * beat)) + 1;
    for (int bar = 0; bar < bars; ++bar)
    {
        const int chord = bar % 4;
        for (int e = 0; e < 8; ++e)
        {
            const int start = at (bar * 4.0 + e * 0.5);
            if (start >= length)
                break;
            addPluck (bass, sampleRate, start, midiToHz (roots[chord] + pattern[e] - 12), e % 2 == 0 ? 0.9f : 0.7f,
                      0.996f, 0.25f, at (0.45), noise);
        }
        // Chords strummed on beats 1 and 2.5, voices spread across the stereo field.
        for (double strum : { 0.0, 1.5, 3.0 })
        {
            for (int v = 0; v < 4; ++v)
            {
                // Each voice enters 12 ms after the one before, 576 samples at 48000 Hz.
                const int start = at (bar * 4.0 + strum) + (int) (0.012 * sampleRate) * v;
                if (start >= length)
                    break;
                const float pan = 0.2f + 0.2f * (float) v;
                std::vector<float>& side = v % 2 == 0 ? chordsLeft : chordsRight;
                std::vector<float>& other = v % 2 == 0 ? chordsRight : chordsLeft;
                // addPluck writes at absolute positions, so the scratch track spans the whole
                // piece; the copy below must cover the same at (1.4) samples as the note.
                std::vector<float> voice ((size_t) length, 0.0f);
                addPluck (voice, sampleRate, start, midiToHz (chords[chord][v]), 0.35f, 0.9985f, 0.7f, at (1.4), noise);
                for (int i = start; i < std::min (length, start + at (1.4)); ++i)
                {
                    // The two gains add up to 1: voice 0 is split 0.9 to 0.1, voice 3 0.6 to 0.4.
                    side[(size_t) i] += (1.0f - pan * 0.5f) * voice[(size_t) i];
                    other[(size_t) i] += pan * 0.5f * voice[(size_t) i];
                }
            }
        }
        for (int b = 0; b < 4; ++b)
            if (at (bar * 4.0 + b) < length)
                addThump (drums, sampleRate, at (bar * 4.0 + b), b % 2 == 0 ? 0.8f : 0.55f);
    }

    juce::AudioBuffer<float> out (2, length);
    for (int i = 0; i < length; ++i)
    {
        const float centre = bass[(size_t) i] + drums[(size_t) i];
        out.setSample (0, i, centre + chordsLeft[(size_t) i]);
        out.setSample (1, i, centre + chordsRight[(size_t) i]);
    }

    // Fade the last 50 ms so the piece ends cleanly.
    const int fade = std::min (length, (int) (0.05 * sampleRate));
    for (int ch = 0; ch < 2; ++ch)
        out.applyGainRamp (ch, length - fade, fade, 1.0f, 0.0f);

    // Comes after the fade, so the peak is measured on the finished piece.
    normalise (out, 0.5f); // -6 dBFS
    return out;
}
} // namespace host
