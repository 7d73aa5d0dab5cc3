/*
 * Turns a launch entry into an argument vector and starts it detached, logging either outcome. The
 * whole command is taken as one path, so blanks in it need no quoting.
 */
#include "TableFinder/SelectionLaunch.h"

#include "Foundation/Log.h"
#include "Foundation/Spawn.h"

#include <sys/stat.h>
#include <unistd.h>

namespace selection {

bool launchArguments(const wxString& command, std::vector<std::string>& argv)
{
    argv.clear();
    const std::string file(command.utf8_str());
    struct stat info;
    // stat follows links, so a link to a regular file passes.
    if (file.empty() || stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (command.Lower().EndsWith(".exe")) {
        const wxString wine = vlxFindOnPath("wine");
        if (wine.empty())
            return false;
        argv = {std::string(wine.utf8_str()), file};
        return true;
    }
    // Only a file started directly needs the execute bit; an .exe has already returned above,
    // since wine gets it as an argument.
    if (access(file.c_str(), X_OK) != 0)
        return false;
    argv = {file};
    return true;
}

bool launchClient(const wxString& command)
{
    std::vector<std::string> argv;
    if (!launchArguments(command, argv)) {
        logMessage("WindowSelection (Error)", "Unable to launch: " + command);
        return false;
    }
    wxString error;
    if (!vlxSpawnDetached(argv, &error)) {
        logMessage("WindowSelection (Error)", "Unable to launch " + command + ": " + error);
        return false;
    }
    logMessage("WindowSelection", "Launched: " + command);
    return true;
}

} // namespace selection
