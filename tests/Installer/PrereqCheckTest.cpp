/*
 * Runs the check of the kernel's shared-memory limits on folders of made-up setting files and then
 * on the machine's own kernel. The first two tests write shmmax, shmmni and shmall into a
 * temporary folder and pass its path and a page size to check_sysctl; the first looks at the
 * Result, the second at the exact text describe makes of it. The third feeds parse_value directly.
 * The last holds the separate program's output and exit code against the same functions called in
 * this process.
 */
#include "Installer/PrereqCheck.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

using namespace prereq_check;

namespace {

// A folder of fake kernel settings; an empty value leaves the file out.
struct KernelFolder
{
    vltest::TempDir dir;
    KernelFolder(const std::string& shmmax, const std::string& shmmni, const std::string& shmall)
    {
        // The array holds pointers to the constructor's parameters, so it is good only while the
        // constructor runs.
        const std::pair<const char*, const std::string*> files[] = {
            {"shmmax", &shmmax}, {"shmmni", &shmmni}, {"shmall", &shmall}};
        for (const auto& f : files)
            if (!f.second->empty())
                vltest::writeFile(dir.file(f.first), *f.second);
    }
};

} // namespace

TEST(PrereqCheck, KernelSettingsAreCheckedAgainstTheMinimums)
{
    const std::uint64_t page4k = 4096;
    const std::uint64_t page64k = 65536;
    struct Case
    {
        const char* name;
        // Since an empty string means no file at all, the "empty file" case writes a blank and a
        // newline instead. shmmax is in bytes but shmall in pages, so its minimum depends on
        // pageSize: 67108864 / 4096 = 16384 pages, 67108864 / 65536 = 1024.
        std::string shmmax, shmmni, shmall;
        std::uint64_t pageSize;
        Status status;
        std::vector<std::string> low; // the keys reported too low
    } cases[] = {
        {"Linux defaults", "18446744073692774399\n", "4096\n", "18446744073692774399\n", page4k, Status::Fine, {}},
        {"at the minimums", "67108864\n", "256\n", "16384\n", page4k, Status::Fine, {}},
        {"shmmax below", "33554432\n", "4096\n", "2097152\n", page4k, Status::TooLow, {"kernel.shmmax"}},
        {"all below", "1024\n", "128\n", "16383\n", page4k, Status::TooLow,
         {"kernel.shmmax", "kernel.shmmni", "kernel.shmall"}},
        {"64 KiB pages: 1024 pages suffice", "67108864\n", "256\n", "1024\n", page64k, Status::Fine, {}},
        {"64 KiB pages: one page short", "67108864\n", "256\n", "1023\n", page64k, Status::TooLow,
         {"kernel.shmall"}},
        {"missing file", "67108864\n", "", "16384\n", page4k, Status::Unreadable, {}},
        {"junk", "67108864\n", "lots\n", "16384\n", page4k, Status::Unreadable, {}},
        {"empty file", "67108864\n", "256\n", " \n", page4k, Status::Unreadable, {}},
        {"beyond 64 bits", "18446744073709551616\n", "256\n", "16384\n", page4k, Status::Unreadable, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KernelFolder folder(c.shmmax, c.shmmni, c.shmall);
        const Result result = check_sysctl(folder.dir.path(), c.pageSize);
        EXPECT_EQ(result.status, c.status);
        std::vector<std::string> low;
        for (const Setting& s : result.settings)
            if (s.low())
                low.push_back(s.key);
        // The vectors are compared in order, so the settings have to come as shmmax, shmmni,
        // shmall.
        EXPECT_EQ(low, c.low);
        // One bad file makes the whole result unreadable: no settings are handed out, not even
        // those that parsed, and the reason names the folder.
        if (c.status == Status::Unreadable) {
            EXPECT_TRUE(result.settings.empty());
            EXPECT_NE(result.reason.find(folder.dir.path()), std::string::npos) << result.reason;
        }
    }
}

TEST(PrereqCheck, TheTextNamesEachLowSettingWithTheCommandAndTheLinesThatKeepIt)
{
    // shmmni is well above 256 here, so it must appear neither in the list nor in the command or
    // the lines to keep.
    KernelFolder folder("33554432\n", "4096\n", "1000\n");
    const std::string text = describe(check_sysctl(folder.dir.path(), 4096));
    EXPECT_EQ(text, "The kernel's shared-memory limits are too low for the Vantrel HUD:\n"
                    "  kernel.shmmax is 33554432; Vantrel needs at least 67108864.\n"
                    "  kernel.shmall is 1000; Vantrel needs at least 16384.\n"
                    "To raise them now, run as root:\n"
                    "  sysctl -w kernel.shmmax=67108864 kernel.shmall=16384\n"
                    "To keep them after a restart, put these lines in /etc/sysctl.d/60-vantrel.conf:\n"
                    "  kernel.shmmax = 67108864\n"
                    "  kernel.shmall = 16384\n");

    // Values without a newline at the end are read too, and a value equal to its minimum is
    // enough.
    KernelFolder fine("67108864", "256", "16384");
    EXPECT_EQ(describe(check_sysctl(fine.dir.path(), 4096)),
              "The kernel's shared-memory limits meet Vantrel's needs (kernel.shmmax 67108864, kernel.shmmni 256, "
              "kernel.shmall 16384).\n");

    KernelFolder missing("67108864", "256", "");
    EXPECT_EQ(describe(check_sysctl(missing.dir.path(), 4096)),
              "Unable to read the kernel's shared-memory limits: " + missing.dir.path() +
                  "/shmall: No such file or directory\n");
}

TEST(PrereqCheck, ValuesAreUnsignedDecimalNumbers)
{
    const struct
    {
        const char* text;
        bool ok;
        std::uint64_t value;
    } cases[] = {{"42", true, 42},    {"  42\n", true, 42},  {"18446744073709551615\n", true, UINT64_MAX},
                 {"", false, 0},      {"\n", false, 0},      {"-1", false, 0},
                 {"1 2", false, 0},   {"0x10", false, 0},    {"18446744073709551616", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // 7 is none of the expected values, so a parse that reports success without storing its
        // number is noticed.
        std::uint64_t value = 7;
        EXPECT_EQ(parse_value(c.text, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

// The program reports the running kernel as the start-up check sees it, with
// the status that tells an installer script the outcome.
TEST(PrereqCheck, SysctlcheckReportsTheRunningKernel)
{
    const Result running = check_running_kernel();
    // Limits that are too low don't fail this test; only unreadable ones do.
    ASSERT_NE(running.status, Status::Unreadable) << running.reason;
    FILE* pipe = popen(VL_SYSCTLCHECK_EXE " 2>&1", "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    // Reads to the end of the output before pclose, so the program can't be cut off while still
    // writing.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    // The numeric values of Status are the program's exit codes, so renumbering the enum changes
    // what a calling script sees.
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(running.status));
    EXPECT_EQ(output, describe(running));
}
