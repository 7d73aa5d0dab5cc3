// Restore tests of what the server itself refuses, or does, with a dump that
// the check before its load would refuse: while the object lives every dump
// passes that check (the parts a load leaves out are still left out), and
// the text given, if any, is added after the dump's last line, so that the
// load's psql runs it last.
#pragma once

#include "Backup/DumpScan.h"
#include "Backup/RestoreRun.h"

#include <fstream>
#include <string>

namespace vltest {

class PastTheDumpCheck
{
public:
    explicit PastTheDumpCheck(std::string added = std::string())
    {
        Backup::setDumpCheckForTests([added](const wxString& path) {
            Backup::DumpCheck check = Backup::checkDumpFileForLoad(path);
            check.accepted = true;
            if (!added.empty())
                std::ofstream(static_cast<const char*>(path.fn_str()), std::ios::app | std::ios::binary) << added;
            return check;
        });
    }
    ~PastTheDumpCheck() { Backup::setDumpCheckForTests({}); }
    PastTheDumpCheck(const PastTheDumpCheck&) = delete;
    PastTheDumpCheck& operator=(const PastTheDumpCheck&) = delete;
};

} // namespace vltest
