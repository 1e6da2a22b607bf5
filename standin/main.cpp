// The stand-in host: plays the simulator's part so that a pilot can check an
// installation and its settings file, and a developer can see the module work.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "standin/host_services.h"
#include "standin/live.h"
#include "standin/module.h"
#include "standin/report.h"
#include "standin/script.h"

namespace {

const char Usage[] =
    "usage: WheelThrottleHost [--module PATH] [--gauge] [--demo | --script FILE | --live]\n"
    "  --module PATH   the module to load (default: WheelThrottle.dll beside this program)\n"
    "  --gauge         load it as a gauge module (ImportTable, Linkage) instead of by name\n"
    "  --demo          run the built-in demonstration\n"
    "  --script FILE   run the steps in FILE (- reads them from standard input)\n"
    "  --live          open a window that shows what real wheel turns produce (the default)\n"
    "script steps, one a line, # starts a comment:\n"
    "  wheel DELTA [shift] [ctrl] [alt]   a wheel message, retrieved on the host thread\n"
    "  event NUMBER | on | off | toggle   the host dispatches an event\n"
    "  start | stop                       the host starts or stops the module\n"
    "  SetControlActive | SetControlInactive | ToggleControl | IsControlActive\n"
    "  gauge ROUTINE [VALUE]              the host calls gauge routine 1 to 7\n";

void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string ExeFolder() {
    char path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

bool ReadScript(const std::string& name, std::string& text) {
    std::stringstream buffer;
    if (name == "-") {
        buffer << std::cin.rdbuf();
    } else {
        std::ifstream file(name, std::ios::binary);
        if (!file)
            return false;
        buffer << file.rdbuf();
    }
    text = buffer.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string modulePath = ExeFolder() + "WheelThrottle.dll";
    standin::LoadWay way = standin::LoadWay::ByName;
    enum { Live, Demo, Script } mode = Live;
    std::string scriptName;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--module" && i + 1 < argc)
            modulePath = argv[++i];
        else if (arg == "--gauge")
            way = standin::LoadWay::AsGauge;
        else if (arg == "--demo")
            mode = Demo;
        else if (arg == "--live")
            mode = Live;
        else if (arg == "--script" && i + 1 < argc) {
            mode = Script;
            scriptName = argv[++i];
        } else {
            std::fprintf(stderr, "%s", Usage);
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }

    // The whole script is checked before anything is loaded or run.
    std::vector<standin::Step> steps;
    if (mode != Live) {
        std::string text = standin::DemoScript, error;
        if (mode == Script && !ReadScript(scriptName, text)) {
            std::fprintf(stderr, "cannot read the script %s\n", scriptName.c_str());
            return 2;
        }
        if (!standin::ParseScript(text, mode == Demo ? "demo" : scriptName, steps, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }

    standin::Module module;
    std::string error;
    if (!module.Load(modulePath, way, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> report = standin::SettingsReport(module);
    if (mode == Live)
        return standin::RunLive(module, report, Print);
    for (const std::string& line : report)
        Print(line);
    standin::RunScript(steps, module, Print);
    if (module.Started()) {
        module.Stop();
        Print(standin::DescribeResult("stop (the script's end)", module));
    }
    return 0;
}
