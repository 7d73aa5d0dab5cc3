// The record blocks of the definition files. Each block is one object that
// holds a count and that many records, each record (and each element of a
// list inside one) an object of its own. One routine per kind writes the
// block when the stream is storing and reads it otherwise.
//
// Reading takes what the stream holds whole: a count larger than the bytes
// left could hold is cut to them, the block stops at the first stream error,
// and a record that the error cut short is dropped.
#include "Statistics/StatManager.h"
#include "Statistics/StatManagerInternal.h"

#include "Foundation/Serialize.h"

using namespace statstore;

namespace {

typedef StatManager::st_section Section;

// The first version whose reports carry the summary flag, and the first
// whose reports carry the simple filter and whose files hold report overrides.
const uint32_t s_reportSummaryVersion = 1002;
const uint32_t s_reportFilterVersion = 1003;

void io(wxSerialize& ar, wxString& value)
{
    if (ar.IsStoring())
        ar.WriteString(value);
    else
        ar.ReadString(value);
}

void io(wxSerialize& ar, int& value)
{
    if (ar.IsStoring())
        ar.WriteInt(value);
    else
        ar.ReadInt(value);
}

void io(wxSerialize& ar, bool& value)
{
    if (ar.IsStoring())
        ar.WriteBool(value);
    else
        ar.ReadBool(value);
}

// A list field: a count, then each element in an object of its own.
template <class E, class Fields>
void ioList(wxSerialize& ar, Array<E>& list, Fields fields)
{
    if (ar.IsStoring()) {
        ar.WriteInt(list.getSize());
        for (int i = 0; i < list.getSize(); ++i) {
            ar.EnterObject();
            fields(ar, list.access(i));
            ar.LeaveObject();
        }
        return;
    }
    Array<E> read;
    int count = ar.ReadCount();
    for (int i = 0; i < count && ar.IsOk(); ++i) {
        E element;
        if (!ar.EnterRecord())
            break;
        fields(ar, element);
        ar.LeaveObject();
        if (ar.IsOk())
            read.append(element);
    }
    list = read;
}

void ioTexts(wxSerialize& ar, Array<wxString>& list)
{
    ioList(ar, list, [](wxSerialize& a, wxString& text) { io(a, text); });
}

// One block of records of one kind over all sections of the list. written
// says which records a writer counts and writes; a reader fills an empty
// record with fields, lets prepare set its flags, and attaches it to every
// section of its name (dropping it when there is none).
template <class R, class Fields, class Written, class Prepare>
void serializeBlock(wxSerialize& ar, Array<Section>& sections, Array<R> Section::*member, Fields fields,
                    Written written, Prepare prepare)
{
    ar.EnterObject();
    if (ar.IsStoring()) {
        int count = 0;
        for (int i = 0; i < sections.getSize(); ++i) {
            const Array<R>& records = sections.access(i).*member;
            for (int j = 0; j < records.getSize(); ++j)
                if (written(records.access(j)))
                    ++count;
        }
        ar.WriteInt(count);
        for (int i = 0; i < sections.getSize(); ++i) {
            Array<R>& records = sections.access(i).*member;
            for (int j = 0; j < records.getSize(); ++j) {
                if (!written(records.access(j)))
                    continue;
                ar.EnterObject();
                fields(ar, records.access(j));
                ar.LeaveObject();
            }
        }
    } else {
        int count = ar.ReadCount();
        for (int i = 0; i < count && ar.IsOk(); ++i) {
            R record;
            if (!ar.EnterRecord())
                break;
            fields(ar, record);
            ar.LeaveObject();
            if (!ar.IsOk())
                break;
            prepare(record);
            for (int s = 0; s < sections.getSize(); ++s)
                if (sections.access(s).name == record.section)
                    (sections.access(s).*member).append(record);
        }
    }
    ar.LeaveObject();
}

template <class R>
bool always(const R&)
{
    return true;
}

template <class R>
bool notTemporary(const R& record)
{
    return !record.temporary;
}

template <class R>
void leaveAsRead(R&)
{
}

// The flags of a record read into the shipped list (protected) or the
// user's list; nothing read is temporary.
template <class R>
auto readInto(bool custom)
{
    return [custom](R& record) {
        record.isProtected = !custom;
        if constexpr (requires { record.temporary; })
            record.temporary = false;
    };
}

} // namespace

void StatManager::serializeSections(wxSerialize& ar, Array<st_section>& sections)
{
    ar.EnterObject();
    if (ar.IsStoring()) {
        ar.WriteInt(sections.getSize());
        for (int i = 0; i < sections.getSize(); ++i) {
            ar.EnterObject();
            ar.WriteString(sections.access(i).name);
            ar.WriteString(sections.access(i).description);
            ar.LeaveObject();
        }
    } else {
        Array<st_section> read;
        int count = ar.ReadCount();
        for (int i = 0; i < count && ar.IsOk(); ++i) {
            st_section section;
            if (!ar.EnterRecord())
                break;
            ar.ReadString(section.name);
            ar.ReadString(section.description);
            ar.LeaveObject();
            if (ar.IsOk())
                read.append(section);
        }
        sections = read;
    }
    ar.LeaveObject();
}

