#pragma once
// What the purchase-order window's grid shows of each line beyond its
// stored fields, as the grid asks for it: the quantity still to receive and
// the units its quantities are written in. A line not yet known loads its
// page of lines in one statement (warehouse's LineasPteRecibirPedido: the
// lines with their receipts), and more pages at once while the grid scrolls
// on from the pages read; the units of the articles those lines name are
// read when first asked for, those of every article of the pages read not
// yet known in one statement, and kept across pages. So a page drawn again
// or a cell painted reads nothing. Olvidar() after the lines change.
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
    // PaginasAnticipadas pages a statement, eight times the pages of the
    // last one each time (1, 8, 64…): a page of lines costs the server
    // little beside its round trip, so a grid that keeps scrolling reads
    // a long order in three statements.
    explicit TPendientesPedidoPagina(int LineasPorPagina = 50, int PaginasAnticipadas = 1)
        : fPagina(LineasPorPagina, PaginasAnticipadas, 8)
    { }

    // A line the page did not find (a new one) has nothing pending.
    double Pendiente(fw::db::TDbConnection& Conexion, int NumeroPedido, int Linea)
    {
        return LineaLeida(Conexion, NumeroPedido, Linea).Pendiente;
    }
    // The units of line Linea, whose article is now Articulo: an article of
    // the pages read from the statement of their articles; any other (a
    // line being typed with an article no page names, one that does not
    // exist, a work order's operation) the warehouse module's. Each article
    // is worked out once until Olvidar.
    TUnidadesLineaPedido Unidades(fw::db::TDbConnection& Conexion, TMDAlmacen& Almacen, int NumeroPedido, int Linea,
                                  const QString& Articulo);
    // The lines and their articles are read again; whether purchase
    // quantities go in alternative units (a company parameter) is read
    // once a cache, that is once a window.
    void Olvidar()
    {
        fPagina.Olvidar();
        fArticulos.clear();
        fPorLeer.clear();
    }
    // The statements of lines run since the start (what the bench and tests
    // count), and those of the lines' articles.
    int Lecturas() const { return fPagina.Lecturas(); }
    int LecturasArticulos() const { return fLecturasArticulos; }

private:
    const fw::funciones::TLineaPteRecibirPedido& LineaLeida(fw::db::TDbConnection& Conexion, int NumeroPedido,
                                                            int Linea);
    // The units of the articles the pages read name and no earlier
    // statement read, in as few statements as their number allows.
    void LeerArticulos(fw::db::TDbConnection& Conexion);

    fw::TPaginaLineas<fw::funciones::TLineaPteRecibirPedido> fPagina;
    QHash<QString, TUnidadesLineaPedido> fArticulos; // by the article's code in capitals
    QHash<QString, QString> fPorLeer; // the pages' articles not read yet: the code by the code in capitals
    std::optional<bool> fActivas; // purchase quantities in alternative units at all
    int fLecturasArticulos = 0;
};

} // namespace compras
