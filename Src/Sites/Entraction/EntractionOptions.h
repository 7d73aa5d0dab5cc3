// The Entraction network's settings (group "Site.Entraction"): the
// hand-history folders, the preferred seat per table size and the seat
// centre points.
#pragma once

#include "Sites/SiteOptions.h"

class EntractionOptions : public SiteFolderList<EntractionOptions>,
                          public SiteSeatChoice<EntractionOptions>,
                          public SiteSeatPoints<EntractionOptions>
{
public:
    static constexpr char kGroup[] = "Site.Entraction";
    static constexpr SeatPointsOfSize kBuiltInPoints[] = {
        {2, "747,299|41,102"},
        {6, "551,22|747,299|485,383|212,383|41,102|251,22"},
        {8, "551,22|749,102|747,299|485,383|212,383|40,299|41,102|251,22"},
        {9, "551,22|749,102|747,299|623,383|485,383|212,383|40,299|41,102|251,22"},
        {10, "551,22|749,102|747,299|623,383|485,383|350,383|212,383|40,299|41,102|251,22"},
    };
};
