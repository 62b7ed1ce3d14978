// The seed writer: every fuzz target's starting inputs, made with the project's own writers so that
// a fuzzing run begins from valid data and explores from there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using TSeedBytes = std::vector<uint8_t>;

// Files go to <folder>/<target>/<name>.
void WriteSeed(const std::string& Target, const std::string& Name, const TSeedBytes& Bytes);
void WriteSeed(const std::string& Target, const std::string& Name, const std::string& Text);

// One writer per area; each writes the seeds of its targets.
void WriteEngineSeeds();
void WriteRuntimeSeeds();
void WriteConnectionSeeds();
void WriteServerSeeds();
void WriteFrameworkSeeds();
void WriteTourismSeeds();
void WriteSelectSeeds();
void WriteReportSeeds();
void WriteAvailabilitySeeds();
