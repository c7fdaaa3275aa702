#pragma once
// What the purchase-order window's grid shows of each line beyond its
// stored fields, as the grid asks for it: the quantity still to receive and
// the units its quantities are written in. A line not yet known loads its
// page of lines in one statement (warehouse's LineasPteRecibirPedido: the
// lines with their receipts and their article), and more pages at once
// while the grid scrolls on from the pages read; so a page drawn again or a
// cell painted reads nothing. Olvidar() after the lines change.
#include "helpers/PaginaLineas.h"
#include "warehouse/FuncionesPedidos.h"

#include <QHash>
#include <QString>

#include <optional>

class TMDAlmacen;

namespace compras {

// The units of a line's quantities: whether its article is bought in its
// alternative purchase unit (the line's second quantity is then in the
// measure unit), the unit its quantity is written in, the measure unit,
// and the article's conversion factors when they were read with the line.
struct TUnidadesLineaPedido {
    bool Alternativa = false;
    QString UnidadCantidad;
    QString UnidadMedida;
    bool ConFactores = false;
    double FactorVenta = 0;
    double FactorCompra = 0;
};

class TPendientesPedidoPagina {
public:
    // Pages of LineasPorPagina lines; while the grid scrolls on, up to
    // PaginasAnticipadas pages a statement.
    explicit TPendientesPedidoPagina(int LineasPorPagina = 50, int PaginasAnticipadas = 1)
        : fPagina(LineasPorPagina, PaginasAnticipadas)
    { }

    // A line the page did not find (a new one) has nothing pending.
    double Pendiente(fw::db::TDbConnection& Conexion, int NumeroPedido, int Linea)
    {
        return LineaLeida(Conexion, NumeroPedido, Linea).Pendiente;
    }
    // The units of line Linea, whose article is now Articulo: from its page
    // while the line keeps the article it was read with; otherwise (a line
    // being typed, a work order's operation) the warehouse module's. Each
    // article is worked out once until Olvidar.
    TUnidadesLineaPedido Unidades(fw::db::TDbConnection& Conexion, TMDAlmacen& Almacen, int NumeroPedido, int Linea,
                                  const QString& Articulo);
    void Olvidar()
    {
        fPagina.Olvidar();
        fArticulos.clear();
        fActivas.reset();
    }
    // The statements of lines run since the start (what the bench and tests
    // count).
    int Lecturas() const { return fPagina.Lecturas(); }

private:
    const fw::funciones::TLineaPteRecibirPedido& LineaLeida(fw::db::TDbConnection& Conexion, int NumeroPedido,
                                                            int Linea)
    {
        return fPagina.Valor(NumeroPedido, Linea, [&](int Desde, int Hasta) {
            return fw::funciones::LineasPteRecibirPedido(Conexion, NumeroPedido, Desde, Hasta);
        });
    }

    fw::TPaginaLineas<fw::funciones::TLineaPteRecibirPedido> fPagina;
    QHash<QString, TUnidadesLineaPedido> fArticulos; // by the article's code in capitals
    std::optional<bool> fActivas; // purchase quantities in alternative units at all
};

} // namespace compras
