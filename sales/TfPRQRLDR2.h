#pragma once
// The route sheets of the offer lines' own routes as a band report
// ("Listado de Hojas de Rutas Auxiliares de Documentos"): for each route of
// the selection its own data, then, as the user chose, its internal and
// external operations, its components, the margin lines of its document and
// a closing block with the offer line's figures and the route's unit cost
// split into materials, operations and margins.
//
// The report has no fixed columns: a print format of the kind "Hoja Ruta
// Auxiliar" names, in its sections [CABECERA], [LINEAS], [LINEAS2],
// [LINEAS3], [LINEAS4] and [PIE], the fields of each block ("Camp=" items);
// each block's columns share the page width in proportion to the fields'
// widths. The field names are those of the five working tables below.
//
// The route listing (TfPRODLDRA) sets the selection (SeleccionHojasRutaAux),
// creates this form, previews or prints it and frees it. A4 landscape;
// positions are 96-dpi units.
#include "printing/TfListadoImpreso.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

class TZRBTable;
namespace fw::report {
class TQRBand;
class TQRGroup;
class TQRChildBand;
class TQRImage;
class TQRLabel;
class TQRMemo;
class TQRSubDetail;
class TQRSysData;
class TQuickRep;
}

// What the route listing hands the report; it stays until the next listing.
struct TSeleccionHojasRutaAux {
    QString DesdeDocumento;
    QString HastaDocumento;
    QString DesdeArticulo;
    QString HastaArticulo;
    QString DesdeRuta;
    QString HastaRuta;
    QString CodigoImpreso;
    bool DetalleOperacionesInternas = true;
    bool DetalleOperacionesExternas = true;
    bool DetalleComponentes = true;
    bool DetalleMargenes = true;
    bool TotalesFinales = true;
};
TSeleccionHojasRutaAux& SeleccionHojasRutaAux();
// The routes of a selection in key order (Campos of RUTAAUX), every bound
// bound to the statement; an empty lower bound, or an upper bound made only
// of "z", leaves its end open.
QList<TFilaListado> RutasAuxiliaresSeleccion(const TSeleccionHojasRutaAux& Seleccion, const QStringList& Campos);

class TfPRQRLDR2 : public QWidget {
    Q_OBJECT
public:
    // The blocks of the report, in the order their columns are built.
    enum TSeccion { Cabecera, Lineas, Lineas2, Lineas3, Lineas4, Pie, NumeroSecciones };
    // One "Camp=" item of a section: the field and the item's third
    // element ("0" when it is empty).
    struct TEntradaColumna {
        QString Campo;
        QString Numero;
    };
    // A field of a working table as the layout sees it.
    struct TCampoAncho {
        QString Nombre;
        int Ancho;
    };

    explicit TfPRQRLDR2(QWidget* Parent = nullptr);
    ~TfPRQRLDR2() override;

    static QString Titulo() { return QStringLiteral("Listado de Hojas de Rutas Auxiliares de Documentos"); }

    // ---- Components ----
    fw::report::TQuickRep* QuickReport = nullptr;
    fw::report::TQRBand* PageHeader = nullptr;
    fw::report::TQRImage* TituloLogotipoEmpresa = nullptr;
    fw::report::TQRLabel* TituloNombreEmpresa = nullptr;
    fw::report::TQRGroup* BandaGrupoRutaAux = nullptr;
    fw::report::TQRBand* BandaDetalle = nullptr;
    fw::report::TQRBand* TituloSubDetalleOperacionesInternas = nullptr;
    fw::report::TQRSubDetail* BandaDetalleOperacionesInternas = nullptr;
    fw::report::TQRBand* TituloSubDetalleOperacionesExternas = nullptr;
    fw::report::TQRSubDetail* BandaDetalleOperacionesExternas = nullptr;
    fw::report::TQRBand* TituloSubDetalleComponentes = nullptr;
    fw::report::TQRSubDetail* BandaDetalleComponentes = nullptr;
    fw::report::TQRBand* TituloSubDetalleMargenes = nullptr;
    fw::report::TQRSubDetail* BandaDetalleMargenes = nullptr;
    fw::report::TQRBand* BandaPieGrupoRutaAux = nullptr;
    fw::report::TQRChildBand* BandaHijaPieGrupoRutaAux = nullptr;
    fw::report::TQRBand* PageFooter = nullptr;
    fw::report::TQRSysData* QRFechaImpreso = nullptr;
    // What the user asked for, on the first page (general parameter
    // ListarRestricciones "SI"); none otherwise.
    fw::report::TQRMemo* MemoRestricciones = nullptr;

