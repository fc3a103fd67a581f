// One full paint() of the editor at each drive stage (its middle, and full power), at the largest
// and smallest window, with the pictures and with none (the vector forms), in the software renderer.

#include "PaintLoop.h"

#include <editor/PluginEditor.h>
#include <editor/drawing/Mascot.h>
#include <editor/frame/PictureCache.h>
#include <editor/drawing/Rumble.h>
#include <editor/drawing/SpeechBalloon.h>
#include <editor/drawing/SpeedLines.h>
#include <plugin/PluginProcessor.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// Stage middles 0..5, then full power.
constexpr float stageDrives[] = { 1.0f / 12.0f, 3.0f / 12.0f,  5.0f / 12.0f, 7.0f / 12.0f,
                                  9.0f / 12.0f, 11.0f / 12.0f, 1.0f };

// An editor of a processor of its own, at a drive and language, its timer stopped: ticked by hand.
struct HeldEditor
{
    HeldEditor (float drive, bool pictures, bool english, int width, int height)
    {
        processor.setUiLanguagePreference (english ? 1 : 0);
        processor.apvts.getParameter ("drive")->setValueNotifyingHost (drive);
        editor = std::make_unique<BrasswickAudioProcessorEditor> (
            processor, pictures ? brasswick::sharedPictureSet() : std::make_shared<const brasswick::PictureSet>());
        editor->stopTimer();
        editor->setSize (width, height);
    }

    BrasswickAudioProcessor processor;
    std::unique_ptr<BrasswickAudioProcessorEditor> editor;
};

std::string stageLabel (float drive, int64_t stage, bool pictures)
{
    return (drive >= 1.0f ? juce::String ("full power") : "stage " + juce::String (stage)).toStdString()
           + (pictures ? ", pictures" : ", vector");
}

void stageFrame (benchmark::State& state)
{
    const int width = static_cast<int> (state.range (0)), height = static_cast<int> (state.range (1));
    const float drive = stageDrives[state.range (2)];
    const bool pictures = state.range (3) != 0;
    HeldEditor held (drive, pictures, false, width, height); // two-line Japanese captions: the larger layout
    measurePaint (state, *held.editor);
    state.SetLabel (stageLabel (drive, state.range (2), pictures));
}

void stageArguments (benchmark::internal::Benchmark* b)
{
    for (int pictures : { 1, 0 })
        for (auto size : { std::pair<int, int> { 860, 620 }, std::pair<int, int> { 516, 372 } })
            for (int stage = 0; stage < 7; ++stage)
                b->Args ({ size.first, size.second, stage, pictures });
}
BENCHMARK (stageFrame)->Apply (stageArguments)->Unit (benchmark::kMillisecond);

// One frame with its tick at every stage, both sizes, pictures and vector forms, both languages, at
// display scales 1, 1.5 and 2: the whole page painted, as after a resize or an exposed window.
void stageFrameWithTick (benchmark::State& state)
{
    const int width = static_cast<int> (state.range (0)), height = static_cast<int> (state.range (1));
    const float drive = stageDrives[state.range (2)];
    const bool pictures = state.range (3) != 0;
    const bool english = state.range (4) != 0;
    const float displayScale = static_cast<float> (state.range (5)) / 100.0f;
    HeldEditor held (drive, pictures, english, width, height);
    measureFrame (state, *held.editor, displayScale);
    state.SetLabel (stageLabel (drive, state.range (2), pictures) + (english ? ", EN" : ", JP") + ", scale "
                    + juce::String (displayScale, 1).toStdString());
}

void scaledArguments (benchmark::internal::Benchmark* b)
{
    for (int scale : { 100, 150, 200 })
        for (int pictures : { 1, 0 })
            for (auto size : { std::pair<int, int> { 860, 620 }, std::pair<int, int> { 516, 372 } })
                for (int english : { 0, 1 })
                    for (int stage = 0; stage < 7; ++stage)
                        b->Args ({ size.first, size.second, stage, pictures, english, scale });
}
BENCHMARK (stageFrameWithTick)->Apply (scaledArguments)->Unit (benchmark::kMillisecond);

