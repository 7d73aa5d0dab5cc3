#pragma once

// Test helper: the texts of an Array as a vector, for whole-list comparisons.

#include "Foundation/Array.h"

#include <wx/string.h>

#include <vector>

inline std::vector<wxString> toVector(const Array<wxString>& a)
{
    std::vector<wxString> v;
    for (int i = 0; i < a.getSize(); ++i)
        v.push_back(a.access(i));
    return v;
}
