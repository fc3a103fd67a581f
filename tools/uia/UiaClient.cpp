// brasswick-uia: a small Windows UI Automation client, as a screen reader reaches the plug-in's
// editor. It finds the host's top-level window by its title, lists the UI Automation elements under
// it, finds the one named NAME, reads its value through the RangeValue and Value patterns and, when
// asked, sets it through RangeValue. It asks the COM client interface (IUIAutomation) first; where
// the system has none (wine 8 registers no CUIAutomation class), it says so and goes through UI
// Automation's flat client functions (UiaNodeFromHandle, UiaFind, UiaGetPropertyValue,
// UiaGetPatternProvider, RangeValuePattern_SetValue), which reach the same providers. Every step is
// printed with its HRESULT; the exit code is 0 only when every step of the interface used succeeded
// (1 otherwise, 2 for bad arguments).
//
//   brasswick-uia WINDOW_TITLE NAME [SET_TO] [--wait SECONDS]

#include <windows.h>

#include <ole2.h>
#include <uiautomation.h>
#include <uiautomationcoreapi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

// In uiautomationcore's import library, not in MinGW's header.
extern "C" HRESULT WINAPI UiaGetPatternProvider (HUIANODE node, PATTERNID pattern, HUIAPATTERNOBJECT* object);
extern "C" HRESULT WINAPI RangeValuePattern_SetValue (HUIAPATTERNOBJECT object, double value);

