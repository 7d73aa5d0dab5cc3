// The HUD channel starts even when another user of the machine made objects
// of its names first: the names get a random part of the run's own, which the
// HUD program is handed by its launcher.
#include "TestSupport.h"

#include "Hud/HudChannel.h"
#include "Hud/HudIpcInterface.h"
#include "Hud/HudIpcPipe.h"
#include "Hud/SharedMemory.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

// The user the channel is started for; the objects of its names are made by
// the test process (root), so they are another user's to it.
const uid_t kUser = 65534;

wxString nameFor(const char* base, const wxString& suffix)
{
    return wxString(base) + suffix + wxString::Format(".%u", static_cast<unsigned>(kUser));
}

// Starts the channel as the user and says on the error output what came of
// it; the exit code is 0 when it started.
int startAsTheUser(const wxString& suffix)
{
    HudChannel::setSuffix(suffix);
    if (setgid(kUser) != 0 || setuid(kUser) != 0)
        return 3;
    bool created = false;
    wxString send, receive;
    {
        HudIpcServer server{HudLinkSettings()};
        created = server.create();
        send = HudChannel::clientPipeName();
        receive = HudChannel::serverPipeName();
        // Made under the names the launcher hands on: they can be opened.
        Vlx::SharedMemory opened;
        fprintf(stderr, "opened=%d\n", opened.open(send, HudIpcPipe::segmentSize));
    }
    fprintf(stderr, "created=%d send=%s receive=%s\n", created ? 1 : 0, send.utf8_str().data(),
            receive.utf8_str().data());
    return created ? 0 : 1;
}

} // namespace

TEST(HudChannelName, ObjectsOfTheNameThatAnotherUserMadeDoNotKeepTheChannelFromStarting)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as two users needs root";
    // The child below runs this test again up to the check: it takes the
    // suffix of this process from the environment.
    const char* inherited = getenv("VLTEST_FOREIGN_CHANNEL");
    const wxString suffix = inherited ? wxString(inherited) : wxString::Format("_fu%d", static_cast<int>(getpid()));
    setenv("VLTEST_FOREIGN_CHANNEL", suffix.utf8_str(), 1);
    const wxString sendName = nameFor("vl3_hud_client_ipc", suffix);
    const wxString receiveName = nameFor("vl3_hud_server_ipc", suffix);
    Vlx::SharedMemory heldSend, heldReceive;
    ASSERT_EQ(Vlx::SharedMemory::success, heldSend.create(sendName, 64));
    ASSERT_EQ(Vlx::SharedMemory::success, heldReceive.create(receiveName, 64));

    // The other user's process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(startAsTheUser(suffix)),
        ::testing::ExitedWithCode(0),
        "opened=0\ncreated=1 send=vl3_hud_client_ipc_fu[0-9]+~[0-9a-f]+\\.65534 "
        "receive=vl3_hud_server_ipc_fu[0-9]+~[0-9a-f]+\\.65534");
    heldSend.close();
    heldReceive.close();
    Vlx::SharedMemory::remove(sendName);
    Vlx::SharedMemory::remove(receiveName);
}
