// Which wheel messages move a lever. The simulator's thread also runs its
// dialogs, lists and menus: with WheelOver=View, a wheel message aimed at one
// of those is left alone, as if the control were off for it; Main also leaves
// alone the wheel over a floating panel (a top-level window with an owner).
// Windows sends the wheel to the window that will act on it (the focus
// window, or the one under the cursor), so the message's own window decides.
// Compiled into the module and into the stand-in host, which says why.
#pragma once

#include <windows.h>

#include "module/settings/wheel_settings.h"

// Class names are at most 256 characters: a buffer for GetClassNameW that
// holds any of them, the terminating zero included.
constexpr int ClassNameBuffer = 257;

// The window classes the wheel is left alone over, when the message's window
// or one of its parents up to its top-level window is of one (compared
// without case), with the words the stand-in host uses for them.
struct ControlClass {
    const char* name;  // ASCII, compared with the window's wide name by SameName
    const char* words;
};
inline constexpr ControlClass LeftAloneClasses[] = {
    {"#32770", PILOT_WORDS("a dialog box")},
    {"#32768", PILOT_WORDS("a menu")},
    {"ListBox", PILOT_WORDS("a list box")},
    {"ComboLBox", PILOT_WORDS("a combo box's list")},
    {"ComboBox", PILOT_WORDS("a combo box")},
    {"Edit", PILOT_WORDS("a text field")},
    {"ScrollBar", PILOT_WORDS("a scroll bar")},
    {"SysListView32", PILOT_WORDS("a list view")},
    {"SysTreeView32", PILOT_WORDS("a tree view")},
    {"msctls_trackbar32", PILOT_WORDS("a slider")},
    {"msctls_updown32", PILOT_WORDS("an up-down control")},
    {"RichEdit20A", PILOT_WORDS("a rich text field")},
    {"RichEdit20W", PILOT_WORDS("a rich text field")},
    {"RICHEDIT50W", PILOT_WORDS("a rich text field")},
};
constexpr int LeftAloneClassCount = sizeof LeftAloneClasses / sizeof LeftAloneClasses[0];

enum LeftAloneReason {
    NotLeftAlone,
    OverAControl,        // a class of LeftAloneClasses
    OverAnIgnoredClass,  // a class the pilot named in IgnoreClass1 to IgnoreClass4
    InAMenu,
    MovingOrSizing,
    OverAnOwnedWindow,   // Main only
};

struct LeftAlone {
    LeftAloneReason reason;
    int index;     // OverAControl: into LeftAloneClasses; OverAnIgnoredClass: 0 for IgnoreClass1
    HWND window;   // the window whose class or owner decided, if any
};

// What WheelOver makes of a wheel message for the window (null: for no
// window, which counts as over the view). Under Any, nothing is asked; else
// the class of the window and its parents and their owner, answered in the
// process, then the thread's menu and move state: the one question to the
// system's server.
LeftAlone WhyLeftAlone(const WheelSettings& settings, HWND window);
