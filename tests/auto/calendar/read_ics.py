#!/usr/bin/python3
"""Reads iCalendar files with Debian's python3-icalendar, a parser independent of Tolvane,
and prints their events as JSON for tst_calendar to compare with what the library meant.

Usage: read_ics.py FILE...   prints one JSON array per file, one line each.
Exit status 3 when the icalendar module is missing, so that the suite can skip.
"""

import datetime
import json
import sys

try:
    import icalendar
except ImportError:
    sys.exit(3)


def moment(value):
    """A DATE as "2031-05-31", a DATE-TIME in UTC as "2031-05-31T18:00:00Z"."""
    if value is None:
        return None
    when = value.dt
    if isinstance(when, datetime.datetime):
        if when.tzinfo is None:
            raise ValueError("a floating time: %s" % when)
        return when.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    return when.isoformat()


def text(component, name):
    value = component.get(name)
    return None if value is None else str(value)


def event(component):
    geo = component.get("GEO")
    return {
        "uid": text(component, "UID"),
        "summary": text(component, "SUMMARY"),
        "description": text(component, "DESCRIPTION"),
        "location": text(component, "LOCATION"),
        "start": moment(component.get("DTSTART")),
        "end": moment(component.get("DTEND")),
        "stamp": moment(component.get("DTSTAMP")),
        "geo": None if geo is None else [geo.latitude, geo.longitude],
        "alarms": [moment(alarm.get("TRIGGER")) for alarm in component.walk("VALARM")],
    }


def main():
    for path in sys.argv[1:]:
        with open(path, "rb") as stream:
            calendar = icalendar.Calendar.from_ical(stream.read())
        if calendar.name != "VCALENDAR" or str(calendar.get("VERSION")) != "2.0":
            raise ValueError("%s: not an iCalendar 2.0 object" % path)
        print(json.dumps([event(c) for c in calendar.walk("VEVENT")], ensure_ascii=False))


main()
