#include "TestSupport.h"

#include "TableFinder/SelectionLaunch.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace {

// A program written by the test that records how many arguments it got.
std::string writeRecorder(const std::string& folder, const std::string& record)
{
    mkdir(folder.c_str(), 0700);
    const std::string program = folder + "/client run";
    // The temporary stream closes at the end of the statement, which has to happen before the
    // launch: a file still open for writing cannot be executed. The record's path goes between
    // single quotes, so it must not contain one.
    std::ofstream(program) << "#!/bin/sh\necho \"$#\" > '" << record << "'\n";
    chmod(program.c_str(), 0700);
    return program;
}

TEST(SeatwiseLaunch, AClientStartsByItsPathAloneWithoutAShell)
{
    vltest::TempDir dir;
    // Blanks and a quote in the folder: one argument, never split or read.
    const std::string folder = dir.path() + "/Poker Clients 'x' $(touch pwned)";
    const std::string record = dir.path() + "/argc";
    const std::string program = writeRecorder(folder, record);
    ASSERT_TRUE(selection::launchClient(wxString::FromUTF8(program)));
    std::string count;
    // Waits up to two seconds, 100 times 20 ms, because the launch returns without waiting for the
    // client.
    for (int i = 0; i < 100 && count.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        count = vltest::readFile(record);
    }
    EXPECT_EQ(count, "0\n");
    struct stat info;
    // A shell would have run the command in the folder's name and left this file in the working
    // directory.
    EXPECT_NE(stat((dir.path() + "/pwned").c_str(), &info), 0);
    EXPECT_NE(stat("pwned", &info), 0);
}

TEST(SeatwiseLaunch, WhatCannotStartIsRefused)
{
    vltest::TempDir dir;
    const std::string plain = dir.path() + "/notes.txt";
    std::ofstream(plain) << "text";
    const std::string exe = dir.path() + "/PokerStars.exe";
    std::ofstream(exe) << "MZ";
    const char* oldPath = getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    setenv("PATH", dir.path().c_str(), 1); // no wine there
    std::vector<std::string> argv;
    // In turn: no such file, a folder, a file without execute permission, and a Windows program
    // with no wine to run it.
    for (const std::string& command : {dir.path() + "/missing", dir.path(), plain, exe})
        EXPECT_FALSE(selection::launchArguments(wxString::FromUTF8(command), argv)) << command;
    // With wine on PATH the .exe runs under it.
    const std::string wine = dir.path() + "/wine";
    std::ofstream(wine) << "#!/bin/sh\n";
    chmod(wine.c_str(), 0700);
    EXPECT_TRUE(selection::launchArguments(wxString::FromUTF8(exe), argv));
    EXPECT_EQ(argv, (std::vector<std::string>{wine, exe}));
    setenv("PATH", saved.c_str(), 1);
}

} // namespace
