/*
 * Turns a port number into a device path and moves raw bytes over a device through termios.
 * serialDevicePath takes the path from the ini file, or else from the sorted list serialDevices
 * builds. An open port is one descriptor, fd_, with -1 for closed, and it must be opened before
 * write or read can do anything. The descriptor is non-blocking, so both wait in poll with a time
 * limit.
 */
#include "platform/serialport.h"

#include "platform/codepage.h"
#include "platform/ini.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

// B0 stands for a rate not in the table; open refuses it, since setting B0 on a line means hanging
// up.
speed_t speedOf(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return B0;
    }
}

// Kind of a device name: 0 USB, 1 ACM, 2 built-in, -1 not a serial port.
int kindOf(std::string_view name)
{
    if (name.rfind("ttyUSB", 0) == 0) return 0;
    if (name.rfind("ttyACM", 0) == 0) return 1;
    if (name.rfind("ttyS", 0) == 0) return 2;
    return -1;
}

// The first run of digits, so "ttyS10" gives 10; the -1 without digits keeps a bare "ttyUSB" out
// of the list.
long numberOf(std::string_view name)
{
    const std::size_t digits = name.find_first_of("0123456789");
    return digits == std::string_view::npos ? -1 : std::strtol(std::string(name.substr(digits)).c_str(), nullptr, 10);
}

}  // namespace

std::vector<std::string> serialDevices(std::string_view devDir)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(std::string(devDir).c_str())) {
        while (const dirent* entry = readdir(dir)) {
            std::string_view name = entry->d_name;
            if (kindOf(name) >= 0 && numberOf(name) >= 0) names.emplace_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        if (kindOf(a) != kindOf(b)) return kindOf(a) < kindOf(b);
        if (numberOf(a) != numberOf(b)) return numberOf(a) < numberOf(b);
        return a < b;
    });
    // The directory is joined only after sorting, because kindOf tests how the name starts.
    for (std::string& name : names) name = std::string(devDir) + "/" + name;
    return names;
}

std::string serialDevicePath(int portNumber, std::string_view sysIniPath, std::string_view devDir)
{
    if (portNumber < 1) return {};
    const std::string set = getPrivateProfileString("串口", "com" + std::to_string(portNumber), "", sysIniPath);
    if (!set.empty()) return gbkToUtf8(set);
    const std::vector<std::string> devices = serialDevices(devDir);
    // Ports count from 1: with ttyUSB0 and ttyS0 present, port 2 is ttyS0 and port 3 gives "".
    return static_cast<std::size_t>(portNumber) <= devices.size() ? devices[static_cast<std::size_t>(portNumber) - 1] : std::string();
}

SerialPort::~SerialPort() { close(); }

bool SerialPort::open(const std::string& device, int baud, std::string_view stopBits, int dataBits)
{
    close();
    const speed_t speed = speedOf(baud);
    if (device.empty() || speed == B0) return false;
    // O_NOCTTY keeps the device from becoming the controlling terminal, and O_NONBLOCK keeps the
    // open from waiting for a carrier.
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) {
        close();
        return false;
    }
    cfmakeraw(&tio);
    // CSIZE covers several bits, so the old size must be cleared before the new one is or-ed in.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CRTSCTS | CSTOPB);
    const tcflag_t size = dataBits == 5 ? CS5 : dataBits == 6 ? CS6 : dataBits == 7 ? CS7 : CS8;
    tio.c_cflag |= size | CLOCAL | CREAD;
    if (stopBits != "1") tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    if (tcsetattr(fd_, TCSANOW, &tio) != 0) {
        close();
        return false;
    }
    // Stale replies go; what was written before (a cancel sent at a close) still reaches the modem.
    tcflush(fd_, TCIFLUSH);
    return true;
}

void SerialPort::close()
{
    if (fd_ >= 0) ::close(fd_);
    // With -1 a second close does nothing, so open and the destructor can call it in any state.
    fd_ = -1;
}

bool SerialPort::write(std::string_view bytes)
{
    while (fd_ >= 0 && !bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The output queue is full: wait up to a second for room. After a timeout the result is
        // false, though earlier bytes may have gone out.
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 1000) > 0) continue;
        }
        return false;
    }
    return fd_ >= 0;
}

std::string SerialPort::read(int timeoutMs)
{
    if (fd_ < 0) return {};
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) return {};
    // One call takes at most 4096 bytes; the rest waits for the next.
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace platform
