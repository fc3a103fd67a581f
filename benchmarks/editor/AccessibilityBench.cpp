// What the page's screen reader elements add to a tick: new readings under audio (levels moving,
// now and then a clip) with the host moving the drive every tenth tick, each element's text compared
// with the one it last announced.

#include <editor/PluginEditor.h>
#include <plugin/PluginProcessor.h>

#include <benchmark/benchmark.h>

namespace
{
void accessibilityUpdate (benchmark::State& state)
{
    BrasswickAudioProcessor processor;
    BrasswickAudioProcessorEditor editor (processor);
    editor.stopTimer();
    auto& access = editor.getAccessibility();
    auto* drive = processor.apvts.getParameter ("drive");
    brasswick::PageAccessibility::Readings readings;
    int tick = 0;
    for (auto _ : state)
    {
        ++tick;
        readings.levels = { 0.001f * (float) (tick % 900), 0.5f, 0.25f, 0.001f * (float) (tick % 700) };
        readings.clipping[1] = tick % 50 < 12;
        if (tick % 10 == 0)
            drive->setValueNotifyingHost ((float) (tick % 100) / 100.0f);
        access.update (readings);
    }
    state.counters["notifications"] =
        benchmark::Counter (access.notificationsSent (brasswick::PageElement::drive)
                                + access.notificationsSent (brasswick::PageElement::caption)
                                + access.notificationsSent (brasswick::PageElement::outputMeter),
                            benchmark::Counter::kAvgIterations);
}
BENCHMARK (accessibilityUpdate)->Unit (benchmark::kMicrosecond);
} // namespace
