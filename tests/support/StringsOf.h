// The texts of an Array<wxString> as UTF-8 strings, for comparisons in tests.
#pragma once

#include "Foundation/Array.h"

#include <string>
#include <vector>

inline std::vector<std::string> stringsOf(const Array<wxString>& texts)
{
    std::vector<std::string> out;
    for (int i = 0; i < texts.getSize(); ++i)
        out.push_back(texts.access(i).utf8_string());
    return out;
}
