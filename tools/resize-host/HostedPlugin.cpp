#include "HostedPlugin.h"

#include <X11/Xlib.h>

#include <sched.h>

#include <chrono>
#include <cmath>

namespace resizehost
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
} // namespace

std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundle, juce::String& error)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());
    auto* vst3 = formats.getFormat (0);

    juce::OwnedArray<juce::PluginDescription> found;
    vst3->findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        error = "no VST3 plug-in in " + bundle.getFullPathName();
        return nullptr;
    }
    auto instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        return nullptr;

    instance->enableAllBuses();
    instance->prepareToPlay (sampleRate, blockSize);
    return std::unique_ptr<HostedPlugin> (new HostedPlugin (std::move (instance)));
}

HostedPlugin::HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> p) : plugin (std::move (p)) {}

HostedPlugin::~HostedPlugin()
{
    stopAudio();
    plugin->releaseResources();
}

void HostedPlugin::setParameter (const juce::String& name, float plainValue)
{
    for (auto* p : plugin->getParameters())
        if (p->getName (64) == name)
        {
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                p->setValueNotifyingHost (ranged->convertTo0to1 (plainValue));
            else
                p->setValueNotifyingHost (plainValue / 100.0f);
        }
}

void HostedPlugin::startAudio()
{
    if (audioRunning.exchange (true))
        return;
    audio = std::thread ([this] { processAudio(); });
}

void HostedPlugin::stopAudio()
{
    audioRunning = false;
    if (audio.joinable())
        audio.join();
}

void HostedPlugin::processAudio()
{
    const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    const auto period = std::chrono::microseconds ((long long) (1.0e6 * blockSize / sampleRate));
    auto next = std::chrono::steady_clock::now();
    double phase = 0.0;
    while (audioRunning)
    {
        // A loud sine, so the meters and clip lights move while windows open and close.
        for (int i = 0; i < blockSize; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / sampleRate)
            for (int c = 0; c < channels; ++c)
                buffer.setSample (c, i, (float) (0.9 * std::sin (phase)));
        plugin->processBlock (buffer, midi);
        ++blocks;
        next += period;
        std::this_thread::sleep_until (next);
    }
}

BusyLoad::BusyLoad (int threads, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    for (int i = 0; i < threads; ++i)
        workers.emplace_back (
            [this, deadline]
            {
                volatile double sink = 1.0;
                while (! stop.load (std::memory_order_relaxed) && std::chrono::steady_clock::now() < deadline)
                    for (int k = 0; k < 10000; ++k)
                        sink = sink * 1.0000001 + 1.0e-9;
            });
}

BusyLoad::~BusyLoad()
{
    stop = true;
    for (auto& w : workers)
        w.join();
}

HostWindow::HostWindow (juce::AudioProcessorEditor* editor)
    : juce::DocumentWindow ("resize host", juce::Colours::black, 0, true)
{
    setUsingNativeTitleBar (true);
    setContentOwned (editor, true);
    setTopLeftPosition (60, 60);
    setVisible (true);
}

void keepWindowSystemErrorsNonFatal()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}

bool keepToCores (int cores)
{
    cpu_set_t allowed, kept;
    if (sched_getaffinity (0, sizeof (allowed), &allowed) != 0)
        return false;
    CPU_ZERO (&kept);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
        if (CPU_ISSET (cpu, &allowed))
        {
            CPU_SET (cpu, &kept);
            ++taken;
        }
    // A machine with fewer cores keeps them all.
    return CPU_COUNT (&kept) > 0 && sched_setaffinity (0, sizeof (kept), &kept) == 0;
}

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace resizehost
