#pragma once
// The local time zone, read once for the whole run.
//
// Every date the program reads is a local date and time, and Qt asks the C
// library for the local zone on every one it builds. glibc, with TZ unset,
// looks at /etc/localtime again on each of those calls (a file check per
// date: a sixth of the time of a board of a thousand equipment). Naming that
// same file in TZ makes it read the zone once; Qt takes ":/etc/localtime" as
// the system's zone, so nothing else changes. Called at the start of the
// program, before any thread; a TZ already set is left as it is.

namespace fw::db {

void FijarZonaHorariaProceso();

} // namespace fw::db
