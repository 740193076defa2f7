#pragma once
// Line settings of a serial device (the part of the Win32 DCB record that the
// frame reader sets): speed, character format, flow control and modem lines.

enum class SerialParity { None, Odd, Even };
enum class SerialDtrControl { Disable, Enable };
enum class SerialRtsControl { Disable, Enable, Handshake };

struct SerialLineSettings {
    int baudRate = 9600;            // a standard rate: 50 .. 4000000 bit/s
    int byteSize = 8;               // 5 .. 8
    SerialParity parity = SerialParity::None;
    int stopBits = 1;               // 1 or 2
    bool outxCtsFlow = false;       // output waits for CTS (hardware flow control)
    bool outxDsrFlow = false;       // accepted and ignored: POSIX has no DSR flow control
    bool dsrSensitivity = false;    // accepted and ignored
    SerialDtrControl dtrControl = SerialDtrControl::Enable;
    SerialRtsControl rtsControl = SerialRtsControl::Enable;
    bool outX = false;              // XON/XOFF on output
    bool inX = false;               // XON/XOFF on input
};
