// The stand-in host, run as a pilot runs it: from a folder of its own with
// the module beside it, its output taken. The test data (settings files,
// scripts, expected outputs, the package) sit in test-data beside the test
// program, here and in the Windows test kit alike.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "hostkit/module_files.h"

namespace standin_test {

// A fresh folder below the system temp folder, removed with its contents at
// the end; with the host and the module copied in unless asked otherwise.
class HostFolder {
public:
    explicit HostFolder(bool withHost = true, bool withModule = true);
    ~HostFolder();
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    const std::string& Path() const { return path_; }  // UTF-8, no trailing separator
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
    // Through the host kit's files (hostkit/module_files.h): the file written
    // or copied in (the module, the host or a settings file, copied as the kit
    // copies the module, its folder made first), or the folders made; a write
    // or copy that fails throws.
    void Write(const std::string& name, const std::string& bytes) const;
    void Copy(const std::string& from, const std::string& name) const;
    void MakeFolder(const std::string& name) const;

private:
    std::string path_;
};

struct HostRun {
    int exit = -1;
    std::string out;  // standard output, CRs removed
    std::string err;  // standard error, CRs removed
};

// Runs folder\WheelThrottleHost.exe with the arguments, in the folder, with
// standard input empty; at most a minute. Merged: both outputs in one, in the
// order written, as a console shows them.
HostRun RunHost(const HostFolder& folder, const std::vector<std::string>& arguments,
                bool merged = false);
HostRun RunProgram(const std::string& exe, const std::vector<std::string>& arguments,
                   const std::string& workingFolder, bool merged = false);

// Paths differ from run to run: the folder part of every absolute path
// becomes <folder> (and a folder of 250 p's, <long folder>).
std::string Normalized(const std::string& text);

// The folder of this test program (the host kit's), and its test data.
using hostkit::ProgramFolder;
std::string TestData(const std::string& name);  // test-data\name
bool ReadFile(const std::string& path, std::string& bytes);
std::string WithoutCRs(const std::string& text);  // CR LF line ends as LF, lone CRs gone
std::vector<std::string> FilesIn(const std::string& folder, const std::string& pattern);

// The expected output for a case, compared with what came: equal, or a
// description of the first lines that differ. With WHEEL_UPDATE_EXPECTED set
// in the environment, the output is written over the expected file in the
// source tree instead (read it before keeping it).
std::string CompareWithExpected(const std::string& relativePath, const std::string& got);

}  // namespace standin_test
