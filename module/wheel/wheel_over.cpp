#include "module/wheel/wheel_over.h"

namespace {

// Class names are compared as the module compares every name (SameName):
// the system's locale-aware compare costs a third of a microsecond a name,
// and a message's window is compared with every class of the list.
LeftAlone ClassOf(const WheelSettings& settings, HWND window) {
    WCHAR name[ClassNameBuffer];
    if (!GetClassNameW(window, name, ClassNameBuffer))
        return {NotLeftAlone, 0, nullptr};
    for (int c = 0; c < LeftAloneClassCount; ++c)
        if (SameName(name, LeftAloneClasses[c].name))
            return {OverAControl, c, window};
    for (int n = 0; n < IgnoreClassCount; ++n)
        if (settings.IgnoreClass[n][0] && SameName(name, settings.IgnoreClass[n]))
            return {OverAnIgnoredClass, n, window};
    return {NotLeftAlone, 0, nullptr};
}

}  // namespace

LeftAlone WhyLeftAlone(const WheelSettings& settings, HWND window) {
    if (settings.WheelOver == OverAnyWindow)
        return {NotLeftAlone, 0, nullptr};
    if (window) {
        // Up from the message's window to its top-level one: the window is
        // one of the hooked thread's own, so its style and parent are known
        // in the process.
        HWND top = window;
        for (HWND w = window; w; w = GetParent(w)) {
            LeftAlone found = ClassOf(settings, w);
            if (found.reason != NotLeftAlone)
                return found;
            top = w;
            if (!(GetWindowLongW(w, GWL_STYLE) & WS_CHILD))
                break;  // a top-level window: its GetParent would be its owner
        }
        if (settings.WheelOver == OverTheMainWindow && GetWindow(top, GW_OWNER))
            return {OverAnOwnedWindow, 0, top};
    }
    GUITHREADINFO thread;
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetCurrentThreadId(), &thread)) {
        if (thread.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE))
            return {InAMenu, 0, nullptr};
        if (thread.flags & GUI_INMOVESIZE)
            return {MovingOrSizing, 0, nullptr};
    }
    return {NotLeftAlone, 0, nullptr};
}
