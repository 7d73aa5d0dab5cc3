// The check of the kernel's System V shared-memory limits that the HUD
// channel needs. It reads the running kernel's settings (the files under
// /proc/sys/kernel), compares them with Vantrel's minimums and describes what
// is too low, with the commands that raise the limits. It changes nothing:
// raising kernel limits is the administrator's act. Plain C++ without
// wxWidgets, so that the small `sysctlcheck` program can carry it too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace prereq_check {

// The largest segment the HUD channel maps, in bytes.
constexpr std::uint64_t kMinimumShmmax = 67108864;
// The number of segments in the system.
constexpr std::uint64_t kMinimumShmmni = 256;

// One kernel setting as read from the running kernel.
struct Setting
{
    std::string key;       // "kernel.shmmax"
    std::uint64_t value;   // what the kernel has
    std::uint64_t minimum; // what Vantrel needs
    bool low() const { return value < minimum; }
};

enum class Status { Fine = 0, TooLow = 1, Unreadable = 2 };

struct Result
{
    Status status = Status::Unreadable;
    std::vector<Setting> settings; // shmmax, shmmni, shmall, when readable
    std::string reason;            // why the settings could not be read
};

// The number a settings file holds: decimal digits, with blanks or a line end
// around them. False for anything else (empty, signs, junk, beyond 64 bits).
bool parse_value(const std::string& text, std::uint64_t& value);

// Reads shmmax, shmmni and shmall from the folder of kernel settings
// (normally /proc/sys/kernel) and checks them. shmall counts pages: its
// minimum is 64 MiB over the page size.
Result check_sysctl(const std::string& folder, std::uint64_t pageSize);

// The running kernel: /proc/sys/kernel and the system's page size.
Result check_running_kernel();

// The text for the user: one line when all is fine; for low settings each
// with value and minimum, the command that raises them now and the lines
// that keep them after a restart; the reason when they could not be read.
std::string describe(const Result& result);

// The file whose lines keep the raised limits after a restart.
extern const char* const kSettingsFile;

} // namespace prereq_check
