#pragma once

#include "editor/PluginEditor.h"

#include <benchmark/benchmark.h>

// Times full repaints of an editor at its current size in the software renderer. Two frames and
// ticks first: the editor prepares its pictures for the window's scale in a tick.
inline void measurePaint (benchmark::State& state, BrasswickAudioProcessorEditor& editor)
{
    juce::Image frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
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
