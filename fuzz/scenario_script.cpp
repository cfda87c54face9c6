// Fuzzes the scenario script reader: a malformed line fails the load with its line number, never more.
// fuzz-link: zorvo_engine
// fuzz-source: app/ScriptRunner.cpp
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    App::ScriptRunner runner;
    runner.RegisterCommand("note", [](const App::ScriptCommand&) { return std::string(); });
    std::string error;
    if (!runner.Load(text, error) && error.rfind("line ", 0) != 0) __builtin_trap();
    return 0;
}
