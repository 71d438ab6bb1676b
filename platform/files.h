// The program's folder and the game's Windows-style relative names
// ("\CONFIG\MAP01.crd"), resolved case-insensitively on disk.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace plat {

// The program's folder with its trailing separator: the executable's folder,
// or the --data folder. Game code appends names that begin with a separator.
const std::string& ProgramFolder();
void SetProgramFolder(const std::filesystem::path& folder);
std::filesystem::path ExecutableFolder();

// Resolves a name whose separators may be '\' or '/' (doubled ones accepted)
// against the disk, matching each component without regard to case. A relative
// name is taken from the current folder. For a name that does not exist, the
// existing leading components are matched and the rest kept as written.
std::filesystem::path ResolvePath(const std::string& name);

bool FileExists(const std::string& name);
// Reads a whole file; false with `error` naming the file on failure.
bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& out, std::string& error);
// Replaces a file atomically (a temporary file beside it, then a rename);
// missing folders are created. False with `error` naming the file on failure.
bool ReplaceFile(const std::string& name, const std::vector<uint8_t>& data,
                 std::string* error = nullptr);
bool AppendToFile(const std::string& name, const std::string& text, std::string* error = nullptr);

} // namespace plat
