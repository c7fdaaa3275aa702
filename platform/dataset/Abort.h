#pragma once
// The silent abort: an event handler that must stop the operation it runs in
// (a BeforePost that finds the row incomplete and has already told the user,
// a navigator button that the form refuses) calls Abort(). The operation
// stops, the dataset stays as it was before it, and whoever reports errors
// to the user (the controls, the message layer) shows nothing for it.
#include <stdexcept>

namespace fw::dataset {

class EAbort : public std::runtime_error {
public:
    // The text callers compare with to tell an abort from a real failure.
    EAbort() : std::runtime_error("Operation aborted") { }
};

[[noreturn]] inline void Abort()
{
    throw EAbort();
}

} // namespace fw::dataset
