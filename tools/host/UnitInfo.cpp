/*
 * Reads a VST3 bundle's unit and program lists straight through the plug-in interfaces.
 * readUnitInfo finds the component class in the factory, creates the component and its controller,
 * connects them, and lets readLists copy what the controller reports into the entry. Teardown then
 * mirrors the setup. A step that fails ends the reading early, and the entry keeps what was
 * gathered so far.
 */
#include "UnitInfo.h"

#include "RawModule.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

namespace host
{
namespace
{
using namespace Steinberg;

juce::String fromString128 (const Vst::String128 text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

// Releases a queried interface when it goes out of scope.
template <typename Interface>
struct Ref
{
    // Holds a reference the callee has already counted, so nothing is added here and the
    // destructor gives back exactly one. Pass it by reference, as a copy would release the same
    // pointer twice.
    Interface* ptr = nullptr;
    ~Ref() { if (ptr != nullptr) ptr->release(); }
    Interface* operator->() const noexcept { return ptr; }
    explicit operator bool() const noexcept { return ptr != nullptr; }
    // Call this only while ptr is null: the callee overwrites it, and a pointer already held would
    // never be released.
    void** out() noexcept { return reinterpret_cast<void**> (&ptr); }
};

void readLists (Vst::IUnitInfo& info, UnitInfoEntry& entry)
{
    entry.unitCount = info.getUnitCount();
    Vst::UnitInfo root {};
    // Unit 0 is taken as the root unit.
    if (entry.unitCount > 0 && info.getUnitInfo (0, root) == kResultOk)
    {
        entry.rootUnitName = fromString128 (root.name);
        entry.rootProgramListId = root.programListId;
    }

    for (int32 i = 0; i < info.getProgramListCount(); ++i)
    {
        Vst::ProgramListInfo listInfo {};
        // A list that cannot be read is left out, so positions in programLists may differ from the
        // controller's list indices.
        if (info.getProgramListInfo (i, listInfo) != kResultOk)
            continue;
        ProgramListEntry list;
        list.id = listInfo.id;
        list.name = fromString128 (listInfo.name);
        list.programCount = listInfo.programCount;
        for (int32 p = 0; p < listInfo.programCount; ++p)
        {
            Vst::String128 name {};
            // A failed name still adds an empty string, which keeps each position equal to its
            // program index.
            list.programNames.add (info.getProgramName (listInfo.id, p, name) == kResultOk ? fromString128 (name) : juce::String());
        }
        entry.programLists.push_back (list);
    }
}
} // namespace

UnitInfoEntry readUnitInfo (const juce::File& bundle)
{
    UnitInfoEntry entry;
    // Declared before the Refs, so it is destroyed after they have released their interfaces.
    RawModule module (bundle);
    auto* factory = module.getFactory();
    if (factory == nullptr)
        return entry;

    // The first audio module class is the plug-in's component.
    TUID componentId {};
    bool found = false;
    for (int32 i = 0; i < factory->countClasses() && ! found; ++i)
    {
        PClassInfo info {};
        if (factory->getClassInfo (i, &info) == kResultOk && juce::String (info.category) == kVstAudioEffectClass)
        {
            std::memcpy (componentId, info.cid, sizeof (TUID));
            found = true;
        }
    }
    if (! found)
        return entry;

    Ref<Vst::IComponent> component;
    if (factory->createInstance (componentId, Vst::IComponent::iid, component.out()) != kResultOk || ! component)
        return entry;
    component->initialize (nullptr);

    TUID controllerId {};
    Ref<Vst::IEditController> controller;
    // If the component names no controller class, this block is skipped and only the component is
    // shut down.
    if (component->getControllerClassId (controllerId) == kResultOk
        && factory->createInstance (controllerId, Vst::IEditController::iid, controller.out()) == kResultOk && controller)
    {
        entry.controllerCreated = true;
        controller->initialize (nullptr);

        // Hosts connect the two halves before they ask the controller anything.
        Ref<Vst::IConnectionPoint> componentPoint, controllerPoint;
        component->queryInterface (Vst::IConnectionPoint::iid, componentPoint.out());
        controller->queryInterface (Vst::IConnectionPoint::iid, controllerPoint.out());
        if (componentPoint && controllerPoint)
        {
            componentPoint->connect (controllerPoint.ptr);
            controllerPoint->connect (componentPoint.ptr);
        }

        {
            // The inner scope releases the unit interface before the halves are disconnected and
            // the controller terminated.
            Ref<Vst::IUnitInfo> unitInfo;
            if (controller->queryInterface (Vst::IUnitInfo::iid, unitInfo.out()) == kResultOk && unitInfo)
            {
                entry.hasUnitInfo = true;
                readLists (*unitInfo.ptr, entry);
            }
        }

        if (componentPoint && controllerPoint)
        {
            controllerPoint->disconnect (componentPoint.ptr);
            componentPoint->disconnect (controllerPoint.ptr);
        }
        controller->terminate();
    }
    // Balances the component's initialize whether or not a controller was created. The Ref drops
    // the reference afterwards.
    component->terminate();
    return entry;
}
} // namespace host
