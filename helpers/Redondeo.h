#pragma once
// The rounding routines live with the formatting service, one rounding for
// every layer; the helpers' callers keep including them here.
#include "platform/format/Redondeo.h"
