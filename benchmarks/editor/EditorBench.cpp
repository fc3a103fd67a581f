// Opening the editor (cold and with the shared pictures ready), one full paint() in the software
// renderer at the largest and smallest window, and the page cache build.

#include "PaintLoop.h"

#include <editor/PluginEditor.h>
#include <editor/drawing/PageBackground.h>
#include <editor/frame/PictureCache.h>
#include <plugin/PluginProcessor.h>

#include <benchmark/benchmark.h>

namespace
{
// Every iteration pays for the pictures as the first editor of a process does.
void editorFirstOpening (benchmark::State& state)
{
    BrasswickAudioProcessor processor;
    for (auto _ : state)
    {
        brasswick::releaseSharedPictures();
        BrasswickAudioProcessorEditor editor (processor);
        benchmark::DoNotOptimize (editor.getPageCache().image.getWidth());
    }
}
BENCHMARK (editorFirstOpening)->Unit (benchmark::kMillisecond)->Iterations (5);

void editorSecondOpening (benchmark::State& state)
{
    BrasswickAudioProcessor processor;
    brasswick::sharedPictureSet();
    for (auto _ : state)
    {
        BrasswickAudioProcessorEditor editor (processor);
        benchmark::DoNotOptimize (editor.getPageCache().image.getWidth());
    }
}
BENCHMARK (editorSecondOpening)->Unit (benchmark::kMillisecond);

// One frame of the editor's own paint() into a software image of the window's size, after the
// timer has prepared the pictures for that size.
void editorPaint (benchmark::State& state)
{
    const int width = (int) state.range (0), height = (int) state.range (1);
    BrasswickAudioProcessor processor;
    processor.apvts.getParameter ("drive")->setValueNotifyingHost ((float) state.range (2) / 100.0f);
    BrasswickAudioProcessorEditor editor (processor);
    editor.stopTimer();
    editor.setSize (width, height);
    measurePaint (state, editor);
}
BENCHMARK (editorPaint)
    ->Args ({ 860, 620, 25 })
    ->Args ({ 516, 372, 25 })
    ->Args ({ 860, 620, 100 })
    ->Args ({ 516, 372, 100 })
    ->Unit (benchmark::kMillisecond);

void pageCacheBuild (benchmark::State& state)
{
    const brasswick::EmbeddedFonts fonts;
    const auto pictures = brasswick::sharedPictureSet();
    const bool english = state.range (0) != 0;
    const float scale = (float) state.range (1);
    for (auto _ : state)
        benchmark::DoNotOptimize (brasswick::buildPageCache (english, pictures->logoPicture, &fonts, scale).getWidth());
}
BENCHMARK (pageCacheBuild)->Args ({ 1, 1 })->Args ({ 0, 1 })->Args ({ 1, 2 })->Unit (benchmark::kMillisecond);

void picturePreparation (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (brasswick::loadPictureSet().logoPicture.getWidth());
}
BENCHMARK (picturePreparation)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
