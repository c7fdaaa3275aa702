#pragma once
// A post refused because its key is taken: told by the engine's class of
// error, never by its message.
#include <exception>

namespace fw::moduloDatos {
// The engine's key violation (unique or primary key), as the dataset or a
// table's own post hands it on: a number another station took meanwhile.
bool EsViolacionClave(const std::exception_ptr& Error);
} // namespace fw::moduloDatos
