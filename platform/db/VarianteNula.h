#pragma once
// QVariant::isNull answered where it is asked, without a call into Qt, for a
// value that holds no pointer (numbers, texts, dates: every key value and
// statement parameter): null when it was made null or holds no type. A
// pointer's value is handed to Qt's own test (null when the pointer is).
#include <QVariant>

namespace fw::db {

inline bool VarianteNula(const QVariant& V) noexcept
{
    const QVariant::Private& d = V.data_ptr();
    const QtPrivate::QMetaTypeInterface* tipo = d.typeInterface();
    if (d.is_null || !tipo)
        return true;
    if (tipo->flags & QMetaType::IsPointer)
        return V.isNull();
    return false;
}

} // namespace fw::db
