// The real POP3 server of the e-mail tests (DovecotServer.h) in a temporary
// folder of the test's own; a server that does not start fails the test.
#pragma once

#include "DovecotServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace pop3test {

// Skips (or, with CI=true, fails) the test when dovecot is not installed.
#define POP3TEST_REQUIRE_DOVECOT()                                                                  \
    do {                                                                                            \
        if (!::pop3test::dovecotInstalled()) {                                                      \
            if (::vltest::runningInCi())                                                            \
                FAIL() << "dovecot is not installed (scripts/bootstrap installs dovecot-pop3d)";   \
            GTEST_SKIP() << "dovecot is not installed: run scripts/bootstrap";                     \
        }                                                                                           \
    } while (0)

// The folder is made before the server that lives in it.
struct DovecotFolder
{
    vltest::TempDir dir;
};

class Dovecot : private DovecotFolder, public DovecotServer
{
public:
    Dovecot() : DovecotServer(dir.path())
    {
        if (!failure().empty())
            ADD_FAILURE() << failure();
    }
};

} // namespace pop3test
