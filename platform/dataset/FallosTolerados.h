#pragma once
// The few places where a failure is rightly not shown nor passed on, said
// by name instead of an empty catch:
//   CancelarTrasFallo  a dataset's pending insert or edit is given up after
//                      a failure that is already being reported or passed
//                      on; the cancel failing too adds nothing the user
//                      could act on.
//   MejorEsfuerzo      a piece of clean-up or cosmetic work (a destructor's
//                      close, a grid put back on its row) whose failure
//                      leaves nothing wrong behind.
//   FalloTolerado      called inside a catch block whose failure is meant
//                      to be dropped (Motivo says why).
// Each writes what it dropped to the "fw.tolerado" log category.
#include <QLoggingCategory>

#include <exception>

namespace fw::dataset {

class TDataSet;

inline const QLoggingCategory& CategoriaFallosTolerados()
{
    static const QLoggingCategory categoria("fw.tolerado", QtWarningMsg);
    return categoria;
}

// Inside a catch block: the exception being handled is logged with Motivo
// and dropped.
inline void FalloTolerado(const char* Motivo) noexcept
{
    try {
        if (const std::exception_ptr p = std::current_exception())
            std::rethrow_exception(p);
    } catch (const std::exception& e) {
        qCInfo(CategoriaFallosTolerados, "%s: %s", Motivo, e.what());
    } catch (...) {
        qCInfo(CategoriaFallosTolerados, "%s: unknown exception", Motivo);
    }
}

// Runs Accion; any exception it raises is logged with Motivo and dropped.
template <typename F> void MejorEsfuerzo(const char* Motivo, F&& Accion) noexcept
{
    try {
        Accion();
    } catch (...) {
        FalloTolerado(Motivo);
    }
}

// Cancels the dataset's insert or edit, if one is pending, after a failure.
// (Defined beside the dataset, so that this header does not pull its class.)
void CancelarTrasFallo(TDataSet* DataSet) noexcept;

} // namespace fw::dataset
