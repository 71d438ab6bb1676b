// The recovery's steps for a display test: each runs the service's own step
// unless the test has put its own in place, so a test can watch their order
// or meet the recovery with a new loss. Linked into the display's tests in
// place of display/dd_recovery.cpp.
#pragma once
#include <cstdint>
#include <functional>

struct TDDService;

namespace recovery_testing {

struct Steps {
    std::function<void(TDDService&, uint8_t MapSet)> ReloadMapSet;
    std::function<void(TDDService&)> RedrawPlanes;
    std::function<void(TDDService&)> ReloadMainResources;
};
// Empty: the service's own steps.
Steps& Replaced();

} // namespace recovery_testing
