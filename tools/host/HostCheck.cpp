/*
 * Checks a plug-in bundle against fixed expected values, gathering the results in one Checks
 * object whose finish() supplies the return value. The factory and the program lists are read from
 * the bundle first, so they are checked even when no instance can be created. One loaded instance
 * then goes through the parameter, layout and state checks. The state check changes parameter
 * values, so it must follow the parameter check, which reads the defaults.
 */
#include "HostCheck.h"

#include "Checks.h"
#include "FactoryInfo.h"
#include "PluginHost.h"
#include "UnitInfo.h"

namespace host
{
namespace
{
// Padding to eight digits keeps leading zeros, so 0xAB becomes "0x000000AB". The upper-casing
// applies to the digits alone, before the prefix is joined on.
juce::String hex (juce::uint32 v) { return "0x" + juce::String::toHexString ((juce::int64) v).paddedLeft ('0', 8).toUpperCase(); }

juce::uint32 fourCC (const char* s)
{
    // The first character lands in the top byte, so "TOBR" gives 0x544F4252. Going through uint8
    // first keeps a negative char from sign-extending over the other bytes. The string must hold
    // at least four characters.
    return (juce::uint32) (juce::uint8) s[0] << 24 | (juce::uint32) (juce::uint8) s[1] << 16
         | (juce::uint32) (juce::uint8) s[2] << 8 | (juce::uint32) (juce::uint8) s[3];
}

void checkFactory (Checks& checks, const juce::File& bundle)
{
    const auto factory = readFactory (bundle);
    checks.expect (factory.loaded, "module loads and returns a factory");
    checks.expectEqual (factory.vendor, "Tobrelle", "factory vendor");
    checks.expectEqual (factory.email, "mailto:packages@tobrelle.example", "factory e-mail");
    checks.expect ((factory.flags & 16) != 0, "factory has the Unicode flag", juce::String (factory.flags));
    // JUCE 8 also registers an empty "Plugin Compatibility Class" (it lists no VST2 IDs to replace);
    // hosts ignore it. The two classes that make the plug-in must be exactly these.
    struct Expected
    {
        const char* category;
        // The second word of the class ID, the only one in which the two classes differ.
        juce::uint32 word1;
    };
    const Expected expected[] = { { "Audio Module Class", 0x9182FAEB }, { "Component Controller Class", 0x1234ABCD } };

    for (const auto& c : factory.classes)
    {
        const bool known = c.category == expected[0].category || c.category == expected[1].category
                        || c.category == "Plugin Compatibility Class";
        checks.expect (known, "no unexpected factory class", c.category);
    }

    // The loop above rejects foreign classes but would pass an empty list; this one makes a
    // missing class fail.
    for (const auto& e : expected)
    {
        const auto found = std::find_if (factory.classes.begin(), factory.classes.end(),
                                         [&] (const ClassEntry& c) { return c.category == e.category; });
        checks.expect (found != factory.classes.end(), juce::String (e.category) + " present");
        // The failure is already recorded, and found must not be dereferenced at the end of the
        // list.
        if (found == factory.classes.end())
            continue;

        const auto& c = *found;
        const auto what = juce::String (e.category) + " ";
        checks.expectEqual (c.name, "Brasswick", what + "name");
        const juce::uint32 want[4] = { 0xABCDEF01, e.word1, fourCC ("TOBR"), fourCC ("BRWK") };
        juce::String got, wanted;
        // All four words are joined into one string on each side, so the ID is compared as a whole
        // and counts as one check.
        for (int w = 0; w < 4; ++w)
        {
            got << hex (c.classId[w]) << " ";
            wanted << hex (want[w]) << " ";
        }
        checks.expectEqual (got.trim(), wanted.trim(), what + "class ID");
        // These need the IPluginFactory2 details: with the PClassInfo fallback, sub-categories,
        // vendor, version and SDK version are empty and their checks fail.
        checks.expectEqual (c.subCategories, "Fx|Distortion|Filter", what + "sub-categories");
        checks.expectEqual (c.vendor, "Tobrelle", what + "vendor");
        checks.expectEqual (c.version, BRASSWICK_VERSION, what + "version");
        checks.expect (c.sdkVersion.startsWith ("VST 3."), what + "SDK version", c.sdkVersion);
        checks.expect (c.classFlags == 0, what + "class flags 0", juce::String ((int) c.classFlags));
        checks.expect (c.cardinality == 0x7FFFFFFF, what + "cardinality kManyInstances", juce::String (c.cardinality));
    }
}

// Programs as a VST3 host lists them: read through the controller's unit interface, where an
// unnamed program is rejected by Steinberg's validator.
void checkPrograms (Checks& checks, const juce::File& bundle)
{
    const auto info = readUnitInfo (bundle);
    checks.expect (info.controllerCreated, "edit controller created from the factory");
    checks.expect (info.hasUnitInfo, "edit controller offers IUnitInfo");
    // The remaining fields describe what the unit interface reported, so without it they would
    // only add follow-on failures.
    if (! info.hasUnitInfo)
        return;

    checks.expect (info.unitCount == 1, "one unit", juce::String (info.unitCount));
    checks.expectEqual (info.rootUnitName, "Root Unit", "unit 0 name");
    checks.expect (info.programLists.size() == 1, "one program list", juce::String ((int) info.programLists.size()));
    for (const auto& list : info.programLists)
    {
        const auto what = "program list \"" + list.name + "\" ";
        checks.expectEqual (list.name, "Factory Presets", "program list name");
        // The root unit refers to its programs by list ID, so a list with another ID would not
        // belong to unit 0 even if its name were right.
        checks.expect (list.id == info.rootProgramListId, what + "is the root unit's", juce::String (list.id));
        checks.expect (list.programCount == 1, what + "holds one program", juce::String (list.programCount));
        // Walks the names that were read rather than programCount, so the index stays in range if
        // the two disagree.
        for (int p = 0; p < list.programNames.size(); ++p)
            checks.expect (list.programNames[p].isNotEmpty(), what + "program " + juce::String (p) + " has a name");
        if (! list.programNames.isEmpty())
            checks.expectEqual (list.programNames[0], "Default", what + "program 0 name");
    }
}

void checkParameters (Checks& checks, juce::AudioPluginInstance& plugin)
{
    struct Expected
    {
        const char* name;
        const char* label;
        const char* defaultText;
        const char* minText;
        const char* maxText;
    };
    // Matched to the host's parameters by index, so the order counts as well as the names.
    // checkState relies on the same order for its first three.
    const Expected expected[] = {
        { "Drive", "%", "25.00", "0.00", "100.00" },
        { "Input", "dB", "0.00", "-24.00", "24.00" },
        { "Output", "dB", "0.00", "-24.00", "24.00" },
        { "Bypass", "", nullptr, nullptr, nullptr },
    };

    const auto& params = plugin.getParameters();
    checks.expect (params.size() == 4, "host lists four parameters", juce::String (params.size()));

    // With fewer than four parameters this stops at the last one; with more, the extra ones are
    // caught only by the count check above.
    for (int i = 0; i < juce::jmin (4, params.size()); ++i)
    {
        auto* p = params[i];
        const auto& e = expected[i];
        checks.expectEqual (p->getName (64), e.name, "parameter " + juce::String (i) + " name");
        checks.expect (p->isAutomatable(), juce::String (e.name) + " is automatable");
        // A null default text marks the on/off parameter, for which only the name, automatability
        // and initial value are checked.
        if (e.defaultText == nullptr)
        {
            checks.expect (p->getValue() == 0.0f, "Bypass defaults to off");
            continue;
        }
        checks.expectEqual (p->getLabel(), e.label, juce::String (e.name) + " label");
        checks.expectEqual (p->getCurrentValueAsText(), e.defaultText, juce::String (e.name) + " default text");
        // getText converts a normalised value without setting it, so 0 and 1 show the ends of the
        // range (for Input, "-24.00" and "24.00") while the parameter keeps its default.
        checks.expectEqual (p->getText (0.0f, 64), e.minText, juce::String (e.name) + " minimum text");
        checks.expectEqual (p->getText (1.0f, 64), e.maxText, juce::String (e.name) + " maximum text");
    }
}

void checkLayouts (Checks& checks, juce::AudioPluginInstance& plugin)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* what;
        Set in, out;
        bool accepted;
    };
    // Matching channel counts are needed but not enough: mono to stereo is refused in both
    // directions, and 5.1 is refused although its two sides match.
    const Case cases[] = {
        { "mono in, mono out", Set::mono(), Set::mono(), true },
        { "stereo in, stereo out", Set::stereo(), Set::stereo(), true },
        { "mono in, stereo out", Set::mono(), Set::stereo(), false },
        { "stereo in, mono out", Set::stereo(), Set::mono(), false },
        { "5.1 in, 5.1 out", Set::create5point1(), Set::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // Compared with the expected answer, so a refusal passes where one is wanted.
        checks.expect (plugin.checkBusesLayoutSupported (layout) == c.accepted,
                       juce::String (c.what) + (c.accepted ? " accepted" : " refused"));
    }
    // Leaves the instance in stereo for the state check that follows, whatever the probing above
    // did to it.
    checks.expect (plugin.setBusesLayout ([] {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (juce::AudioChannelSet::stereo());
        l.outputBuses.add (juce::AudioChannelSet::stereo());
        return l;
    }()), "stereo layout can be set back");
}

void checkState (Checks& checks, juce::AudioPluginInstance& first, const juce::File& bundle)
{
    auto& params = first.getParameters();
    // Nothing is recorded here because checkParameters has already failed the count of four.
    if (params.size() < 3)
        return;

    // Drive 60 %, input -6 dB, output +12 dB, set as a host automates them.
    const float normalised[3] = { 0.6f, 0.375f, 0.75f };
    // The values are normalised over linear ranges: 0.375 of the 48 dB span from -24 is -24 + 18 =
    // -6 dB, and 0.75 is -24 + 36 = 12 dB. The texts expected after the restore follow from this.
    for (int i = 0; i < 3; ++i)
    {
        params[i]->beginChangeGesture();
        params[i]->setValueNotifyingHost (normalised[i]);
        params[i]->endChangeGesture();
    }

    juce::MemoryBlock saved;
    first.getStateInformation (saved);
    auto chunk = extractComponentChunk (saved);
    auto xml = xmlFromComponentChunk (chunk);
    checks.expect (xml != nullptr && xml->hasTagName ("PARAMS"), "saved state holds a PARAMS document");
    if (xml == nullptr)
        return;
    // Must be checked before the attribute is added below. It shows that the "1" found at the end
    // can come only from the edited state.
    checks.expect (! xml->hasAttribute ("uiEnglish"), "fresh instance saves no language preference");

    // A host restores a project whose instance had chosen English.
    xml->setAttribute ("uiEnglish", "1");
    // Repacks in the reverse order of unpacking: the XML goes into the component chunk, then the
    // chunk into the full saved state.
    const auto edited = replaceComponentChunk (saved, withXmlInComponentChunk (chunk, *xml));

    juce::String error;
    // Restoring into a new instance is what gives the test its meaning: the first one already
    // holds these values and would pass even if the restore did nothing.
    auto second = loadPlugin (bundle, 48000.0, 512, error);
    checks.expect (second.instance != nullptr, "second instance loads", error);
    if (second.instance == nullptr)
        return;

    second.instance->setStateInformation (edited.getData(), (int) edited.getSize());
    // Compared as displayed text with two decimals, so tiny floating-point differences from the
    // round trip do not matter.
    const char* expectedText[3] = { "60.00", "-6.00", "12.00" };
    const char* names[3] = { "Drive", "Input", "Output" };
    for (int i = 0; i < 3; ++i)
        checks.expectEqual (second.instance->getParameters()[i]->getCurrentValueAsText(), expectedText[i],
                            juce::String ("restored ") + names[i]);

    // The language preference is not among the parameters checked here, so it is verified by
    // saving the second instance again and reading the attribute back.
    juce::MemoryBlock resaved;
    second.instance->getStateInformation (resaved);
    auto again = xmlFromComponentChunk (extractComponentChunk (resaved));
    checks.expect (again != nullptr && again->getStringAttribute ("uiEnglish") == "1",
                   "language preference survives the round trip");
}
} // namespace

