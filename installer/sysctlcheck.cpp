// sysctlcheck: tells whether the running kernel's System V shared-memory
// limits meet what the Vantrel HUD needs, and how to raise them when they do
// not. It changes nothing. Exit status: 0 fine, 1 too low, 2 unreadable.
#include "Installer/PrereqCheck.h"

#include <iostream>

int main()
{
    const prereq_check::Result result = prereq_check::check_running_kernel();
    const std::string text = prereq_check::describe(result);
    (result.status == prereq_check::Status::Unreadable ? std::cerr : std::cout) << text;
    return static_cast<int>(result.status);
}
