/*
 * Runs a program in a folder made for one test and turns what it printed into text that can be
 * compared with a stored file. HostFolder gives the folder, RunProgram starts the program with its
 * outputs on pipes and gathers them with the exit code, and CompareWithExpected sets such text
 * against the test data. Carriage returns are dropped from the outputs as they are gathered and
 * from the expected text as it is compared, so line ends do not count.
 */
#include "tests/support/standin_run.h"

#include "hostkit/module_files.h"
#include "tests/support/test_files.h"

#include <algorithm>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace standin_test {
namespace {

using hostkit::LongPath;
using hostkit::Utf8;
using hostkit::Wide;

// One argument, quoted as the command line's parser reads it back.
std::wstring Quoted(const std::string& argument) {
    std::wstring arg = Wide(argument);
    // An empty argument goes on to be quoted, as "", or it would vanish from the command line and
    // shift those after it.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
        return arg;
    std::wstring quoted = L"\"";
    size_t slashes = 0;
    for (wchar_t c : arg) {
        // Backslashes are held back until the next character shows what they mean: they are
        // special to the parser only when a double quote follows.
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Before a quote the held backslashes are doubled and one more escapes the quote: one
        // backslash and a quote become three backslashes and a quote. Before any other character
        // they go out as they came.
        quoted.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        quoted += c;
    }
    // Backslashes at the end stand before the closing quote, so they double too, or the last would
    // escape it.
    quoted.append(2 * slashes, L'\\');
    return quoted + L"\"";
}

// All a file or pipe gives until its end.
std::string ReadAll(HANDLE from) {
    std::string bytes;
    char buffer[65536];
    DWORD n = 0;
    // On a pipe the loop ends when ReadFile fails because the last write handle is closed; on a
    // file, when it succeeds with 0 bytes.
    while (::ReadFile(from, buffer, sizeof buffer, &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    return bytes;
}

}  // namespace

HostFolder::HostFolder(bool withHost, bool withModule) {
    path_ = test_files::FreshFolder("wheel-standin");
    hostkit::MakeFolders(path_);
    if (withHost)
        Copy(ProgramFolder() + "\\WheelThrottleHost.exe", "WheelThrottleHost.exe");
    if (withModule)
        Copy(ProgramFolder() + "\\WheelThrottle.dll", "WheelThrottle.dll");
}

HostFolder::~HostFolder() { test_files::RemoveFreshFolder(path_); }

void HostFolder::Write(const std::string& name, const std::string& bytes) const {
    if (!hostkit::WriteWholeFile(*this / name, bytes))
        throw std::runtime_error("cannot write " + (*this / name));
    // Set after the write, which itself stamps the file with the present time.
    test_files::SavedAgo(*this / name, test_files::SavedBeforeTheTest);
}

void HostFolder::Copy(const std::string& from, const std::string& name) const {
    if (!hostkit::CopyModule(from, *this / name))
        throw std::runtime_error("cannot copy " + from);
}

void HostFolder::MakeFolder(const std::string& name) const { hostkit::MakeFolders(*this / name); }

HostRun RunProgram(const std::string& exe, const std::vector<std::string>& arguments,
                   const std::string& workingFolder, bool merged) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    CreatePipe(&outRead, &outWrite, &inherit, 0);
    CreatePipe(&errRead, &errWrite, &inherit, 0);
    // CreatePipe made both ends inheritable; the read ends are taken back so that the child
    // receives only the ends it writes to.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = outWrite;
    // When merged, the child never gets errWrite, so the error pipe ends as soon as our own copy
    // is closed and run.err stays empty.
    startup.hStdError = merged ? outWrite : errWrite;
    std::wstring line = Quoted(exe);
    for (const std::string& argument : arguments)
        line += L" " + Quoted(argument);
    PROCESS_INFORMATION process = {};
    HostRun run;
    std::wstring folder = Wide(workingFolder);
    // CreateProcessW may write into the command line it is given, so it gets the string's own
    // buffer and not a constant one.
    BOOL made = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                               folder.c_str(), &startup, &process);
    // Our copies of the write ends must go before the reading starts: a pipe ends only when its
    // last writer closes, so ReadAll would otherwise wait for ever.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    CloseHandle(input);
    if (!made) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        run.err = "cannot start " + exe + " (error " + std::to_string(GetLastError()) + ")";
        return run;
    }
    // Both pipes at once, so that neither fills while the other is read.
    std::string err;
    std::thread errors([&] { err = WithoutCRs(ReadAll(errRead)); });
    run.out = WithoutCRs(ReadAll(outRead));
    errors.join();
    run.err = err;
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 99);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    run.exit = int(code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(outRead);
    CloseHandle(errRead);
    return run;
}

