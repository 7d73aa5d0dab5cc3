/*
 * Holds one process-wide pointer to the asker, atomic because the window side sets it while the
 * import's thread reads it; the asker is not owned here.
 */
#include "Sites/Tribeca/TribecaYear.h"

#include "Foundation/Log.h"

#include <atomic>

namespace {

std::atomic<TribecaYearAsker*> g_asker{nullptr};

} // namespace

void setTribecaYearAsker(TribecaYearAsker* asker)
{
    g_asker = asker;
}

int askTribecaYear()
{
    // Loaded once, so the null check and the call use the same pointer.
    TribecaYearAsker* asker = g_asker;
    if (!asker) {
        logMessage("TribecaHandHistory", "No window to ask for the year of Tribeca hand histories; the stored "
                                         "year settings apply");
        return 5101;
    }
    return asker->display();
}
