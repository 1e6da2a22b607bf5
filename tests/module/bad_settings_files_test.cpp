// Bad settings files from a fixed seed (tests/bad_settings_files.h), each
// beside a fresh copy of the module: the module starts, takes the wheel on
// every route, meets its own switching events and stops without a processor
// fault, a hang or an event that no route of the file has; and the settings
// check, linked in here and run on the same file, agrees with the system's
// profile reader about every key (it never blames itself). The stand-in
// host's own --check runs on a sample of the same files (standin_tests,
// SettingsCheck.GeneratedBadFilesCheckAsTheReaderReadsThem).
//
// Every profile read is a few round trips to the system's server, which
// under Wine costs most of the time; so the files are shared out among
// several processes of this program, each running this test on its share.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>
#include <thread>

#include "module/settings/wheel_settings.h"
#include "standin/parts/settings_check.h"
#include "tests/support/bad_settings_files.h"
#include "tests/support/module_test.h"

namespace fake {
namespace {

using bad_files::FileNumber;
using bad_files::Seed;

const int FileCount = 2000;
// Set in a process that takes a share of the files: "i/n", files i, i + n, ...
const char ShareVariable[] = "WHEEL_BAD_FILES_SHARE";
const DWORD FileTimeLimit = 20000;    // ms; a file that takes longer hangs the module
const DWORD ShareTimeLimit = 280000;  // ms, for all the shares together
const char ThisTest[] = "BadSettingsFiles.TheModuleHoldsAndTheCheckAgreesWithTheReader";

// The file's bytes, printable: line ends, control characters and bytes past
// ASCII as escapes, long runs of one character counted.
std::string Printable(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size() && out.size() < 3000;) {
        size_t run = 1;
        while (i + run < bytes.size() && bytes[i + run] == bytes[i])
            ++run;
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        char one[8] = {char(c), 0};
        if (c == '\n' || c == '\r')
            snprintf(one, sizeof one, "\\%c", c == '\n' ? 'n' : 'r');
        else if (c < 0x20 || c >= 0x7F)
            snprintf(one, sizeof one, "\\x%02X", c);
        if (run > 8) {
            out += std::string(one) + "{" + std::to_string(run) + "}";
            i += run;
        } else {
            out += one;
            ++i;
        }
    }
    return out;
}

// Ends the process, naming the file, when one file takes past the limit.
class HangWatch {
public:
    HangWatch() : tick_(CreateEventA(nullptr, FALSE, FALSE, nullptr)), watcher_([this] { Watch(); }) {}
    ~HangWatch() {
        done_ = true;
        SetEvent(tick_);
        watcher_.join();
        CloseHandle(tick_);
    }
    void Now(int file) {
        file_ = file;
        SetEvent(tick_);
    }

private:
    void Watch() {
        while (!done_)
            if (WaitForSingleObject(tick_, FileTimeLimit) == WAIT_TIMEOUT && !done_) {
                std::printf("bad file %d: hangs (no end after %lu ms)\n", file_.load(), FileTimeLimit);
                std::fflush(stdout);
                TerminateProcess(GetCurrentProcess(), 3);
            }
    }
    HANDLE tick_;
    std::atomic<bool> done_{false};
    std::atomic<int> file_{0};
    std::thread watcher_;
};

class BadSettingsFiles : public ModuleTest {
protected:
    // What went wrong with the file; empty when nothing did.
    std::string Try(const bad_files::BadFile& file) {
        ResetHost();
        ModuleCopy& copy = Load();
        copy.WriteFile("WheelThrottle.ini", file.bytes);
        copy.SupplyThroughPanels();
        copy.Start();
        // The settings as the module's rule reads them, for the events the
        // file allows and for the check.
        standin::SettingsFile settings = standin::ReadSettingsFile(copy.Path());
        const WheelSettings& s = settings.values;
        std::set<uint32_t> allowed;
        for (const RouteSettings& route : s.Routes)
            allowed.insert(route.Events, route.Events + TurnKinds);
        allowed.erase(0);
        // A turn with each route's key or button held, each way, slow and
        // fast; then the file's own switching events, and a turn after them.
        static const WORD held[] = {0, MK_CONTROL, MK_SHIFT, MK_RBUTTON, MK_MBUTTON, MK_XBUTTON1,
                                    MK_XBUTTON2, MK_CONTROL | MK_XBUTTON2};
        static const int16_t deltas[] = {120, -240, 15, -32768};
        int turns = 0;
        copy.SetControlActive();
        for (WORD keys : held)
            TurnWheel(deltas[turns++ % 4], keys);
        HoldAlt(true);
        TurnWheel(-120);
        HoldAlt(false);
        for (int role = OnRole; role < ReloadRole; ++role)
            DispatchHostEvent(RoleEvent(s, role));
        TurnWheel(120);
        turns += 2;
        copy.Stop();

        std::string problems;
        size_t from = 0;
        std::vector<uint32_t> sent = SentEventsSince(from);
        // A message sends at most MaxSteps events, and one that confirms a
        // turn kept back as many again for it.
        if (sent.size() > size_t(turns) * 2 * s.MaxSteps)
            problems += "  sent " + std::to_string(sent.size()) + " events for " + std::to_string(turns) +
                        " wheel messages\n";
        for (uint32_t event : sent)
            if (!allowed.count(event))
                problems += "  sent event " + std::to_string(event) + ", which no route of the file has\n";
        for (const std::string& fault : HostFaults())
            problems += "  " + fault + "\n";
        standin::CheckResult check = standin::CheckSettings(copy.Path(), settings);
        for (const std::string& warning : check.warnings)
            if (warning.find("disagree") != std::string::npos)
                problems += "  check: " + warning + "\n";
        return problems;
    }