HostRun RunHost(const HostFolder& folder, const std::vector<std::string>& arguments, bool merged) {
    return RunProgram(folder / "WheelThrottleHost.exe", arguments, folder.Path(), merged);
}

std::string Normalized(const std::string& text) {
    // Has to be replaced before the folder pattern runs, which would swallow the p's.
    // C:\t\ppp...\a.ini first becomes C:\t\<long folder>\a.ini; the folder pattern then stops at
    // the space inside the mark and leaves <folder>\<long folder>\a.ini.
    static const std::regex longFolder("p{250}");
    // Greedy up to the last backslash, keeping the name after it: C:\t\1\a.ini becomes
    // <folder>\a.ini. It needs a second backslash, so C:\a.ini stays as it is, and a space, comma
    // or colon ends the path.
    static const std::regex folder("[A-Za-z]:\\\\[^ ,:\\n]*\\\\([^\\\\ ,:\\n]*)");
    // How long after the last turn a quick one came is the clock's.
    static const std::regex since("quick: [0-9]+ ms after");
    return std::regex_replace(
        std::regex_replace(std::regex_replace(text, longFolder, "<long folder>"), folder, "<folder>\\$1"),
        since, "quick: <n> ms after");
}

std::string TestData(const std::string& name) { return ProgramFolder() + "\\test-data\\" + name; }

bool ReadFile(const std::string& path, std::string& bytes) {
    HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes = ReadAll(file);
    CloseHandle(file);
    return true;
}

std::string WithoutCRs(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

std::vector<std::string> FilesIn(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(LongPath(folder + "\\" + pattern).c_str(), &found);
    // A folder that is not there and a pattern that matches nothing both give an empty list.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(Utf8(found.cFileName));
    while (FindNextFileW(search, &found));
    FindClose(search);
    // The system's order depends on the file system; sorting makes the list the same everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

std::string CompareWithExpected(const std::string& relativePath, const std::string& got) {
    char update[MAX_PATH * 4];
    // Any non-empty value switches to updating, even one too long for the buffer, as the call then
    // returns the size needed, which is not 0.
    if (GetEnvironmentVariableA("WHEEL_UPDATE_EXPECTED", update, sizeof update)) {
#ifdef WHEEL_SOURCE_TESTS
        std::string path = std::string(WHEEL_SOURCE_TESTS) + "\\" + relativePath;
        return hostkit::WriteWholeFile(path, got) ? "" : "cannot write " + path;
#else
        return "WHEEL_UPDATE_EXPECTED works in the build tree only";
#endif
    }
    std::string expected;
    if (!ReadFile(TestData(relativePath), expected))
        return "no expected output " + TestData(relativePath);
    // Only the expected side is stripped here, so got must come without CRs, as RunProgram gives
    // it.
    std::string want = WithoutCRs(expected);
    if (want == got)
        return "";
    std::istringstream a(want), b(got);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        bool moreA = bool(std::getline(a, lineA)), moreB = bool(std::getline(b, lineB));
        // Reached when each line matches but the texts do not: getline hides whether the last line
        // had its line end, so "a\n" and "a" come here.
        if (!moreA && !moreB)
            return "the outputs differ only in their line ends";
        if (!moreA || !moreB || lineA != lineB)
            return relativePath + " differs at line " + std::to_string(line) + ":\n  expected: " +
                   (moreA ? lineA : "(the end)") + "\n  got:      " + (moreB ? lineB : "(the end)") +
                   "\nthe whole output:\n" + got;
    }
}

}  // namespace standin_test
