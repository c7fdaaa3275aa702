#pragma once
// The pending quantities of an order's lines as a grid of those lines asks
// for them: a line not yet known loads the page of lines from it on in one
// statement (warehouse's CantidadesPteRecibirPedido), so a page drawn again
// or a cell painted reads nothing; Olvidar() after the lines change.
#include "warehouse/FuncionesPedidos.h"

#include <QHash>
#include <QList>
#include <QPair>

namespace compras {

class TPendientesPedidoPagina {
public:
    explicit TPendientesPedidoPagina(int LineasPorPagina = 50) : fLineasPorPagina(LineasPorPagina) { }

    double Pendiente(fw::db::TDbConnection& Conexion, int NumeroPedido, int Linea)
    {
        if (NumeroPedido != fPedido) {
            Olvidar();
            fPedido = NumeroPedido;
        }
        if (const auto it = fPendientes.constFind(Linea); it != fPendientes.cend())
            return it.value();
        for (const auto& [desde, hasta] : std::as_const(fRangos))
            if (Linea >= desde && Linea <= hasta)
                return 0; // a line the page did not find (a new one): nothing pending
        const int hasta = Linea + fLineasPorPagina - 1;
        const QHash<int, double> pagina = fw::funciones::CantidadesPteRecibirPedido(Conexion, NumeroPedido, Linea, hasta);
        ++fLecturas;
        for (auto it = pagina.cbegin(); it != pagina.cend(); ++it)
            fPendientes.insert(it.key(), it.value());
        fRangos.append({Linea, hasta});
        return fPendientes.value(Linea, 0);
    }
    void Olvidar()
    {
        fPendientes.clear();
        fRangos.clear();
        fPedido = -1;
    }
    // The statements run since the start (what the bench and tests count).
    int Lecturas() const { return fLecturas; }

private:
    int fLineasPorPagina;
    int fPedido = -1;
    int fLecturas = 0;
    QHash<int, double> fPendientes;
    QList<QPair<int, int>> fRangos; // the lines each statement covered
};

} // namespace compras
