#pragma once
// The invoice listing's reading of a whole selection: what the header and
// line rows look up (customers, names of codes, payment terms, the
// invoices' note lines and notes, articles, orders, works lines, VRQ
// addresses, bills) read once for all the invoices chosen, a few
// statements of bound IN lists, instead of once per invoice or line.
#include "sales/TfFACTLFAC.h"

#include <array>
#include <cmath>
#include <functional>

// An invoiced note line as the listing reads it: its values by position,
// read the way TFilaListado reads them, without a name looked up per value.
struct TLineaFactura {
    enum TCampo {
        NumeroFactura,
        NumeroAlbaran,
        Linea,
        CodigoArticulo,
        Descripcion,
        DescripcionAmpliada,
        Version,
        NumeroLote,
        Cantidad,
        Cantidad2,
        Precio,
        Dto1,
        Dto2,
        Dto3,
        Importe,
        PorcentajeIVA,
        NumeroBultos,
        NumeroRegistro,
        LineaRegistro,
        NumeroMovimiento,
        NumeroCampos
    };
    std::array<QVariant, NumeroCampos> Valores;
    const QVariant& Valor(TCampo Campo) const { return Valores[Campo]; }
    QString Texto(TCampo Campo) const { return Valores[Campo].isNull() ? QString() : Valores[Campo].toString(); }
    double Real(TCampo Campo) const { return Valores[Campo].toDouble(); }
    int Entero(TCampo Campo) const
    {
        bool ok = false;
        const double d = Valores[Campo].toDouble(&ok);
        return ok ? int(std::llround(d)) : 0;
    }
};

struct TfFACTLFAC::TDatosSeleccion {
    // The invoices listed, in their order.
    QList<TFilaListado> Facturas;
    // Customers by code (CIF, copies, supplier code, instructions, language).
    QHash<int, TFilaListado> Clientes;
    // Names of codes: "TABLE|column|code".
    QHash<QString, QString> Nombres;
    // Payment terms by code (DomiciliacionFactura, VencimientosFactura).
    QHash<int, TFilaListado> FormasPago;
    // The invoices' note lines, by invoice, in the listing's order.
    QHash<int, QList<TLineaFactura>> Lineas;
    QHash<int, TFilaListado> Albaranes;
    QHash<QString, TFilaListado> Articulos;
    QHash<int, TFilaListado> Pedidos;
    // The works lines, by the invoice that took them.
    QHash<int, QList<TFilaListado>> LineasObra;
    // The VRQ address of each invoice that has one.
    QHash<int, QString> UrlQR;
    // The bills of one table of one accounting company: by invoice, in
    // the order of their numbers; Fallo when they could not be read.
    struct TEfectos {
        bool Fallo = false;
        QHash<int, QList<TFilaListado>> PorFactura;
    };
    QHash<QString, TEfectos> Efectos;
    // Customers' specifications of an article: "customer|article".
    QHash<QString, QStringList> Especificaciones;
    // Headings translated: "language|text".
    QHash<QString, QString> Traducciones;
    QHash<int, int> DecimalesMonedas;
    QHash<int, TFilaListado> Bancos;
    QHash<QString, TFilaListado> Entidades;

    // Parameters of the run.
    QString CaracterSeparadorCRLF;
    QString GestionEfectosNegativos;
    bool TicketBAI = false;
    bool VRQ = false;
    QString DescripcionMonedaBase;
    QString AbreviaturaMonedaBase;
    QString NombreEmpresaSCRAP;
    QString NumeroRegistroSCRAP;
    QString ModalidadSCRAP;
};

namespace tfFactLfac {

// Runs Leer once per block of at most 512 values, each block with the
// "?, ?, …" of its bound IN list.
void PorBloques(const QVariantList& Valores,
                const std::function<void(const QString& Lista, const QVariantList& Valores)>& Leer);
// The rows of "SELECT <Campos> <Resto>" read straight off the company
// connection, each column known by its last name; empty when the statement
// fails.
QList<TFilaListado> LeerFilas(const QStringList& Campos, const QString& Resto, const QVariantList& Valores);
// A customer's instruction of that name ("" when none).
QString Instruccion(const TFilaListado& Cliente, const char* Nombre);

} // namespace tfFactLfac
