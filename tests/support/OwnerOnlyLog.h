// The check that a log the program appends to is its owner's only: written
// once where no file is yet and once over a file of an earlier run left 0644,
// under the usual mask (022), it ends 0600 each time with the earlier lines
// kept in front of the new ones.
#pragma once

#include "TestSupport.h"

#include <wx/filename.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vltest {

// write appends to the log at path; check is given the file's text and
// whether an earlier file was there.
inline void expectOwnerOnlyLog(const std::string& path, const std::function<void()>& write,
                               const std::function<void(const std::string& text, bool earlier)>& check)
{
    const mode_t mask = ::umask(022);
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "a file of an earlier run, 0644" : "no file yet");
        ::unlink(path.c_str());
        if (earlier) {
            wxFileName::Mkdir(wxFileName(wxString::FromUTF8(path)).GetPath(), 0700, wxPATH_MKDIR_FULL);
            writeFile(path, "earlier run\n");
            EXPECT_EQ(::chmod(path.c_str(), 0644), 0);
        }
        write();
        struct stat st{};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        const std::string text = readFile(path);
        EXPECT_EQ(earlier, text.rfind("earlier run\n", 0) == 0) << text;
        check(text, earlier);
    }
    ::umask(mask);
}

} // namespace vltest
