#pragma once

#include "editor/PluginEditor.h"
#include "editor/frame/PaddedRgbImage.h"

#include <benchmark/benchmark.h>

#include <functional>

// The 24-bit frames below are in 4-byte pixels: the window image JUCE's software renderer paints on
// Windows. (Linux's X11 window image is 32-bit; measureWindowFrames covers both.)
inline juce::Image frameImage (int width, int height)
{
    return brasswick::makePaddedRgbImage (width, height, true);
}

// Six seconds at 30 ticks a second: longer than the four full-power captions' turn (4 x 1.4 s).
constexpr int warmUpTicks = 180;

// Times full repaints of an editor at its current size in the software renderer. Two frames and
// ticks first: the editor prepares its pictures for the window's scale in a tick.
inline void measurePaint (benchmark::State& state, BrasswickAudioProcessorEditor& editor)
{
    auto frame = frameImage (editor.getWidth(), editor.getHeight());
    for (int i = 0; i < 2; ++i)
    {
        juce::Graphics g (frame);
        editor.paint (g);
        editor.timerCallback();
    }
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        editor.paint (g);
        benchmark::ClobberMemory();
    }
}

// Times frames as a window at the given display scale sees them: the tick's work, then a full
// paint() through the scale transform into an image of the physical size (as JUCE paints on a
// high-density display). Six seconds of frames first (one turn of the four full-power captions), so
// the caches hold what a window that has been open a while holds.
inline void measureFrame (benchmark::State& state, BrasswickAudioProcessorEditor& editor, float displayScale)
{
    auto frame = frameImage (juce::roundToInt ((float) editor.getWidth() * displayScale),
                             juce::roundToInt ((float) editor.getHeight() * displayScale));
    const auto paintFrame = [&]
    {
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (displayScale));
        editor.paint (g);
    };
    for (int i = 0; i < warmUpTicks; ++i)
    {
        paintFrame();
        editor.timerCallback();
    }
    for (auto _ : state)
    {
        editor.timerCallback();
        paintFrame();
        benchmark::ClobberMemory();
    }
    state.counters["lettering copies"] = (double) editor.getLetteringCache().size();
    state.counters["lettering MB"] = (double) editor.getLetteringCache().bytes() / (1 << 20);
}

// Times frames as the window paints them with partial repaints: the tick, then paint() clipped to the
// area the tick asked for, onto the image kept from the frame before (nothing when it asked for
// nothing). Counts the share of the window repainted.
inline void measurePartialFrames (benchmark::State& state, BrasswickAudioProcessorEditor& editor)
{
    auto frame = frameImage (editor.getWidth(), editor.getHeight());
    const auto paintRequested = [&]
    {
        const auto& area = editor.getRequestedRepaint();
        if (area.isEmpty())
            return 0.0;
        juce::Graphics g (frame);
        g.reduceClipRegion (area);
        editor.paint (g);
        double pixels = 0.0;
        for (const auto& r : area)
            pixels += (double) r.getWidth() * r.getHeight();
        return pixels;
    };
    // Long enough for the meters and peak marks to settle, and a turn of the full-power captions.
    for (int i = 0; i < warmUpTicks; ++i)
    {
        editor.timerCallback();
        paintRequested();
    }
    double pixels = 0.0;
    for (auto _ : state)
    {
        editor.timerCallback();
        pixels += paintRequested();
        benchmark::ClobberMemory();
    }
    const double windowPixels = (double) editor.getWidth() * editor.getHeight();
    state.counters["repainted"] =
        benchmark::Counter (pixels / windowPixels / (double) juce::jmax<juce::int64> (1, state.iterations()));
}

// The window images JUCE's software renderer paints into: stock JUCE on Linux (X11) paints every
// window into a 32-bit ARGB image whose repainted rectangles are cleared first; an opaque window on
// Windows, and on Linux with our JUCE patch, into an RGB image in 4-byte pixels, not cleared.
enum class WindowImage
{
    stockX11,
    opaqueRgb
};

// Frames as an open window paints them: the requested rectangles at the display scale, then paint()
// clipped to them through the scale transform, into the platform's window image.
inline void measureWindowFrames (benchmark::State& state, BrasswickAudioProcessorEditor& editor, float displayScale,
                                 WindowImage windowImage, const std::function<void()>& beforeTick = {})
{
    const int width = juce::roundToInt ((float) editor.getWidth() * displayScale);
    const int height = juce::roundToInt ((float) editor.getHeight() * displayScale);
    const bool stock = windowImage == WindowImage::stockX11;
    auto frame = stock ? juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType())
                       : frameImage (width, height);
    double rectangles = 0.0;
    const auto paintRequested = [&]
    {
        juce::RectangleList<int> physical;
        for (const auto& r : editor.getRequestedRepaint())
            physical.add ((r.toFloat() * displayScale).getSmallestIntegerContainer());
        if (physical.isEmpty())
            return 0.0;
        rectangles += (double) physical.getNumRectangles();
        double pixels = 0.0;
        for (const auto& r : physical)
        {
            if (stock)
                frame.clear (r);
            pixels += (double) r.getWidth() * r.getHeight();
        }
        juce::LowLevelGraphicsSoftwareRenderer context (frame, {}, physical);
        juce::Graphics g (context);
        g.addTransform (juce::AffineTransform::scale (displayScale));
        editor.paint (g);
        return pixels;
    };
    const auto tick = [&]
    {
        if (beforeTick)
            beforeTick();
        editor.timerCallback();
    };
    for (int i = 0; i < warmUpTicks; ++i)
    {
        tick();
        paintRequested();
    }
    rectangles = 0.0;
    double pixels = 0.0;
    for (auto _ : state)
    {
        tick();
        pixels += paintRequested();
        benchmark::ClobberMemory();
    }
    // Each rectangle is cleared, clipped and blitted on its own.
    state.counters["rectangles"] = rectangles / (double) juce::jmax<juce::int64> (1, state.iterations());
    const double windowPixels = (double) frame.getWidth() * frame.getHeight();
    state.counters["repainted"] =
        benchmark::Counter (pixels / windowPixels / (double) juce::jmax<juce::int64> (1, state.iterations()));
}