    // This process's share of the files; each file that fails is printed
    // with what went wrong and its bytes.
    void RunShare(int index, int shares, int processors) {
        // A process kept on one processor wakes sooner from its server round trips.
        SetProcessAffinityMask(GetCurrentProcess(), DWORD_PTR(1) << (index % std::min(processors, 32)));
        HangWatch watch;
        int tried = 0, failed = 0;
        for (int n = index + 1; n <= FileCount; n += shares) {
            bad_files::BadFile file = FileNumber(n);
            watch.Now(n);
            std::string problems = Try(file);
            ++tried;
            if (problems.empty())
                continue;
            ++failed;
            std::printf("bad file %d (%s, %u bytes):\n%s  the file: %s\n", n, file.Shapes().c_str(),
                        unsigned(file.bytes.size()), problems.c_str(), Printable(file.bytes).c_str());
        }
        std::printf("share %d of %d: %d files, %d failed\n", index + 1, shares, tried, failed);
        std::fflush(stdout);
        EXPECT_EQ(failed, 0);
    }
};

struct Share {
    HANDLE process = nullptr;
    HANDLE output = nullptr;
    std::string out;
    std::thread reader;
};

TEST_F(BadSettingsFiles, TheModuleHoldsAndTheCheckAgreesWithTheReader) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    int processors = std::max(1, int(system.dwNumberOfProcessors));
    char share[32];
    if (GetEnvironmentVariableA(ShareVariable, share, sizeof share)) {
        int index = 0, shares = 1;
        ASSERT_EQ(std::sscanf(share, "%d/%d", &index, &shares), 2);
        RunShare(index, shares, processors);
        return;
    }
    // Each process spends most of its time waiting on the server, so a few
    // more of them than processors still pay; past 16 they only crowd.
    int shares = std::max(4, std::min(16, 2 * processors));
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(program) + L"\" --gtest_filter=" +
                        std::wstring(ThisTest, ThisTest + sizeof ThisTest - 1);
    auto start = std::chrono::steady_clock::now();
    std::vector<Share> running(shares);
    for (int i = 0; i < shares; ++i) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE write = nullptr;
        ASSERT_TRUE(CreatePipe(&running[i].output, &write, &inherit, 0));
        SetHandleInformation(running[i].output, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = startup.hStdError = write;
        PROCESS_INFORMATION made = {};
        SetEnvironmentVariableA(ShareVariable, (std::to_string(i) + "/" + std::to_string(shares)).c_str());
        std::wstring command = line;
        BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, nullptr, &startup, &made);
        SetEnvironmentVariableA(ShareVariable, nullptr);
        CloseHandle(write);
        ASSERT_TRUE(started) << "cannot start a share, error " << GetLastError();
        CloseHandle(made.hThread);
        running[i].process = made.hProcess;
        Share* s = &running[i];
        s->reader = std::thread([s] {
            char buffer[4096];
            DWORD n = 0;
            while (::ReadFile(s->output, buffer, sizeof buffer, &n, nullptr) && n > 0)
                s->out.append(buffer, n);
        });
    }
    int files = 0;
    for (Share& s : running) {
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        DWORD left = ShareTimeLimit - std::min<DWORD>(ShareTimeLimit - 1000, DWORD(elapsed.count()));
        if (WaitForSingleObject(s.process, left) != WAIT_OBJECT_0)
            TerminateProcess(s.process, 4);
        DWORD code = 0;
        GetExitCodeProcess(s.process, &code);
        s.reader.join();
        CloseHandle(s.process);
        CloseHandle(s.output);
        int tried = 0, failed = 0, index = 0, of = 0;
        size_t summary = s.out.find("share ");
        bool counted = summary != std::string::npos &&
                       std::sscanf(s.out.c_str() + summary, "share %d of %d: %d files, %d failed", &index, &of,
                                   &tried, &failed) == 4;
        files += tried;
        EXPECT_TRUE(code == 0 && counted) << "a share ended with " << code << ":\n" << s.out;
        std::string bad;
        std::istringstream lines(s.out);
        for (std::string l; std::getline(lines, l);)
            if (l.compare(0, 9, "bad file ") == 0 || l.compare(0, 2, "  ") == 0)
                bad += l + "\n";
        EXPECT_EQ(bad, "");
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d bad settings files (seed %u) in %d processes: %.1f s\n", files, Seed, shares, seconds);
    EXPECT_EQ(files, FileCount);
}

