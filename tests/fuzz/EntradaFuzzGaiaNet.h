#pragma once
// One input of the platform documents' fuzz targets: a partner's order or
// delivery note read into memory as the import reads it (no database).
// Shared by the targets (tests/fuzz) and by test_edi, which replays the
// sample documents of tests/fixtures/edi/gaianet/entrada and every crash
// input kept in tests/fixtures/edi/regresiones.
#include "edi/gaianet/LecturaGaiaNet.h"

#include <QByteArray>

namespace fwfuzz {

// The lines read, or -1 when the bytes are refused.
inline int EjecutarEntradaGaiaNet(bool Albaran, const QByteArray& Entrada)
{
    QString motivo;
    if (Albaran) {
        GaiaNet::TAlbaranEntradaGaiaNet a;
        return GaiaNet::LeerAlbaranEntradaGaiaNet(Entrada, a, motivo) ? int(a.Lineas.size()) : -1;
    }
    GaiaNet::TPedidoEntradaGaiaNet p;
    return GaiaNet::LeerPedidoEntradaGaiaNet(Entrada, p, motivo) ? int(p.Lineas.size()) : -1;
}

} // namespace fwfuzz
