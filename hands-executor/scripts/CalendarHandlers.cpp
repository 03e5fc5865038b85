/*
 * Adds calendar events and lists those in a date range, by turning positional script arguments
 * into object queries. Calendar names are resolved first, and each reply is a list whose first
 * item names the outcome, such as "created", "listed" or "not_found". The items after it are told
 * apart by position alone, so their order and number must stay fixed. The table at the end binds
 * the script's handler names to these functions.
 */
#include "hands-executor/scripts/HandlerKit.h"
#include "hands-executor/scripts/ScriptSources.h"

namespace hands::HandsScripts {

using namespace kit;
using Op = ElementTest::Op;

namespace {

// An empty property answer becomes the missing value, so the items after it in a reply keep their
// positions.
Descriptor first(const std::vector<Descriptor>& values) { return values.empty() ? Descriptor::missingValue() : values.front(); }

Descriptor calendarNotFound(ScriptContext& c) { return notFound("calendar", namesOf(all(c, "calendar"))); }

// (calendarName, eventTitle, startDate, endDate, isAllDay, eventLocation, eventNotes)
Descriptor addEvent(ScriptContext& c, const std::vector<Descriptor>& a) {
    auto calendars = exact(c, "calendar", text(a, 0).value_or(""));
    if (calendars.empty()) return calendarNotFound(c);
    // With two calendars of the same name nothing is created, since the name alone cannot tell
    // which one was meant. Each candidate has three slots, of which only the name is filled.
    if (calendars.size() > 1) {
        std::vector<Descriptor> candidates;
        for (const auto& cal : calendars)
            candidates.push_back(list({Descriptor::missingValue(), Descriptor::text(cal.name), Descriptor::missingValue()}));
        return ambiguous("calendar", std::move(candidates));
    }
    std::vector<std::pair<std::string, Descriptor>> properties{{"summary", argument(a, 1)},
                                                               {"start date", argument(a, 2)},
                                                               {"end date", argument(a, 3)},
                                                               {"allday event", Descriptor::boolean(isTrue(a, 4))}};
    // Location and notes are left out of the new event when not given, rather than being set to a
    // missing value.
    if (!argument(a, 5).isMissingValue()) properties.emplace_back("location", argument(a, 5));
    if (!argument(a, 6).isMissingValue()) properties.emplace_back("description", argument(a, 6));
    std::string uid = c.make("event", calendars.front().id, std::move(properties));
    // The event is read back by its uid, so the reply shows what the app stored, not what was
    // requested.
    ObjectQuery event = withId("event", uid, "uid");
    std::vector<Descriptor> items{Descriptor::text("created"), first(c.get(event, "uid")), first(c.get(event, "summary")),
                                  Descriptor::text(calendars.front().name)};
    for (const char* property : {"start date", "end date", "allday event", "location"})
        items.push_back(first(c.get(event, property)));
    return list(std::move(items));
}

// (calendarName, fromDate, toDate)
Descriptor listEvents(ScriptContext& c, const std::vector<Descriptor>& a) {
    auto name = text(a, 0);
    // Unlike adding, listing accepts several calendars with the same name and reads them all;
    // without a name it reads every calendar.
    std::vector<Named> calendars = name ? exact(c, "calendar", *name) : all(c, "calendar");
    if (name && calendars.empty()) return calendarNotFound(c);
    std::vector<Descriptor> rows;
    for (const auto& cal : calendars) {
        // The two tests together select overlap, not containment: for a range from 9:00 to 17:00,
        // an event from 8:00 to 10:00 is listed, while one from 7:00 to 8:30 is not.
        ObjectQuery events = whose("event", "start date", Op::before, argument(a, 2), cal.id);
        events.all.push_back({"end date", Op::after, argument(a, 1)});
        std::vector<std::vector<Descriptor>> columns;
        for (const char* property :
             {"uid", "summary", "start date", "end date", "allday event", "location", "description", "recurrence"})
            columns.push_back(c.get(events, property));
        std::size_t n = columns.front().size();
        // Each property comes from a separate call and rows are joined by index, so columns of
        // unequal length would mix fields of different events; the listing fails instead.
        for (const auto& column : columns)
            if (column.size() != n) throw platform::desktop::ScriptError{-1700};
        // The calendar's name goes in third, so eight columns make rows of nine items.
        for (std::size_t i = 0; i < n; ++i)
            rows.push_back(list({columns[0][i], columns[1][i], Descriptor::text(cal.name), columns[2][i], columns[3][i],
                                 columns[4][i], columns[5][i], columns[6][i], columns[7][i]}));
    }
    return marked("listed", std::move(rows));
}

} // namespace

const platform::desktop::ScriptSource& calendarHandlers() {
    static const platform::desktop::ScriptSource source{
        std::string(rawValue(App::calendar)), {{"vesk_calendar_add_event", addEvent}, {"vesk_calendar_list_events", listEvents}}};
    return source;
}

} // namespace hands::HandsScripts
