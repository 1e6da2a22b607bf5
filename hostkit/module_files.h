// A module where a host finds it: copied into a folder of its own, with its
// settings file beside it, and loaded from there. Paths are UTF-8, handed
// to the system's wide functions with the \\?\ prefix past MAX_PATH
// characters (which leaves ".." unresolved, so only there).
#pragma once

#include <windows.h>

#include <string>

namespace hostkit {

std::wstring Wide(const std::string& utf8);
std::wstring LongPath(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

// The folder of the running program, where a host finds the module beside
// it; no trailing separator.
std::string ProgramFolder();

// Makes the folder and those above it that are missing.
void MakeFolders(const std::string& folder);
// Copies the module to path, its folder made first; false on failure.
bool CopyModule(const std::string& source, const std::string& path);
// Writes content as the whole file; false when it cannot be opened.
bool WriteWholeFile(const std::string& path, const std::string& content);
// Loads the DLL at path, as LoadLibrary does but that a trailing dot keeps
// the loader from adding ".dll" to a name without an extension; null with
// GetLastError's reason on failure.
HMODULE LoadModule(const std::string& path);

}  // namespace hostkit