    // The working tables (their fields are the print formats' vocabulary).
    TZRBTable* TemporalRutaAux = nullptr;
    TZRBTable* TemporalOperaciones = nullptr;
    TZRBTable* TemporalComponentes = nullptr;
    TZRBTable* TemporalMargenes = nullptr;
    TZRBTable* TemporalPieRutaAux = nullptr;

    // The sections of the print format (empty when it was not found) and
    // each section's title and value labels.
    std::array<QStringList, NumeroSecciones> Instrucciones;
    std::array<QList<fw::report::TQRLabel*>, NumeroSecciones> Titulos;
    std::array<QList<fw::report::TQRLabel*>, NumeroSecciones> Valores;

    // Builds the working data and the columns; false, after "No existen
    // datos para listar", when no route is selected. Previewing, printing
    // and exporting say so before they start.
    void QuickReportBeforePrint(fw::report::TQuickRep& Sender, bool& PrintReport);
    // The common preview window; returns once it is closed.
    void Previsualizar();
    // To the printer through the data module, no printer named.
    bool Imprimir();
    // Into a PDF file.
    bool ExportarPdf(const QString& Archivo);

    // ---- The column layout ----
    static const char* MarcaSeccion(TSeccion Seccion);
    // The print format's instructions taken into the six sections: each
    // marker (the part of a line before its first "=", compared whole and
    // with case) starts its section; every line, the marker's included,
    // goes to the section in force; lines before the first marker are
    // dropped and other bracketed sections stay in the one in force.
    static std::array<QStringList, NumeroSecciones> LeerSecciones(const QString& Texto);
    // The "Camp=" items of a section: element 3 of the item (split at ";")
    // names the field, element 2 is kept.
    static QList<TEntradaColumna> ListaColumnas(const QStringList& Seccion);
    // The width of each column: a field's width (its text length, 18 for a
    // date, 10 otherwise) times Ancho over the sum of the widths of all the
    // section's entries, truncated; a field the table lacks is sized as its
    // first field and adds nothing to the sum; a sum of 0 gives 0.
    static QList<int> AnchosColumnas(const QList<TEntradaColumna>& Columnas, const QList<TCampoAncho>& Campos,
                                     int Ancho);
    // A column's title: the field itself when it has a blank, otherwise
    // its words abbreviated but the last.
    static QString TituloColumna(const QString& Campo);

private:
    // Whether the selection has any route; "No existen datos para listar"
    // when not.
    bool HayRutas() const;
    void CrearInforme();
    void CrearTablas();
    void PrepararMemoRestricciones();
    // The labels the memo moves down on the first page, the block's
    // titles among them, and the memo due again for this run.
    void ArmarMemoRestricciones();
    void GenerarDatos();
    void GenerarRuta(const TFilaListado& Ruta, QStringList& DocumentosConMargenes);
    void CrearColumnas();
    void RellenarValores(TSeccion Seccion, TZRBTable* Tabla);
    void Restringir(TZRBTable* Tabla, const QVariantList& Clave);
    TZRBTable* TablaSeccion(TSeccion Seccion) const;
    QList<TCampoAncho> CamposTabla(const TZRBTable* Tabla) const;

    // A second view of the operations for the external ones.
    TZRBTable* fOperacionesExternas = nullptr;
    bool fTablasCreadas = false;
    QStringList fPosicionesCabecera;
};
