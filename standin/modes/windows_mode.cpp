// WheelThrottleHost --windows: the visible top-level windows of every
// process, with their classes and titles and their child windows' classes as
// a tree, so that a pilot running it beside the simulator finds the class of
// a panel or add-on window to name in IgnoreClass1 to IgnoreClass4.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <map>

#include "module/settings/wheel_settings.h"
#include "module/wheel/wheel_over.h"
#include "standin/modes/modes.h"
#include "standin/parts/text.h"

namespace standin {
namespace {

const int MostChildren = 400;  // of one top-level window; the rest are counted
const UINT TitleWait = 200;    // milliseconds a window may take to give its title

std::string ClassOf(HWND window) {
    wchar_t name[ClassNameBuffer];
    int n = GetClassNameW(window, name, ClassNameBuffer);
    return Utf8(name, size_t(n > 0 ? n : 0));
}

// A class's name as an IgnoreClass key names it: in quotes when it holds
// white space, or said to be one that no such key can name.
std::string ClassNamed(HWND window) {
    std::string name = ClassOf(window);
    std::wstring read = Wide(name);
    read.push_back(0);
    ClassNameOfValue(&read[0], DWORD(read.size()));
    if (wcslen(read.c_str()) >= ClassNameCapacity || Utf8(read.c_str(), wcslen(read.c_str())) != name)
        return "\"" + name + "\" (no IgnoreClass key can name it)";
    return name.find_first_of(" \t") == std::string::npos ? name : "\"" + name + "\"";
}

// A window of a program that does not answer gives no title rather than
// keeping the listing waiting.
std::string TitleOf(HWND window) {
    wchar_t title[256] = L"";
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(title),
                             SMTO_ABORTIFHUNG | SMTO_BLOCK, TitleWait, &got))
        return "";
    title[255] = 0;
    return Utf8(title, wcslen(title));
}

std::map<DWORD, std::string> ProcessNames() {
    std::map<DWORD, std::string> names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return names;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        names[entry.th32ProcessID] = Utf8(entry.szExeFile, wcslen(entry.szExeFile));
    CloseHandle(snapshot);
    return names;
}

void ListChildren(HWND parent, int depth, int& listed, std::vector<std::string>& lines) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (listed++ < MostChildren)
            lines.push_back(std::string(size_t(2 * depth), ' ') + ClassNamed(child));
        ListChildren(child, depth + 1, listed, lines);
    }
}

BOOL CALLBACK Collect(HWND window, LPARAM windows) {
    if (IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

std::vector<std::string> WindowListing() {
    std::vector<HWND> windows;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
    std::map<DWORD, std::string> names = ProcessNames();
    std::map<DWORD, std::vector<HWND>> byProcess;
    for (HWND window : windows) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process != GetCurrentProcessId())
            byProcess[process].push_back(window);
    }
    std::vector<std::string> lines = {
        "The visible windows of every program, with their window classes: a class named in",
        "IgnoreClass1 to IgnoreClass4 (with WheelOver=View or Main) keeps the wheel, with every",
        "window inside it. Child windows' classes are indented under their window; a name in",
        "quotes holds spaces, and is written after IgnoreClass1= with or without them."};
    for (const auto& process : byProcess) {
        auto name = names.find(process.first);
        lines.push_back("");
        lines.push_back((name != names.end() ? name->second : std::string("a program")) +
                        " (process " + std::to_string(process.first) + ")");
        for (HWND window : process.second) {
            std::string title = TitleOf(window);
            HWND owner = GetWindow(window, GW_OWNER);
            lines.push_back("  class " + ClassNamed(window) +
                            (title.empty() ? "" : ", \"" + title + "\"") +
                            (owner ? ", owned by a window of class " + ClassOf(owner) : ""));
            int listed = 0;
            std::vector<std::string> children;
            ListChildren(window, 2, listed, children);
            for (const std::string& child : children)
                lines.push_back("  " + child);
            if (listed > MostChildren)
                lines.push_back("      and " + std::to_string(listed - MostChildren) +
                                " child windows more");
        }
    }
    if (byProcess.empty())
        lines.insert(lines.end(), {"", "No other window is open: start the simulator, or the program whose window",
                                   "the wheel should leave alone, and list them again."});
    return lines;
}

}  // namespace

int WindowsMode(const ModeOptions&) {
    PrintLines(WindowListing());
    return Done;
}

}  // namespace standin
