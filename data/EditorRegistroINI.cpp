/*
 * Holds a single presenter for the INI-record dialog, default-constructed until the setter
 * replaces it, and hands it out read-only.
 */
#include "data/EditorRegistroINI.h"

namespace {

TPresentadorRegistroINI& PresentadorRegistrado()
{
    static TPresentadorRegistroINI presentador;
    return presentador;
}

} // namespace

const TPresentadorRegistroINI& PresentadorRegistroINI()
{
    return PresentadorRegistrado();
}

void SetPresentadorRegistroINI(TPresentadorRegistroINI Presentador)
{
    PresentadorRegistrado() = std::move(Presentador);
}
