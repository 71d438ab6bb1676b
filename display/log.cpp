/*
 * Turns result codes into readable text and appends failure lines to the log. A code is looked up
 * first among the display names, then among the system texts, and ends as a number when neither
 * table has it. The folder is shared state that LogPath reads afresh on each call, so changing it
 * redirects the next write. The file is opened and closed within each call, and failures are
 * thrown to the caller.
 */
#include "display/log.h"

#include "platform/files.h"
#include "platform/text.h"

#include <cstdio>

using namespace plat;

namespace {
std::string g_logFolder;

struct NamedCode {
    int32_t code;
    const char* name;
};

// Builds the code and its text from one list entry, so a number and its name cannot drift apart.
#define HALVORN_DD_ENTRY(name, code) {MakeDDResult(code), "DDERR_" #name},
// DD_OK is listed here, so code 0 is logged as "DD_OK", while SystemErrorText alone gives an empty
// text for it.
const NamedCode kDDNames[] = {
    {DD_OK, "DD_OK"},
    {DDERR_UNSUPPORTED, "DDERR_UNSUPPORTED"},
    {DDERR_GENERIC, "DDERR_GENERIC"},
    {DDERR_OUTOFMEMORY, "DDERR_OUTOFMEMORY"},
    {DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS"},
    HALVORN_DD_CODES(HALVORN_DD_ENTRY)};
#undef HALVORN_DD_ENTRY

// The system's texts for the codes this program can meet.
const NamedCode kSystemTexts[] = {
    {static_cast<int32_t>(0x80004001u), "Not implemented"},
    {static_cast<int32_t>(0x80004002u), "No such interface supported"},
    {static_cast<int32_t>(0x80004003u), "Invalid pointer"},
    {static_cast<int32_t>(0x80004004u), "Operation aborted"},
    {static_cast<int32_t>(0x80004005u), "Unspecified error"},
    {static_cast<int32_t>(0x8000FFFFu), "Catastrophic failure"},
    {static_cast<int32_t>(0x80070005u), "Access is denied."},
    {static_cast<int32_t>(0x80070006u), "The handle is invalid."},
    {static_cast<int32_t>(0x8007000Eu), "Not enough storage is available to complete this operation."},
    {static_cast<int32_t>(0x80070057u), "The parameter is incorrect."},
    {static_cast<int32_t>(0x80040154u), "Class not registered"},
    {static_cast<int32_t>(0x800401F0u), "CoInitialize has not been called."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough storage is available to process this command."},
    {14, "Not enough storage is available to complete this operation."},
    {87, "The parameter is incorrect."},
    {1400, "Invalid window handle."},
};
} // namespace

void SetLogFolder(const std::string& folder) {
    g_logFolder = folder;
    // LogPath joins by plain concatenation, so the separator is added here: "logs" gives
    // "logs/process.log". An empty folder must stay empty, since a lone "/" would mean the root.
    if (!g_logFolder.empty() && g_logFolder.back() != '/') g_logFolder += '/';
}

std::string LogPath() { return g_logFolder + "process.log"; }

std::string SystemErrorText(int32_t Code) {
    if (Code == 0) return "";
    for (const auto& e : kSystemTexts)
        if (e.code == Code) return e.name;
    return "Unknown Error (" + std::to_string(Code) + ")";
}

std::string DDResultName(int32_t Code) {
    for (const auto& e : kDDNames)
        if (e.code == Code) return e.name;
    return SystemErrorText(Code);
}

void WriteLog(int32_t Code, const std::string& Msg, uint8_t Kind) {
    std::string path = LogPath();
    // Opened before Kind is looked at, so a success report also creates an absent file and throws
    // when it cannot be opened. Binary mode keeps "\r\n" exactly as given.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) throw InOutError("cannot open " + path);
    std::string line;
    if (Kind == LOG_FAIL) {
        // The cut comes before the line ending is added, so a long message loses its tail,
        // "....Fail" first, but still ends its line.
        line = Utf8Prefix("Error : " + DDResultName(Code) + " " + Msg + "....Fail", 255) + "\r\n";
    }
    bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // The call stands left of && so that it runs even after a failed write; in the other order a
    // failure would skip fclose and leak the handle.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw InOutError("cannot write " + path);
}

void RecreateLog() {
    std::string path = LogPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw InOutError("cannot create " + path);
    bool ok = std::fwrite("1\r\n", 1, 3, f) == 3;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw InOutError("cannot write " + path);
}