void StatManager::serializeCategories(wxSerialize& ar, Array<st_section>& sections)
{
    serializeBlock(
        ar, sections, &st_section::categories,
        [](wxSerialize& a, st_cat& c) {
            io(a, c.section);
            io(a, c.name);
            io(a, c.description);
        },
        always<st_cat>, leaveAsRead<st_cat>);
}

void StatManager::serializeColumns(wxSerialize& ar, Array<st_section>& sections, bool custom)
{
    serializeBlock(
        ar, sections, &st_section::columns,
        [](wxSerialize& a, st_column& c) {
            io(a, c.section);
            io(a, c.name);
            io(a, c.expression);
            io(a, c.groupBy);
            io(a, c.summary);
            io(a, c.description);
            io(a, c.type);
        },
        notTemporary<st_column>,
        readInto<st_column>(custom));
    for (int i = 0; i < sections.getSize(); ++i)
        sortColumns(sections.access(i).columns);
}

void StatManager::serializeVariables(wxSerialize& ar, Array<st_section>& sections, bool custom)
{
    serializeBlock(
        ar, sections, &st_section::variables,
        [](wxSerialize& a, st_variable& v) {
            io(a, v.section);
            io(a, v.name);
            io(a, v.expression);
            io(a, v.summary);
            io(a, v.description);
        },
        notTemporary<st_variable>,
        readInto<st_variable>(custom));
}

void StatManager::serializeStats(wxSerialize& ar, Array<st_section>& sections, bool custom)
{
    serializeBlock(
        ar, sections, &st_section::stats,
        [](wxSerialize& a, st_stat& s) {
            io(a, s.section);
            io(a, s.name);
            io(a, s.description);
            io(a, s.title);
            io(a, s.value);
            io(a, s.format);
            io(a, s.formatSummary);
            io(a, s.width);
            io(a, s.align);
            io(a, s.filterable);
            ioTexts(a, s.categories);
            ioList(a, s.colors, [](wxSerialize& b, st_color& c) {
                io(b, c.condition);
                io(b, c.hud);
                io(b, c.reports);
                io(b, c.color);
            });
        },
        notTemporary<st_stat>,
        readInto<st_stat>(custom));
    for (int i = 0; i < sections.getSize(); ++i)
        sortStats(sections.access(i).stats);
}

void StatManager::serializeStatOvers(wxSerialize& ar, Array<st_section>& sections)
{
    serializeBlock(
        ar, sections, &st_section::statOvers,
        [](wxSerialize& a, st_stat_over& o) {
            io(a, o.section);
            io(a, o.stat);
            io(a, o.key);
            io(a, o.value);
        },
        always<st_stat_over>, leaveAsRead<st_stat_over>);
}

void StatManager::serializeReports(wxSerialize& ar, Array<st_section>& sections, bool custom)
{
    // Writers always write every field, whatever version the stream carries.
    const bool withSummary = ar.IsStoring() || ar.GetVersion() >= s_reportSummaryVersion;
    const bool withFilter = ar.IsStoring() || ar.GetVersion() >= s_reportFilterVersion;
    serializeBlock(
        ar, sections, &st_section::reports,
        [=](wxSerialize& a, st_report& r) {
            io(a, r.section);
            io(a, r.name);
            io(a, r.description);
            io(a, r.activePlayer);
            if (withSummary)
                io(a, r.summary);
            else
                r.summary = true;
            if (withFilter)
                io(a, r.filterSimple);
            ioTexts(a, r.stats);
            ioTexts(a, r.filters);
            ioTexts(a, r.groupBy);
            ioList(a, r.orderBy, [](wxSerialize& b, st_orderby& o) {
                io(b, o.stat);
                io(b, o.method);
            });
            ioList(a, r.overrides, [](wxSerialize& b, st_override& o) {
                io(b, o.key);
                io(b, o.value);
            });
        },
        always<st_report>, readInto<st_report>(custom));
}

void StatManager::serializeReportOvers(wxSerialize& ar, Array<st_section>& sections)
{
    // Older streams have no report override block at all.
    if (!ar.IsStoring() && ar.GetVersion() < s_reportFilterVersion)
        return;
    serializeBlock(
        ar, sections, &st_section::reportOvers,
        [](wxSerialize& a, st_report_over& o) {
            io(a, o.section);
            io(a, o.report);
            io(a, o.signature);
            ioTexts(a, o.stats);
        },
        always<st_report_over>, leaveAsRead<st_report_over>);
}
