// The sample data set: a complete data folder of placeholder art, sounds, maps
// and tables in the game's own file formats. Tests build their fixtures with
// it; players without the game's files run the game on it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sampledata {

using Bytes = std::vector<uint8_t>;

// Writes the whole data folder into `dir` (created if missing). False with
// `error` naming the file at fault.
bool WriteAll(const std::filesystem::path& dir, std::string& error);

// Writes one file under `dir`, creating its folders.
bool WriteFile(const std::filesystem::path& dir, const std::string& relative, const Bytes& data,
               std::string& error);

// Little-endian byte writers shared by the format writers.
void PutU8(Bytes& b, uint8_t v);
void PutU16(Bytes& b, uint16_t v);
void PutU32(Bytes& b, uint32_t v);
void PutI32(Bytes& b, int32_t v);

} // namespace sampledata
