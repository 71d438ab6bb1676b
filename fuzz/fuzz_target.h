// Each fuzz target defines the libFuzzer entry point and the seeds it starts
// from. Seeds come from the sample data generator, so no test depends on
// files outside the repository.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
std::vector<std::vector<uint8_t>> FuzzSeeds();
