/*
 * Fills the sample data folder by running a table of writer functions in turn, and supplies the
 * byte and file helpers they share. A writer reports failure by returning false with the error
 * text set, and WriteAll passes both on at once, leaving files already written in place.
 */
#include "tools/sampledata/sampledata.h"

#include "tools/sampledata/config.h"
#include "tools/sampledata/graphics.h"
#include "tools/sampledata/sounds.h"
#include "tools/sampledata/maps.h"
#include "tools/sampledata/units.h"
#include "tools/sampledata/videos.h"

#include <fstream>

namespace sampledata {

namespace fs = std::filesystem;

void PutU8(Bytes& b, uint8_t v) { b.push_back(v); }
void PutU16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void PutU32(Bytes& b, uint32_t v) {
    // Low half first, so 0x12345678 is stored as 78 56 34 12.
    PutU16(b, uint16_t(v));
    PutU16(b, uint16_t(v >> 16));
}
void PutI32(Bytes& b, int32_t v) { PutU32(b, static_cast<uint32_t>(v)); }

bool WriteFile(const fs::path& dir, const std::string& relative, const Bytes& data,
               std::string& error) {
    fs::path p = dir / relative;
    std::error_code ec;
    // The result in ec is not examined: if the folder is missing, opening the file fails and the
    // check below reports it.
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Closing before the check flushes the buffer, so a late write error such as a full disk is
    // caught too.
    out.close();
    if (!out) {
        error = "cannot write " + p.string();
        return false;
    }
    return true;
}

// Each part of the data set has its own writer; they run in this order.
using Writer = bool (*)(const fs::path&, std::string&);
static const Writer kWriters[] = {
    WriteConfig,
    WriteGraphics,
    WriteSounds,
    WriteMaps,
    WriteUnits,
    WriteVideos,
};

bool WriteAll(const fs::path& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    for (Writer w : kWriters)
        if (!w(dir, error)) return false;
    return true;
}

} // namespace sampledata
