#pragma once
// Serial ports (the GSM modem): raw bytes, no parity, no flow control.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The serial devices in `devDir` as ports 1, 2, ...: USB and ACM adapters first, then the built-in
// ports, each kind by name with numbers in numeric order (ttyS2 before ttyS10).
std::vector<std::string> serialDevices(std::string_view devDir = "/dev");
// The device of port N: sys.ini [串口] com<N> when set, else the N-th of serialDevices(); "" when
// there is none (N below 1 included).
std::string serialDevicePath(int portNumber, std::string_view sysIniPath, std::string_view devDir = "/dev");

class SerialPort {
public:
    SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort();

    // Opens (or reopens) the device at the baud rate; stop bits "1", "1.5" (taken as 2) or "2";
    // 5 to 8 data bits (anything else: 8).
    bool open(const std::string& device, int baud, std::string_view stopBits = "1", int dataBits = 8);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    bool write(std::string_view bytes);
    // What arrives within timeoutMs (at most what is there once the first byte came); "" when
    // nothing came or the port is closed.
    std::string read(int timeoutMs);

private:
    int fd_ = -1;
};

}  // namespace platform