// The referee itself, which the test above relies on to hear of a misread
// file: a parse that misses or misreads keys the reader has, in [Config] and
// in a held route's section, is named key by key; the file's own parse is not.
TEST(CheckReferee, NamesEachKeyAParseReadsOtherwiseThanTheReader) {
    const std::string file = "[Config]\r\nToggleControl=9\r\nLever=Flaps\r\n[Shift]\r\nForward=5\r\n";
    ModuleCopy copy;
    copy.WriteFile("WheelThrottle.ini", file);
    std::string path = copy.Folder() + "\\WheelThrottle.ini";
    auto said = [&](const std::string& parsedText) {
        return standin::DisagreementsWithReader(path, standin::ParseSettings(parsedText), file.size());
    };
    using ::testing::ElementsAre;
    using ::testing::HasSubstr;
    EXPECT_THAT(said(file), ::testing::IsEmpty());
    EXPECT_THAT(said(""), ElementsAre(HasSubstr("[Config] ToggleControl: the reader reads \"9\""),
                                      HasSubstr("[Config] Lever: the reader reads \"Flaps\""),
                                      HasSubstr("[Shift] Forward: the reader reads \"5\"")));
    EXPECT_THAT(said("[Config]\nToggleControl=8\nLever=Flaps\n[Shift]\nForward=5\nBack=3\n"),
                ElementsAre(HasSubstr("line 2: the check and the module's reader disagree about [Config] "
                                      "ToggleControl: the reader reads \"9\""),
                            HasSubstr("line 6: the check and the module's reader disagree about [Shift] "
                                      "Back: the reader reads nothing")));
}

}  // namespace
}  // namespace fake
