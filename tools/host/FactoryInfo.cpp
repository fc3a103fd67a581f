/*
 * Loads the module in a bundle, asks its factory about itself and then about each class it
 * registers, and copies the answers into a plain FactoryEntry. Class details come from
 * IPluginFactory2 where it answers and from the older PClassInfo otherwise; decodeTuid brings the
 * IDs from both into the same four words.
 */
#include "FactoryInfo.h"

#include "RawModule.h"

namespace host
{
// The four 32-bit words of a VST3 FUID, undoing the platform's byte layout of the TUID.
static void decodeTuid (const Steinberg::TUID tuid, juce::uint32 (&words)[4])
{
    const auto* b = reinterpret_cast<const juce::uint8*> (tuid);
    auto be32 = [b] (int i) { return (juce::uint32) b[i] << 24 | (juce::uint32) b[i + 1] << 16 | (juce::uint32) b[i + 2] << 8 | b[i + 3]; };
   #if COM_COMPATIBLE
    // The COM layout keeps the first word as one little-endian 32-bit field and the second as two
    // little-endian 16-bit fields: bytes 78 56 34 12 give 0x12345678, and BC 9A F0 DE give
    // 0x9ABCDEF0. The last eight bytes are big-endian in both layouts.
    words[0] = (juce::uint32) b[3] << 24 | (juce::uint32) b[2] << 16 | (juce::uint32) b[1] << 8 | b[0];
    words[1] = (juce::uint32) b[5] << 24 | (juce::uint32) b[4] << 16 | (juce::uint32) b[7] << 8 | b[6];
   #else
    words[0] = be32 (0);
    words[1] = be32 (4);
   #endif
    words[2] = be32 (8);
    words[3] = be32 (12);
}

FactoryEntry readFactory (const juce::File& bundle)
{
    FactoryEntry entry;
    RawModule module (bundle);

    if (auto* factory = module.getFactory())
    {
        Steinberg::PFactoryInfo info {};
        if (factory->getFactoryInfo (&info) == Steinberg::kResultOk)
        {
            // Set only once the factory info has been read; the class list below is filled either
            // way.
            entry.loaded = true;
            entry.vendor = info.vendor;
            entry.url = info.url;
            entry.email = info.email;
            entry.flags = info.flags;
        }

        Steinberg::IPluginFactory2* factory2 = nullptr;
        factory->queryInterface (Steinberg::IPluginFactory2::iid, (void**) &factory2);

        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            ClassEntry c;
            Steinberg::PClassInfo2 info2 {};
            if (factory2 != nullptr && factory2->getClassInfo2 (i, &info2) == Steinberg::kResultOk)
            {
                c.category = info2.category;
                c.name = info2.name;
                c.subCategories = info2.subCategories;
                c.vendor = info2.vendor;
                c.version = info2.version;
                c.sdkVersion = info2.sdkVersion;
                c.classFlags = info2.classFlags;
                c.cardinality = info2.cardinality;
                decodeTuid (info2.cid, c.classId);
            }
            else
            {
                // The older structure has no more than these fields, so sub-categories, vendor and
                // both versions stay empty and classFlags stays 0.
                Steinberg::PClassInfo info {};
                factory->getClassInfo (i, &info);
                c.category = info.category;
                c.name = info.name;
                c.cardinality = info.cardinality;
                decodeTuid (info.cid, c.classId);
            }
            entry.classes.push_back (c);
        }

        // queryInterface added a reference; it is given back while the module, a local destroyed
        // on return, still exists.
        if (factory2 != nullptr)
            factory2->release();
    }

    return entry;
}
} // namespace host
