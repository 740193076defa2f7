#pragma once
// The categories a writer passes to LogHub::Write. The log panel has a check
// box for each of 1, 2, 3, 4, 10 and 20; any other value passes like General.
namespace LogCategory {
constexpr int General = 0;
constexpr int Config = 1;
constexpr int Settings = 2;
constexpr int StartSampling = 3;
constexpr int StopSampling = 4;
constexpr int SerialPort = 10;
constexpr int Draw = 20;
}  // namespace LogCategory