// The first turn of the four full-power captions after the window opens (168 frames, 5.6 s), while the
// lettering cache fills: whole frames with their ticks at 860 x 620 and the given display scale.
void fullPowerFirstTurn (benchmark::State& state)
{
    const float displayScale = static_cast<float> (state.range (0)) / 100.0f;
    constexpr int frames = 168;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = std::make_unique<BrasswickAudioProcessor>();
        processor->setUiLanguagePreference (1);
        processor->apvts.getParameter ("drive")->setValueNotifyingHost (1.0f);
        auto editor = std::make_unique<BrasswickAudioProcessorEditor> (*processor, brasswick::sharedPictureSet());
        editor->stopTimer();
        editor->setSize (860, 620);
        auto frame = frameImage (juce::roundToInt (860.0f * displayScale), juce::roundToInt (620.0f * displayScale));
        state.ResumeTiming();
        for (int i = 0; i < frames; ++i)
        {
            editor->timerCallback();
            juce::Graphics g (frame);
            g.addTransform (juce::AffineTransform::scale (displayScale));
            editor->paint (g);
        }
        benchmark::ClobberMemory();
        state.PauseTiming(); // closing the editor is not a frame
        editor.reset();
        processor.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed (state.iterations() * frames);
    state.SetLabel ("full power, pictures, EN, scale " + juce::String (displayScale, 1).toStdString()
                    + "; items: frames");
}
BENCHMARK (fullPowerFirstTurn)->Arg (100)->Arg (200)->Iterations (3)->Unit (benchmark::kMillisecond);

// Frames as an open window paints them (drive held, no audio): the tick and the repaint of only what
// changed. Between stage 0 and 4 with the pictures nothing moves; stage 5 pulses and shakes.
void stagePartialFrame (benchmark::State& state)
{
    const float drive = stageDrives[state.range (0)];
    const bool pictures = state.range (1) != 0;
    HeldEditor held (drive, pictures, false, 860, 620);
    measurePartialFrames (state, *held.editor);
    state.SetLabel (stageLabel (drive, state.range (0), pictures));
}
BENCHMARK (stagePartialFrame)->ArgsProduct ({ { 0, 1, 2, 3, 4, 5, 6 }, { 1, 0 } })->Unit (benchmark::kMillisecond);

