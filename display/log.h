// The failure log process.log and the names of display result codes.
#pragma once
#include "platform/ddraw_result.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// Raised when the log cannot be opened or written.
class InOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr uint8_t LOG_FAIL = 0;
constexpr uint8_t LOG_OK = 1;

// Reports a step: kind 0 (a failure) appends
// "Error : <name of Code> <Msg>....Fail", cut to 255 characters; kind 1 writes
// nothing. Msg is UTF-8.
void WriteLog(int32_t Code, const std::string& Msg, uint8_t Kind);
std::string DDResultName(int32_t Code);
std::string SystemErrorText(int32_t Code);

// Recreates the log with the single line "1" (raises InOutError on failure).
void RecreateLog();
// The folder the log lives in ("" = the current folder); for tests.
void SetLogFolder(const std::string& folder);
std::string LogPath();