int runHostCheck (const juce::File& bundle)
{
    Checks checks;
    checkFactory (checks, bundle);
    checkPrograms (checks, bundle);

    juce::String error;
    auto loaded = loadPlugin (bundle, 48000.0, 512, error);
    checks.expect (loaded.instance != nullptr, "plug-in instance created", error);
    // Without an instance the rest cannot run, but the failures gathered so far still reach the
    // result.
    if (loaded.instance == nullptr)
        return checks.finish();

    const auto& d = loaded.description;
    // Name, vendor and version again, this time as JUCE's hosting layer reports them rather than
    // as the raw factory does.
    checks.expectEqual (d.name, "Brasswick", "description name");
    checks.expectEqual (d.manufacturerName, "Tobrelle", "description vendor");
    checks.expectEqual (d.version, BRASSWICK_VERSION, "description version");
    checks.expect (! d.isInstrument, "not an instrument");
    // Read before checkLayouts sets a layout, so these are the channel counts the instance came up
    // with.
    checks.expect (loaded.instance->getTotalNumInputChannels() == 2 && loaded.instance->getTotalNumOutputChannels() == 2,
                   "stereo in and out by default");
    checks.expect (loaded.instance->getTailLengthSeconds() == 0.0, "tail is 0 s");
    checks.expect (loaded.instance->hasEditor(), "has an editor");

    checkParameters (checks, *loaded.instance);
    checkLayouts (checks, *loaded.instance);
    checkState (checks, *loaded.instance, bundle);
    return checks.finish();
}
} // namespace host
