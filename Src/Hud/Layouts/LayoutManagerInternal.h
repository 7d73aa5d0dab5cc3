// Helpers shared by the layout model's source files.
#pragma once

#include "Hud/Layouts/LayoutManager.h"

#include <exception>

class wxSerialize;

namespace layouts {

// The version every archive and export file is written with.
const uint32_t kArchiveVersion = 1011;
extern const wxString kArchiveHeader;
extern const wxString kSource;
extern const wxString kErrorSource;

// One value or object of a record, written when the stream is storing and
// read otherwise. A read that gets nothing (its object ended early, a
// missing record, a count larger than the bytes left) marks the record as
// not read whole.
class Io
{
public:
    explicit Io(wxSerialize& ar);
    bool storing() const { return m_storing; }
    void operator()(int& value);
    void operator()(unsigned int& value);
    void operator()(bool& value);
    void operator()(double& value);
    void operator()(wxString& value);
    // A packed colour; asInt: stored as a signed int32.
    void colour(unsigned int& value, bool asInt);
    // A point is two int32 values, x then y.
    void point(wxPoint& point);
    // Opens a nested object (always followed by leave).
    void enter();
    // Opens the next record of a block; false (and no leave) when the block
    // ended first.
    bool record();
    void leave();
    // Writes n, or reads a count bounded by the bytes left.
    int count(int n);
    // The stream has not failed.
    bool ok() const;
    // Nothing was missed and the stream has not failed.
    bool whole() const;

private:
    wxSerialize& m_ar;
    bool m_storing;
    bool m_missed = false;
};

// Deep copies: the model's arrays are shared by plain copies.
LayoutManager::group_item_info copyItem(const LayoutManager::group_item_info& item);
LayoutManager::group_info copyGroup(const LayoutManager::group_info& group);
Array<LayoutManager::group_info> copyGroups(const Array<LayoutManager::group_info>& groups);
LayoutManager::profile_info copyProfile(const LayoutManager::profile_info& profile);
LayoutManager::layout_info copyLayout(const LayoutManager::layout_info& layout);

// Sets and logs the error; false.
bool failed(wxString& error, const wxString& text);

// Runs an operation of the model; an exception becomes the error text (its
// own text, or "Unknown exception occurred."), logged, and false.
template <class F>
bool guarded(wxString& error, F run)
{
    try {
        return run();
    } catch (const std::exception& e) {
        return failed(error, wxString::FromUTF8(e.what()));
    } catch (...) {
        return failed(error, "Unknown exception occurred.");
    }
}

} // namespace layouts
