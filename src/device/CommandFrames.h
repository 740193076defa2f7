#pragma once
// Builds the command frames the PC sends to the acquisition box, byte for
// byte. Plain functions of their arguments; DataHandler writes the results.
#include <cstdint>

struct CommandFrame {
    std::uint8_t bytes[16] = {};
    unsigned length = 0;
};

class CommandFrames {
public:
    static CommandFrame NullMessage(unsigned count);
    static CommandFrame ResetAll();
    static CommandFrame GetConfiguration();
    static CommandFrame GetSettings();
    // Arguments in switch-before-position order; the wire carries r, p, s.
    static CommandFrame RangeSwitch(std::uint8_t r1, std::uint8_t s1, std::uint8_t p1,
                                    std::uint8_t r2, std::uint8_t s2, std::uint8_t p2);
    static CommandFrame StartSampling(std::uint8_t periodCode, int tm, int tl, int du, int delay,
                                      int count);
    static CommandFrame StopSampling();
};