// The same frames as an open window paints them, at display scales 1 and 2: into stock JUCE's X11
// window image (32-bit, each repainted rectangle cleared first) and into an opaque window's image on
// Windows, which our patched JUCE uses on Linux too (24-bit in 4-byte pixels).
void stageWindowFrame (benchmark::State& state)
{
    const float drive = stageDrives[state.range (0)];
    const bool pictures = state.range (1) != 0;
    const float displayScale = static_cast<float> (state.range (2)) / 100.0f;
    const bool opaque = state.range (3) != 0;
    HeldEditor held (drive, pictures, false, 860, 620);
    measureWindowFrames (state, *held.editor, displayScale, opaque ? WindowImage::opaqueRgb : WindowImage::stockX11);
    state.SetLabel (stageLabel (drive, state.range (0), pictures) + ", scale "
                    + juce::String (displayScale, 1).toStdString() + (opaque ? ", opaque 4-byte RGB" : ", stock X11"));
}
BENCHMARK (stageWindowFrame)
    ->ArgsProduct ({ { 0, 3, 4, 5, 6 }, { 1, 0 }, { 100, 200 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond);

// The meters under audio on a quiet page (drive 0, pictures: nothing else moves), as the window paints
// them at display scales 1 and 2, into stock JUCE's X11 image and the opaque 4-byte one. The levels swing through
// the scale tick by tick as a track's would, the peak marks hanging and sinking.
void meterWindowFrame (benchmark::State& state)
{
    const float displayScale = static_cast<float> (state.range (0)) / 100.0f;
    const bool opaque = state.range (1) != 0;
    HeldEditor held (stageDrives[0], true, false, 860, 620);
    auto& p = held.processor;
    int tick = 0;
    const auto play = [&]
    {
        const float t = static_cast<float> (tick++);
        const auto level = [t] (float rate, float phase)
        { return 0.02f + 0.6f * std::abs (std::sin (rate * t + phase)) * (0.6f + 0.4f * std::sin (0.05f * t)); };
        p.inputLevelLeft.store (level (0.9f, 0.0f));
        p.inputLevelRight.store (level (0.8f, 0.5f));
        p.outputLevelLeft.store (level (0.9f, 1.0f));
        p.outputLevelRight.store (level (0.7f, 1.5f));
    };
    measureWindowFrames (state, *held.editor, displayScale, opaque ? WindowImage::opaqueRgb : WindowImage::stockX11,
                         play);
    state.SetLabel ("meters under audio, scale " + juce::String (displayScale, 1).toStdString()
                    + (opaque ? ", opaque 4-byte RGB" : ", stock X11"));
}
BENCHMARK (meterWindowFrame)->ArgsProduct ({ { 100, 200 }, { 0, 1 } })->Unit (benchmark::kMillisecond);

// Frames while the host automates the drive (a sweep up and down over four seconds), as the window
// paints them at display scales 1 and 2 into the opaque 4-byte image: the drive never holds, so the
// balloon's lettering and the vector balloon's shapes have no copies and are painted afresh.
void driveSweepFrame (benchmark::State& state)
{
    const bool pictures = state.range (0) != 0;
    const float displayScale = static_cast<float> (state.range (1)) / 100.0f;
    HeldEditor held (0.5f, pictures, false, 860, 620);
    auto* drive = held.processor.apvts.getParameter ("drive");
    int tick = 0;
    const auto sweep = [&]
    {
        const float phase = juce::MathConstants<float>::twoPi * static_cast<float> (tick++) / 120.0f;
        drive->setValueNotifyingHost (0.5f + 0.45f * std::sin (phase));
    };
    measureWindowFrames (state, *held.editor, displayScale, WindowImage::opaqueRgb, sweep);
    state.SetLabel (std::string ("drive sweeping, ") + (pictures ? "pictures" : "vector") + ", scale "
                    + juce::String (displayScale, 1).toStdString());
}
BENCHMARK (driveSweepFrame)->ArgsProduct ({ { 1, 0 }, { 100, 200 } })->Unit (benchmark::kMillisecond);

// Each drive-reactive layer alone, drawn in design space at one pixel per unit: where a frame's
// time goes.
void layerAlone (benchmark::State& state)
{
    using Layer = void (*) (juce::Graphics&, const brasswick::PageView&);
    constexpr Layer layers[] = {
        brasswick::drawSpeedLines,
        [] (juce::Graphics& g, const brasswick::PageView& view) { brasswick::drawMascot (g, view, brasswick::plainParts()); },
        [] (juce::Graphics& g, const brasswick::PageView& view) { brasswick::drawRumble (g, view, brasswick::plainParts()); },
        [] (juce::Graphics& g, const brasswick::PageView& view) { brasswick::drawSpeechBalloon (g, view, brasswick::plainParts()); }
    };
    constexpr const char* names[] = { "speed lines", "mascot", "rumble", "balloon" };
    const auto layer = layers[state.range (0)];
    const float drive = stageDrives[state.range (1)];
    const bool pictures = state.range (2) != 0;

    const brasswick::EmbeddedFonts fonts;
    const auto set = pictures ? brasswick::picturesForScale (brasswick::sharedPictureSet(), 1.0f)
                              : std::make_shared<const brasswick::PictureSet>();
    brasswick::PageView view;
    view.smoothedDrive = drive;
    view.animationTime = 0.7;
    view.pictures = set.get();
    view.fonts = &fonts;

    juce::Image frame (juce::Image::RGB, 860, 620, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        layer (g, view);
        benchmark::ClobberMemory();
    }
    state.SetLabel (std::string (names[state.range (0)]) + (pictures ? ", pictures" : ", vector"));
}

void layerArguments (benchmark::internal::Benchmark* b)
{
    for (int pictures : { 1, 0 })
        for (int layer = 0; layer < 4; ++layer)
            for (int stage : { 0, 3, 5, 6 })
                b->Args ({ layer, stage, pictures });
}
BENCHMARK (layerAlone)->Apply (layerArguments)->Unit (benchmark::kMillisecond);
} // namespace
