#include "FactoryInfo.h"

#include <pluginterfaces/base/ipluginbase.h>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace host
{
static juce::File moduleBinary (const juce::File& bundle)
{
    const auto name = bundle.getFileNameWithoutExtension();
   #if JUCE_WINDOWS
    return bundle.getChildFile ("Contents/x86_64-win/" + name + ".vst3");
   #else
    return bundle.getChildFile ("Contents/x86_64-linux/" + name + ".so");
   #endif
}

// The four 32-bit words of a VST3 FUID, undoing the platform's byte layout of the TUID.
static void decodeTuid (const Steinberg::TUID tuid, juce::uint32 (&words)[4])
{
    const auto* b = reinterpret_cast<const juce::uint8*> (tuid);
    auto be32 = [b] (int i) { return (juce::uint32) b[i] << 24 | (juce::uint32) b[i + 1] << 16 | (juce::uint32) b[i + 2] << 8 | b[i + 3]; };
   #if COM_COMPATIBLE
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
    const auto binary = moduleBinary (bundle);
    using GetFactoryProc = Steinberg::IPluginFactory* (PLUGIN_API*) ();

   #if JUCE_WINDOWS
    auto handle = LoadLibraryW (binary.getFullPathName().toWideCharPointer());
    if (handle == nullptr)
        return entry;
    using InitProc = bool (PLUGIN_API*) ();
    auto init = (InitProc) GetProcAddress (handle, "InitDll");
    auto exitDll = (InitProc) GetProcAddress (handle, "ExitDll");
    auto getFactory = (GetFactoryProc) GetProcAddress (handle, "GetPluginFactory");
    if (init != nullptr)
        init();
   #else
    auto handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return entry;
    using EntryProc = bool (PLUGIN_API*) (void*);
    using ExitProc = bool (PLUGIN_API*) ();
    auto moduleEntry = (EntryProc) dlsym (handle, "ModuleEntry");
    auto moduleExit = (ExitProc) dlsym (handle, "ModuleExit");
    auto getFactory = (GetFactoryProc) dlsym (handle, "GetPluginFactory");
    if (moduleEntry != nullptr)
        moduleEntry (handle);
   #endif

    if (auto* factory = getFactory != nullptr ? getFactory() : nullptr)
    {
        Steinberg::PFactoryInfo info {};
        if (factory->getFactoryInfo (&info) == Steinberg::kResultOk)
        {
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
                Steinberg::PClassInfo info {};
                factory->getClassInfo (i, &info);
                c.category = info.category;
                c.name = info.name;
                c.cardinality = info.cardinality;
                decodeTuid (info.cid, c.classId);
            }
            entry.classes.push_back (c);
        }

        if (factory2 != nullptr)
            factory2->release();
        factory->release();
    }

   #if JUCE_WINDOWS
    if (exitDll != nullptr)
        exitDll();
    FreeLibrary (handle);
   #else
    if (moduleExit != nullptr)
        moduleExit();
    dlclose (handle);
   #endif
    return entry;
}
} // namespace host
