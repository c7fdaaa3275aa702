#pragma once
// The pending quantities of an order's lines as a grid of those lines asks
// for them: a line not yet known loads its page of lines in one statement
// (warehouse's CantidadesPteRecibirPedido), so a page drawn again or a cell
// painted reads nothing; Olvidar() after the lines change.
#include "helpers/PaginaLineas.h"
#include "warehouse/FuncionesPedidos.h"

namespace compras {

class TPendientesPedidoPagina {
public:
    explicit TPendientesPedidoPagina(int LineasPorPagina = 50) : fPagina(LineasPorPagina) { }

    // A line the page did not find (a new one) has nothing pending.
    double Pendiente(fw::db::TDbConnection& Conexion, int NumeroPedido, int Linea)
    {
        return fPagina.Valor(NumeroPedido, Linea, [&](int Desde, int Hasta) {
            return fw::funciones::CantidadesPteRecibirPedido(Conexion, NumeroPedido, Desde, Hasta);
        });
    }
    void Olvidar() { fPagina.Olvidar(); }
    // The statements run since the start (what the bench and tests count).
    int Lecturas() const { return fPagina.Lecturas(); }

private:
    fw::TPaginaLineas<double> fPagina;
};

} // namespace compras
