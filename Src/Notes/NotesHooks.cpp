#include "Notes/NotesHooks.h"

#include "Notes/AutoRate.h"
#include "Query/QueryServices.h"

namespace {

class RatingIcons : public PlayerIconService
{
public:
    wxString iconDescription(SmartPointer<Connection> connection, int icon) override
    {
        return AutoRateOptions::iconDescription(connection, icon);
    }
};

} // namespace

namespace NotesHooks {

void registerHooks()
{
    static RatingIcons icons;
    QueryServices::playerIcons().set(&icons);
}

} // namespace NotesHooks
