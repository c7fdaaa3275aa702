#pragma once
// The rounding routines live with the formatting service, so that the
// database's own functions (platform/db/sqlobjects) round amounts exactly
// as every module does; the helpers' callers keep including them here.
#include "platform/format/Redondeo.h"
