// A writer of resource-only modules: a minimal valid PE32 (or PE32+) DLL
// image with no code and one .rsrc section holding named resources.
#pragma once
#include "tools/sampledata/sampledata.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sampledata {

struct ModuleResource {
    std::string Name;  // UTF-8
    Bytes Data;        // for a bitmap, a DIB without its file header
    uint32_t Type = 2; // RT_BITMAP
};

struct ModuleOptions {
    bool Pe32Plus = false;
    // Resource compilers store names in upper case; tests keep the case as
    // written to show that lookups do not depend on it.
    bool UpperCaseNames = true;
};

Bytes WriteResourceModule(const std::vector<ModuleResource>& resources,
                          const ModuleOptions& options = {});

} // namespace sampledata