namespace
{
int failures = 0;

void step (bool ok, const char* what, HRESULT hr)
{
    std::printf ("uia: %s %s (hr 0x%08lx)\n", ok ? "PASS" : "FAIL", what, static_cast<unsigned long> (hr));
    std::fflush (stdout);
    failures += ok ? 0 : 1;
}

std::string narrow (BSTR text)
{
    if (text == nullptr)
        return {};
    const int length = static_cast<int> (SysStringLen (text));
    const int bytes = WideCharToMultiByte (CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out (static_cast<size_t> (bytes), '\0');
    WideCharToMultiByte (CP_UTF8, 0, text, length, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::wstring widen (const char* text)
{
    const int count = MultiByteToWideChar (CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out (static_cast<size_t> (count > 0 ? count - 1 : 0), L'\0');
    MultiByteToWideChar (CP_UTF8, 0, text, -1, out.data(), count);
    return out;
}

template <typename T>
struct Ref
{
    T* p = nullptr;
    ~Ref()
    {
        if (p != nullptr)
            p->Release();
    }
    T** put() { return &p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

std::string nameOf (IUIAutomationElement* e)
{
    BSTR name = nullptr;
    const HRESULT hr = e->get_CurrentName (&name);
    auto text = SUCCEEDED (hr) ? narrow (name) : std::string ("?");
    SysFreeString (name);
    return text;
}

// Every element under the window, as the raw tree walker sees it, with its control type id.
int listTree (IUIAutomation* automation, IUIAutomationElement* root)
{
    Ref<IUIAutomationTreeWalker> walker;
    if (FAILED (automation->get_RawViewWalker (walker.put())) || ! walker)
        return 0;
    int count = 0;
    struct Item
    {
        IUIAutomationElement* element;
        int depth;
    };
    Item stack[256];
    int top = 0;
    root->AddRef();
    stack[top++] = { root, 0 };
    while (top > 0 && count < 200)
    {
        const auto item = stack[--top];
        CONTROLTYPEID type = 0;
        item.element->get_CurrentControlType (&type);
        std::printf ("uia: element %*s\"%s\" control type %d\n", item.depth * 2, "", nameOf (item.element).c_str(),
                     static_cast<int> (type));
        ++count;
        // Children pushed in reverse, so they print in order.
        IUIAutomationElement* children[64];
        int n = 0;
        IUIAutomationElement* child = nullptr;
        if (SUCCEEDED (walker->GetFirstChildElement (item.element, &child)))
            while (child != nullptr && n < 64)
            {
                children[n++] = child;
                IUIAutomationElement* next = nullptr;
                if (FAILED (walker->GetNextSiblingElement (child, &next)))
                    next = nullptr;
                child = next;
            }
        for (int i = n - 1; i >= 0; --i)
            if (top < 256)
                stack[top++] = { children[i], item.depth + 1 };
            else
                children[i]->Release();
        item.element->Release();
    }
    while (top > 0)
        stack[--top].element->Release();
    std::fflush (stdout);
    return count;
}

// ---- the flat client functions -----------------------------------------------------------------
std::string bstrProperty (HUIANODE node, PROPERTYID id)
{
    VARIANT v;
    VariantInit (&v);
    std::string text;
    if (SUCCEEDED (UiaGetPropertyValue (node, id, &v)) && v.vt == VT_BSTR)
        text = narrow (v.bstrVal);
    VariantClear (&v);
    return text;
}

bool doubleProperty (HUIANODE node, PROPERTYID id, double& out)
{
    VARIANT v;
    VariantInit (&v);
    const bool ok = SUCCEEDED (UiaGetPropertyValue (node, id, &v)) && v.vt == VT_R8;
    if (ok)
        out = v.dblVal;
    VariantClear (&v);
    return ok;
}

int intProperty (HUIANODE node, PROPERTYID id)
{
    VARIANT v;
    VariantInit (&v);
    int value = -1;
    if (SUCCEEDED (UiaGetPropertyValue (node, id, &v)) && v.vt == VT_I4)
        value = v.lVal;
    VariantClear (&v);
    return value;
}

// The nodes UiaFind returns: the first column of its requested data.
int nodesOf (SAFEARRAY* data, HUIANODE* nodes, int most)
{
    if (data == nullptr)
        return 0;
    LONG low = 0, high = -1;
    SafeArrayGetLBound (data, 1, &low);
    SafeArrayGetUBound (data, 1, &high);
    int n = 0;
    for (LONG i = low; i <= high && n < most; ++i)
    {
        LONG index[2] = { i, 0 };
        VARIANT v;
        VariantInit (&v);
        if (SUCCEEDED (SafeArrayGetElement (data, index, &v)))
        {
            HUIANODE node = nullptr;
            if (SUCCEEDED (UiaHUiaNodeFromVariant (&v, &node)) && node != nullptr)
                nodes[n++] = node;
            else
                VariantClear (&v);
        }
    }
    return n;
}

// Every descendant of root (or only the first whose name is `name`), up to `most`.
int findNodes (HUIANODE root, const wchar_t* name, HUIANODE* nodes, int most, HRESULT& hr)
{
    UiaCondition always { ConditionType_True };
    UiaPropertyCondition byName {};
    byName.ConditionType = ConditionType_Property;
    byName.PropertyId = UIA_NamePropertyId;
    VariantInit (&byName.Value);
    if (name != nullptr)
    {
        byName.Value.vt = VT_BSTR;
        byName.Value.bstrVal = SysAllocString (name);
    }
    byName.Flags = PropertyConditionFlags_None;
    UiaFindParams params {};
    params.MaxDepth = -1;
    params.FindFirst = name != nullptr;
    params.ExcludeRoot = FALSE;
    params.pFindCondition = name != nullptr ? reinterpret_cast<UiaCondition*> (&byName) : &always;
    UiaCacheRequest request {};
    request.pViewCondition = &always;
    request.Scope = TreeScope_Element;
    request.automationElementMode = AutomationElementMode_Full;
    SAFEARRAY *data = nullptr, *offsets = nullptr, *trees = nullptr;
    hr = UiaFind (root, &params, &request, &data, &offsets, &trees);
    const int n = SUCCEEDED (hr) ? nodesOf (data, nodes, most) : 0;
    if (data != nullptr)
        SafeArrayDestroy (data);
    if (offsets != nullptr)
        SafeArrayDestroy (offsets);
    if (trees != nullptr)
        SafeArrayDestroy (trees);
    VariantClear (&byName.Value);
    return n;
}

// The first child or next sibling of a node through UiaNavigate, or null.
HUIANODE navigate (HUIANODE node, NavigateDirection direction)
{
    UiaCondition always { ConditionType_True };
    UiaCacheRequest request {};
    request.pViewCondition = &always;
    request.Scope = TreeScope_Element;
    request.automationElementMode = AutomationElementMode_Full;
    SAFEARRAY* data = nullptr;
    BSTR tree = nullptr;
    HUIANODE next = nullptr;
    if (SUCCEEDED (UiaNavigate (node, direction, &always, &request, &data, &tree)))
        nodesOf (data, &next, 1);
    if (data != nullptr)
        SafeArrayDestroy (data);
    SysFreeString (tree);
    return next;
}

// Walks the tree under root depth first through UiaNavigate, printing each element; returns the
// first named nameText (the caller releases it) or null.
HUIANODE walk (HUIANODE root, const char* nameText, int depth, int& count)
{
    HUIANODE found = nullptr;
    for (HUIANODE child = navigate (root, NavigateDirection_FirstChild); child != nullptr && count < 200;)
    {
        ++count;
        const auto childName = bstrProperty (child, UIA_NamePropertyId);
        std::printf ("uia: element %*s\"%s\" control type %d\n", depth * 2, "", childName.c_str(),
                     intProperty (child, UIA_ControlTypePropertyId));
        std::fflush (stdout);
        if (found == nullptr && childName == nameText)
            found = child;
        else if (HUIANODE inner = walk (child, nameText, depth + 1, count); inner != nullptr && found == nullptr)
            found = inner;
        HUIANODE next = navigate (child, NavigateDirection_NextSibling);
        if (child != found)
            UiaNodeRelease (child);
        child = next;
    }
    return found;
}

struct Search
{
    HWND window;
    const char* nameText;
    HUIANODE found = nullptr;
    int count = 0;
};

DWORD WINAPI searchWindow (void* parameter)
{
    auto& search = *static_cast<Search*> (parameter);
    CoInitializeEx (nullptr, COINIT_MULTITHREADED);
    HUIANODE root = nullptr;
    const HRESULT hr = UiaNodeFromHandle (search.window, &root);
    std::printf ("uia: node from the window: hr 0x%08lx\n", static_cast<unsigned long> (hr));
    if (root != nullptr)
    {
        std::printf ("uia: its node: \"%s\" control type %d\n", bstrProperty (root, UIA_NamePropertyId).c_str(),
                     intProperty (root, UIA_ControlTypePropertyId));
        std::fflush (stdout);
        search.found = walk (root, search.nameText, 1, search.count);
        UiaNodeRelease (root);
    }
    std::fflush (stdout);
    return 0;
}

BOOL CALLBACK addChild (HWND child, LPARAM list)
{
    auto* windows = reinterpret_cast<HWND*> (list);
    for (int i = 0; i < 63; ++i)
        if (windows[i] == nullptr)
        {
            windows[i] = child;
            break;
        }
    return TRUE;
}

int runFlat (HWND window, const wchar_t* name, const char* nameText, bool set, double setTo)
{
    failures = 0;
    std::printf ("uia: through the flat client functions\n");
    // The host's window first, then each window inside it (the plug-in's view among them).
    HWND windows[64] = { window };
    EnumChildWindows (window, addChild, reinterpret_cast<LPARAM> (windows + 1));
    for (int w = 0; w < 64 && windows[w] != nullptr; ++w)
    {
        wchar_t className[128] = {};
        GetClassNameW (windows[w], className, 127);
        RECT r {};
        GetWindowRect (windows[w], &r);
        std::printf ("uia: window %d class \"%ls\" at %ld,%ld %ldx%ld\n", w, className, r.left, r.top, r.right - r.left,
                     r.bottom - r.top);
    }

    // The deepest window first: the plug-in's own view is the last one inside the host's.
    HUIANODE found = nullptr;
    int last = 0;
    while (last + 1 < 64 && windows[last + 1] != nullptr)
        ++last;
    for (int w = last; w >= 0 && found == nullptr; --w)
    {
        std::printf ("uia: searching window %d\n", w);
        std::fflush (stdout);
        Search search { windows[w], nameText };
        HANDLE worker = CreateThread (nullptr, 0, searchWindow, &search, 0, nullptr);
        if (WaitForSingleObject (worker, 15000) != WAIT_OBJECT_0)
        {
            // Wine's client side can hang on a call into the other process: say so, give up.
            std::printf ("uia: FAIL the search under window %d did not return within 15 s (%d elements seen)\n", w,
                         search.count);
            std::fflush (stdout);
            ExitProcess (1);
        }
        CloseHandle (worker);
        std::printf ("uia: %d elements under window %d\n", search.count, w);
        found = search.found;
    }
    step (found != nullptr, (std::string ("element named \"") + nameText + "\" found").c_str(), S_OK);
    if (found == nullptr)
        return 1;

    const int type = intProperty (found, UIA_ControlTypePropertyId);
    std::printf ("uia: \"%s\" control type %d (slider is %d)\n", nameText, type, UIA_SliderControlTypeId);
    step (type == UIA_SliderControlTypeId, "it is a slider", S_OK);
    std::printf ("uia: value text \"%s\"\n", bstrProperty (found, UIA_ValueValuePropertyId).c_str());
    double value = 0.0, low = 0.0, high = 0.0, smallChange = 0.0;
    const bool read = doubleProperty (found, UIA_RangeValueValuePropertyId, value);
    doubleProperty (found, UIA_RangeValueMinimumPropertyId, low);
    doubleProperty (found, UIA_RangeValueMaximumPropertyId, high);
    doubleProperty (found, UIA_RangeValueSmallChangePropertyId, smallChange);
    std::printf ("uia: value %.2f in %.2f..%.2f, small change %.2f\n", value, low, high, smallChange);
    step (read, "value read through the RangeValue properties", S_OK);

    if (set)
    {
        HUIAPATTERNOBJECT pattern = nullptr;
        HRESULT hr = UiaGetPatternProvider (found, UIA_RangeValuePatternId, &pattern);
        step (SUCCEEDED (hr) && pattern != nullptr, "RangeValue pattern", hr);
        if (pattern != nullptr)
        {
            hr = RangeValuePattern_SetValue (pattern, setTo);
            step (SUCCEEDED (hr), "value set through the RangeValue pattern", hr);
            UiaPatternRelease (pattern);
            Sleep (300);
            double after = 0.0;
            const bool again = doubleProperty (found, UIA_RangeValueValuePropertyId, after);
            std::printf ("uia: value now %.2f\n", after);
            step (again && std::abs (after - setTo) < 0.01, "the element reads the value set", S_OK);
        }
    }
    UiaNodeRelease (found);
    std::printf ("uia: %d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: brasswick-uia WINDOW_TITLE NAME [SET_TO] [--wait SECONDS]\n");
        return 2;
    }
    const auto title = widen (argv[1]);
    const auto name = widen (argv[2]);
    bool set = false;
    double setTo = 0.0;
    double waitSeconds = 20.0;
    for (int i = 3; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--wait") == 0 && i + 1 < argc)
            waitSeconds = std::atof (argv[++i]);
        else
        {
            set = true;
            setTo = std::atof (argv[i]);
        }
    }

    HRESULT hr = CoInitializeEx (nullptr, COINIT_APARTMENTTHREADED);
    step (SUCCEEDED (hr), "COM initialised", hr);

    HWND window = nullptr;
    for (int waited = 0; window == nullptr && waited < static_cast<int> (waitSeconds * 1000.0); waited += 100)
    {
        window = FindWindowW (nullptr, title.c_str());
        if (window == nullptr)
            Sleep (100);
    }
    step (window != nullptr, "top-level window found by its title", S_OK);
    if (window == nullptr)
        return 1;
    Sleep (1000); // the editor inside it opens a moment later

    Ref<IUIAutomation> automation;
    hr = CoCreateInstance (CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_IUIAutomation,
                           reinterpret_cast<void**> (automation.put()));
    if (FAILED (hr) || ! automation)
    {
        std::printf ("uia: no IUIAutomation here: CoCreateInstance (CLSID_CUIAutomation) hr 0x%08lx\n",
                     static_cast<unsigned long> (hr));
        const int result = runFlat (window, name.c_str(), argv[2], set, setTo);
        CoUninitialize();
        return result;
    }
    step (true, "CUIAutomation created", hr);

    Ref<IUIAutomationElement> root;
    hr = automation->ElementFromHandle (window, root.put());
    step (SUCCEEDED (hr) && root, "element from the window handle", hr);
    if (! root)
        return 1;
    const int listed = listTree (automation.p, root.p);
    std::printf ("uia: %d elements under the window\n", listed);

    VARIANT wanted;
    VariantInit (&wanted);
    wanted.vt = VT_BSTR;
    wanted.bstrVal = SysAllocString (name.c_str());
    Ref<IUIAutomationCondition> byName;
    hr = automation->CreatePropertyCondition (UIA_NamePropertyId, wanted, byName.put());
    VariantClear (&wanted);
    step (SUCCEEDED (hr) && byName, "name condition created", hr);
    if (! byName)
        return 1;

    Ref<IUIAutomationElement> found;
    for (int attempt = 0; attempt < 20 && ! found; ++attempt)
    {
        hr = root->FindFirst (TreeScope_Descendants, byName.p, found.put());
        if (! found)
            Sleep (250);
    }
    step (SUCCEEDED (hr) && found, ("element named \"" + std::string (argv[2]) + "\" found").c_str(), hr);
    if (! found)
        return 1;

    CONTROLTYPEID type = 0;
    hr = found->get_CurrentControlType (&type);
    std::printf ("uia: \"%s\" control type %d (slider is %d)\n", argv[2], static_cast<int> (type),
                 UIA_SliderControlTypeId);
    step (SUCCEEDED (hr) && type == UIA_SliderControlTypeId, "it is a slider", hr);

    Ref<IUIAutomationValuePattern> valuePattern;
    hr = found->GetCurrentPatternAs (UIA_ValuePatternId, IID_IUIAutomationValuePattern,
                                     reinterpret_cast<void**> (valuePattern.put()));
    if (SUCCEEDED (hr) && valuePattern)
    {
        BSTR text = nullptr;
        hr = valuePattern->get_CurrentValue (&text);
        std::printf ("uia: value text \"%s\"\n", narrow (text).c_str());
        step (SUCCEEDED (hr), "value text read through the Value pattern", hr);
        SysFreeString (text);
    }
    else
        step (false, "Value pattern", hr);

    Ref<IUIAutomationRangeValuePattern> range;
    hr = found->GetCurrentPatternAs (UIA_RangeValuePatternId, IID_IUIAutomationRangeValuePattern,
                                     reinterpret_cast<void**> (range.put()));
    step (SUCCEEDED (hr) && range, "RangeValue pattern", hr);
    if (! range)
        return 1;
    double value = 0.0, low = 0.0, high = 0.0, smallChange = 0.0;
    hr = range->get_CurrentValue (&value);
    range->get_CurrentMinimum (&low);
    range->get_CurrentMaximum (&high);
    range->get_CurrentSmallChange (&smallChange);
    std::printf ("uia: value %.2f in %.2f..%.2f, small change %.2f\n", value, low, high, smallChange);
    step (SUCCEEDED (hr), "value read through the RangeValue pattern", hr);

    if (set)
    {
        hr = range->SetValue (setTo);
        step (SUCCEEDED (hr), "value set through the RangeValue pattern", hr);
        Sleep (300);
        double after = 0.0;
        hr = range->get_CurrentValue (&after);
        std::printf ("uia: value now %.2f\n", after);
        step (SUCCEEDED (hr) && std::abs (after - setTo) < 0.01, "the element reads the value set", hr);
    }

    std::printf ("uia: %d failed\n", failures);
    CoUninitialize();
    return failures == 0 ? 0 : 1;
}
