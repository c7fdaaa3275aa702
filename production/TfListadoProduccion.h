#pragma once
// What the production printouts (the work-order documents and their labels,
// the route sheets) add to the business documents' listing window: the
// program's keys and the shop-floor figures both print for an operation:
// its times for a rate or a time per piece, the times as "hh:nn", the
// modality of each control range and the materials column of a component.
#include "printing/TfListadoDocumentos.h"

#include <functional>
#include <initializer_list>
#include <utility>

class TfListadoProduccion : public TfListadoDocumentos {
    Q_OBJECT
public:
    ~TfListadoProduccion() override;

    // The value itself, or 0 when it is infinite or no number.
    static double ValorFinito(double Valor);
    // Decimal hours as hours and minutes "hh:nn" (1.5 gives 01:30, 40
    // gives 40:00: an operation's time, not a time of day).
    static QString Sexagesimal(double Horas);
    // The modality of each control range of a list (one code a line): an
    // empty line for "Documento", the modality and a line break for any
    // other, nothing for a code without a range.
    static QString ModalidadesGama(const QString& CodigosGama);
    // The materials column of a component: its operation right-aligned in
    // four characters (cut to four), four blanks, its quantity
    // right-aligned in eight (cut to eight) and the unit.
    static QString ObservacionesMaterial(const QVariant& Operacion, double Cantidad, const QString& Unidad);
    // The text of a number as the user reads it.
    static QString TextoNumero(const QVariant& Valor);

protected:
    TfListadoProduccion(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                        QWidget* Parent = nullptr);

    // ---- The line rows of a route sheet (production's routes and the
    // offer lines' own routes alike) ----
    // The key fields of a route's rows and their texts.
    using TClaveRutaListado = QList<std::pair<QString, QString>>;
    // A new row: the route's key as it is (an empty route code is a code),
    // the next line number, memo line 0.
    static void NuevaLineaRuta(TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta);
    // Each operation's row (LineaOperacion with no alternative), the rows
    // of its alternatives, a blank row after them; one more blank row
    // after the last operation.
    static void LineasOperacionesRuta(
        TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta, const QList<TFilaListado>& Operaciones,
        const std::function<QList<TFilaListado>(const TFilaListado& Operacion)>& Alternativas,
        const std::function<void(const TFilaListado& Operacion, const TFilaListado* Alternativa)>& LineaOperacion);
    // The start of an operation's or an alternative's row: a new row, its
    // number ("Alt" for an alternative), the operation's number for bar
    // codes and the fields Campos as the row has them.
    static void InicioLineaOperacion(TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta,
                                     const TFilaListado& Operacion, const TFilaListado* Alternativa,
                                     std::initializer_list<const char*> Campos);
    // An operation's description as a sheet prints it, into the row being
    // written: its description and extended one, after the process centre's
    // description (an internal operation) or the supplier's name (an
    // external one) when ConCentro; none when that centre or supplier does
    // not exist. The process centre of an internal operation read (Codigo,
    // Descripcion, TarifaCTS; empty when none or external).
    static TFilaListado DescripcionOperacionRuta(TZRBTable& Lineas, const TFilaListado& Operacion, bool ConCentro);
    // The materials' heading row, when there are any.
    static void CabeceraMaterialesRuta(TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta);
    // A material's description: its code, its route when it has one and
    // its article's description when it is an article (Articulo: the
    // ARTICULO row read, empty when none).
    static QString DescripcionMaterialRuta(const QString& Componente, const QString& RutaComponente,
                                           const TFilaListado& Articulo);
};
