#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace resizehost
{
// The bundle's first plug-in, instantiated through JUCE's own VST3 hosting, with audio processed on
// a thread of its own at the pace of a real device while the message thread opens and closes editors.
class HostedPlugin
{
public:
    static std::unique_ptr<HostedPlugin> load (const juce::File& bundle, juce::String& error);
    ~HostedPlugin();

    juce::AudioPluginInstance& instance() noexcept { return *plugin; }
    void setParameter (const juce::String& name, float plainValue);
    void startAudio();
    void stopAudio();
    long long blocksProcessed() const noexcept { return blocks.load(); }

private:
    explicit HostedPlugin (std::unique_ptr<juce::AudioPluginInstance>);
    void processAudio();

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::atomic<bool> audioRunning { false };
    std::atomic<long long> blocks { 0 };
    std::thread audio;
};

// Busy loops on `threads` cores until stopped or until `seconds` have passed, whichever comes first,
// so that a run left behind can never keep the machine busy.
class BusyLoad
{
public:
    BusyLoad (int threads, double seconds);
    ~BusyLoad();

private:
    std::atomic<bool> stop { false };
    std::vector<std::thread> workers;
};

// A host's plug-in window: a desktop window that owns the editor, as JUCE's own host keeps it.
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::AudioProcessorEditor* editor);
    void closeButtonPressed() override {}
};

// JUCE's window code asks for atoms that only a window manager creates; without one (Xvfb) the X
// server answers with errors, which Xlib's default handler turns into an exit. Every JUCE copy in
// the process (the host's, the plug-in's) swaps the handler as it starts and stops, so this is
// called again after each of them may have.
void keepWindowSystemErrorsNonFatal();

// Keeps this process (and the threads it starts later) to the first `cores` of the cores it may use
// (all of them where there are fewer), so that its own busy loops load those cores as a small, busy
// machine would be loaded.
bool keepToCores (int cores);

// Runs the message loop for about `milliseconds`.
void runMessageLoop (int milliseconds);
} // namespace resizehost
