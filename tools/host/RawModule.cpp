/*
 * Loads a VST3 binary with the platform loader, runs its entry function if it exports one, and
 * asks it for its factory. The destructor goes backwards: it releases the factory, runs the exit
 * function and unloads the binary. A failed load leaves both members null, and the destructor then
 * does nothing.
 */
#include "RawModule.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace host
{
namespace
{
juce::File moduleBinary (const juce::File& bundle)
{
    const auto name = bundle.getFileNameWithoutExtension();
   #if JUCE_WINDOWS
    return bundle.getChildFile ("Contents/x86_64-win/" + name + ".vst3");
   #else
    // The binary carries the bundle's name: Brasswick.vst3 holds
    // Contents/x86_64-linux/Brasswick.so.
    return bundle.getChildFile ("Contents/x86_64-linux/" + name + ".so");
   #endif
}

using GetFactoryProc = Steinberg::IPluginFactory* (PLUGIN_API*) ();
} // namespace

RawModule::RawModule (const juce::File& bundle)
{
    const auto binary = moduleBinary (bundle);
   #if JUCE_WINDOWS
    auto* module = LoadLibraryW (binary.getFullPathName().toWideCharPointer());
    if (module == nullptr)
        return;
    handle = module;
    using InitProc = bool (PLUGIN_API*) ();
    if (auto init = (InitProc) GetProcAddress (module, "InitDll"))
        init();
    auto getFactory = (GetFactoryProc) GetProcAddress (module, "GetPluginFactory");
   #else
    // RTLD_NOW makes an unresolved symbol fail here and not in a later call; RTLD_LOCAL keeps the
    // module's symbols from resolving those of other libraries.
    handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return;
    using EntryProc = bool (PLUGIN_API*) (void*);
    if (auto moduleEntry = (EntryProc) dlsym (handle, "ModuleEntry"))
        moduleEntry (handle);
    auto getFactory = (GetFactoryProc) dlsym (handle, "GetPluginFactory");
   #endif
    // Without a factory the handle stays set, so the module is still unloaded.
    factory = getFactory != nullptr ? getFactory() : nullptr;
}

RawModule::~RawModule()
{
    // The factory's code lives in the module, so it must be released before the unload.
    if (factory != nullptr)
        factory->release();
    if (handle == nullptr)
        return;
   #if JUCE_WINDOWS
    using ExitProc = bool (PLUGIN_API*) ();
    if (auto exitDll = (ExitProc) GetProcAddress ((HMODULE) handle, "ExitDll"))
        exitDll();
    FreeLibrary ((HMODULE) handle);
   #else
    using ExitProc = bool (PLUGIN_API*) ();
    if (auto moduleExit = (ExitProc) dlsym (handle, "ModuleExit"))
        moduleExit();
    dlclose (handle);
   #endif
}
} // namespace host
