#include "CommandLine.h"
#include "EditorCheck.h"
#include "HostCheck.h"
#include "Render.h"
#include "Stress.h"

#include <juce_events/juce_events.h>

namespace
{
int usage()
{
    std::printf ("usage: brasswick-host COMMAND [options]\n"
                 "  check BUNDLE.vst3      load the bundle as a DAW does and check what a host sees\n"
                 "%s%s%s",
                 host::renderUsage(), host::editorUsage(), host::stressUsage());
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto args = host::argumentsOf (argc, argv);

    if (args.size() < 1)
        return usage();

    const auto command = args[0];
    if (command == "check" && args.size() == 2)
    {
        const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);
        if (! bundle.exists())
        {
            std::fprintf (stderr, "check: no such bundle: %s\n", bundle.getFullPathName().toRawUTF8());
            return 1;
        }
        return host::runHostCheck (bundle);
    }
    if (command == "render")
        return host::runRender (juce::StringArray (args.begin() + 1, args.size() - 1));
    if (command == "editor")
        return host::runEditorCheck (juce::StringArray (args.begin() + 1, args.size() - 1));
    if (command == "stress")
        return host::runStress (juce::StringArray (args.begin() + 1, args.size() - 1));
    if (command == "pagecheck")
        return host::runPageCheck (juce::StringArray (args.begin() + 1, args.size() - 1));

    if (command == "check")
        std::fprintf (stderr, "brasswick-host: check takes one bundle\n");
    else
        std::fprintf (stderr, "brasswick-host: unknown command %s\n", command.toRawUTF8());
    return usage();
}
