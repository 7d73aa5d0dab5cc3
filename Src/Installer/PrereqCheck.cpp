/*
 * Compares the kernel's shared-memory limits with the minimums the program needs and words the
 * outcome for the user. check_running_kernel supplies the real folder and page size to
 * check_sysctl, which reads one file per limit and turns its text into a number with parse_value.
 * The Result carries either the settings read or the reason for a failure, and describe makes the
 * text from it alone, without reading the system again.
 */
#include "Installer/PrereqCheck.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace prereq_check {

const char* const kSettingsFile = "/etc/sysctl.d/60-vantrel.conf";

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads one settings file whole; false with the reason when it cannot.
bool readFile(const std::string& path, std::string& text, std::string& reason)
{
    // Cleared first, so that a value left by an earlier call is not reported as the reason this
    // file did not open.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = path + ": " + (errno ? std::strerror(errno) : "cannot be opened");
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        reason = path + ": cannot be read";
        return false;
    }
    text = content.str();
    return true;
}

} // namespace

// Takes decimal digits with blanks around them, such as the newline that ends a settings file. A
// sign, a second number or text without digits is refused, and value is written only on success.
bool parse_value(const std::string& text, std::uint64_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && blank(text[i]))
        ++i;
    const std::size_t first = i;
    std::uint64_t number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
        // Tests before multiplying, as the product would wrap unnoticed. After 1844674407370955161
        // a digit 5 still fits, giving the largest 64-bit value, while a 6 is refused.
        if (number > (UINT64_MAX - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    if (i == first)
        return false;
    while (i < text.size() && blank(text[i]))
        ++i;
    if (i != text.size())
        return false;
    value = number;
    return true;
}

Result check_sysctl(const std::string& folder, std::uint64_t pageSize)
{
    Result result;
    if (pageSize == 0) {
        result.reason = "the page size is unknown";
        return result;
    }
    // shmall counts pages, not bytes, so the byte minimum is divided by the page size and rounded
    // up: 10000 bytes in pages of 4096 would need 3. The division is why a page size of 0 is
    // turned away above.
    const std::uint64_t shmallMinimum = (kMinimumShmmax + pageSize - 1) / pageSize;
    const struct {
        const char* name;
        std::uint64_t minimum;
    } wanted[] = {{"shmmax", kMinimumShmmax}, {"shmmni", kMinimumShmmni}, {"shmall", shmallMinimum}};
    for (const auto& w : wanted) {
        const std::string path = folder + "/" + w.name;
        std::string text;
        if (!readFile(path, text, result.reason)) {
            // Settings read before the failure are dropped, so a result with a reason never
            // carries a partial list.
            result.settings.clear();
            return result;
        }
        std::uint64_t value = 0;
        if (!parse_value(text, value)) {
            result.reason = path + ": not a number (\"" + text.substr(0, 40) + "\")";
            result.settings.clear();
            return result;
        }
        result.settings.push_back({std::string("kernel.") + w.name, value, w.minimum});
    }
    // Reached only once all three limits were read; a single low one is then enough to change the
    // verdict.
    result.status = Status::Fine;
    for (const Setting& s : result.settings)
        if (s.low())
            result.status = Status::TooLow;
    return result;
}

Result check_running_kernel()
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure; passed on as 0, it becomes the unknown page size that
    // check_sysctl reports.
    return check_sysctl("/proc/sys/kernel", pageSize > 0 ? static_cast<std::uint64_t>(pageSize) : 0);
}

std::string describe(const Result& result)
{
    std::ostringstream out;
    switch (result.status) {
    case Status::Fine: {
        out << "The kernel's shared-memory limits meet Vantrel's needs (";
        const char* separator = "";
        for (const Setting& s : result.settings) {
            out << separator << s.key << " " << s.value;
            separator = ", ";
        }
        out << ").\n";
        break;
    }
    case Status::TooLow: {
        out << "The kernel's shared-memory limits are too low for the Vantrel HUD:\n";
        for (const Setting& s : result.settings)
            if (s.low())
                out << "  " << s.key << " is " << s.value << "; Vantrel needs at least " << s.minimum << ".\n";
        // The command and the lines for the file name only the limits that are low, so following
        // them leaves sufficient ones unchanged.
        out << "To raise them now, run as root:\n  sysctl -w";
        for (const Setting& s : result.settings)
            if (s.low())
                out << " " << s.key << "=" << s.minimum;
        out << "\nTo keep them after a restart, put these lines in " << kSettingsFile << ":\n";
        for (const Setting& s : result.settings)
            if (s.low())
                out << "  " << s.key << " = " << s.minimum << "\n";
        break;
    }
    case Status::Unreadable:
        out << "Unable to read the kernel's shared-memory limits: " << result.reason << "\n";
        break;
    }
    return out.str();
}

} // namespace prereq_check
