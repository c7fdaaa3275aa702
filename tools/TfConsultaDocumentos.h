#pragma once
// The frame of the document queries (offers, orders and their lines,
// invoices, inspections…): a query screen (TfFormularioConsulta: creation,
// F9, the common keys, the key range's search) that reads the documents of
// the ranges, situations and analysis groups the user chose into an
// in-memory copy, and works on that copy alone:
//
//   - AplicarRangoSeleccionado: ValidarRangos, the screen's statement (its
//     values bound), the question when more than 1000 rows came
//     (kDemasiadosRegistros, default "NO": the grid stays empty), the copy
//     with the screen's calculated fields (CalcularCampos), the ordering
//     checked and the totals; the query is closed again whatever happened;
//   - the ordering buttons (OrdenacionClick) give the copy their named
//     ascending index; after a run a click on a column title sorts by that
//     column descending, the next ascending, and so on, the screen's key
//     fields breaking ties (a click before any run does nothing);
//   - the situation boxes filter the copy by the row's state word
//     (AceptarFila), on top of the value filters of the pop-up menu;
//   - the totals bar (pbTotales, a toggle) adds up the rows the filters let
//     through into read-only panels, with the quantity or amount mask and
//     one blank; with the button up the panels show 0 so written;
//   - the access button opens the document's entry form (after the right
//     of its title) on the current row's key, and closes it again when the
//     key is not found; with an empty grid the form stays open as it came
//     (an entry form with nothing to show ready for a new document);
//   - the programmable listing of the copy, the grid's layout saved per
//     form, the filter dialog and the filters by value of the current cell
//     (Ctrl+I, Ctrl+D, Ctrl+H in the grid).
//
// A new query derives from it and, in its constructor: creates its range
// edits, ordering buttons and situation boxes (CrearOrdenacion,
// CrearSituacion, CrearPanelTotal help), declares its columns
// (DefinirColumnas), its access (Acceso), and ends with FormCreate(this).
// It overrides ValidarRangos, SentenciaConsulta, IniciarSeleccion and, when
// it has them, CalcularCampos and AceptarFila.
#include "common/masters/TfFormularioConsulta.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/TDBGrid.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QAction;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBQuery;
namespace fw::dataset {
class TMemDataSet;
}

class TfConsultaDocumentos : public TfFormularioConsulta {
    Q_OBJECT
public:
    ~TfConsultaDocumentos() override;

    // More rows than this are copied only when the user insists.
    static constexpr int kMaximoFilasSinPregunta = 1000;
    static QString TextoDemasiadosRegistros();

    // ---- Components ----
    QPushButton* pbAplicar = nullptr;
    QPushButton* pbTotales = nullptr; // a toggle, up at first
    QPushButton* pbRangoGruposAnalisis = nullptr;
    QPushButton* pbAcceso = nullptr; // named pbAccederA_ and the entry program
    QPushButton* pbImprimir = nullptr;
    QPushButton* pbSalir = nullptr;
    TZRBQuery* Query = nullptr; // closed after every run
    fw::dataset::TMemDataSet* ClientDataSet1 = nullptr;
    TZRBDataSource* DataSource1 = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* FiltrarRegistros1 = nullptr;
    QAction* FiltrarRegistrosporValorIgualA = nullptr;
    QAction* FiltrarRegistrosporValorDesde = nullptr;
    QAction* FiltrarRegistrosporValorHasta = nullptr;
    QAction* CancelarFiltros1 = nullptr;
    QAction* RestaurarConfiguracinOriginalRejilla1 = nullptr;

    // ---- State ----
    QString GruposAnalisisSeleccionados;
    QString ProximaOrdenacion; // "Ascendente" or "Descendente"
    QString NombreIndice;
    QString CamposIndice;
    // The statement of the last run and its values (tests read them).
    QString SentenciaUltimaConsulta() const { return fSentencia; }
    QVariantList ValoresUltimaConsulta() const { return fValores; }
    // The text a totals panel shows.
    QString TextoPanelTotal(const QString& Campo) const;

    // ---- Published handlers ----
    Q_INVOKABLE void pbAplicarClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void OrdenacionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void SituacionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbTotalesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRangoGruposAnalisisClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccesoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void FiltrarRegistros1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void FiltrarRegistrosporValorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void CancelarFiltros1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void RestaurarConfiguracinOriginalRejilla1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    // A click on the title of the grid's column that shows Campo.
    void DBGrid1TitleClick(const QString& Campo);

    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormClose() override;

protected:
    // One column of the copy: the first ones come from the statement in its
    // order, the calculated ones after them. Titulo empty: not shown.
    struct TColumnaConsulta {
        QString Campo;
        fw::db::TColumnKind Tipo = fw::db::TColumnKind::Text;
        int Tamano = 0;
        QString Titulo;
        int Ancho = 80;
        bool Calculada = false;
    };
    // An ordering button and the index it gives the copy.
    struct TOrdenacion {
        QRadioButton* Boton = nullptr;
        QString Indice;
        QString Campos;
    };
    // A totals panel, the column it adds up, and its mask (1 quantities, 3
    // amounts).
    struct TPanelTotal {
        QLineEdit* Panel = nullptr;
        QString Campo;
        int Plantilla = 3;
    };
    // The entry program the access button opens: class, form name, title
    // of the right, its header table and key field, and the row's field
    // that holds the key (several fields joined by ";", in the same order).
    struct TAcceso {
        QString Clase, NombreForm, Titulo, Tabla = QStringLiteral("Table1"), CampoClave, CampoFila;
    };

    // NombreForm: the object name ("fOPROCOFE"); Listado: the name the
    // programmable listing keeps its formats under; PerfilGrupos: the
    // analysis-group profile; CamposClave: the tie-break of title sorts
    // (";NumeroOferta").
    TfConsultaDocumentos(const QString& NombreForm, const QString& Titulo, const QString& Listado,
                         const QString& TituloListado, const QString& PerfilGrupos, const QString& CamposClave,
                         QWidget* Parent);

    // ---- What the screen builds ----
    QGridLayout* Seleccion = nullptr; // the range edits, options and situations
    QHBoxLayout* Pie = nullptr; // the totals and the buttons under the grid
    QLineEdit* CrearEdit(const QString& Nombre, int Ancho = 110);
    void PonerRango(int Fila, const QString& Etiqueta, QLineEdit* Desde, QLineEdit* Hasta);
    QRadioButton* CrearOrdenacion(const QString& Nombre, const QString& Titulo, const QString& Indice,
                                  const QString& Campos);
    // An ordering whose index is named as its button.
    QRadioButton* CrearOrdenacion(const QString& Nombre, const QString& Titulo, const QString& Campos)
    {
        return CrearOrdenacion(Nombre, Titulo, Nombre, Campos);
    }
    // A range of the selection in row Fila: the edits "EditDesde" and
    // "EditHasta" followed by Nombre, Ancho wide, holding Longitud
    // characters when it is not 0.
    void CrearRango(int Fila, const QString& Etiqueta, const QString& Nombre, QLineEdit*& Desde, QLineEdit*& Hasta,
                    int Ancho = 110, int Longitud = 0);
    // The article range, the screen's key range (its search on ARTICULO),
    // and the supplier range, a number (the key range when Claves); each
    // copies its from-value on leaving it.
    void CrearRangoArticulo(int Fila, QLineEdit*& Desde, QLineEdit*& Hasta);
    void CrearRangoProveedor(int Fila, QLineEdit*& Desde, QLineEdit*& Hasta, bool Claves = false);
    // A situation box; its click runs Manejador (by default the frame's
    // filter of the copy, SituacionClick).
    QCheckBox* CrearSituacion(const QString& Nombre, const QString& Titulo, bool Marcada,
                              const QString& Manejador = QStringLiteral("SituacionClick"));
    QLineEdit* CrearPanelTotal(const QString& Nombre, const QString& Etiqueta, const QString& Campo, int Plantilla);
    void DefinirColumnas(const QList<TColumnaConsulta>& Columnas);
    // A grid column of the copy.
    static fw::ui::TColumn ColumnaRejilla(const char* Campo, const QString& Titulo, int Ancho);
    // The end of every screen's starting selection: the user's grid
    // layout, no analysis groups, the next title sort ascending, the focus
    // on the first range edit.
    void TerminarIniciarSeleccion(QWidget* Foco);
    // The condition of an optional date range on Campo: both edits empty
    // select the rows without a date; one empty bound also lets them pass;
    // the values are bound into Valores.
    static QString CondicionFechasOpcionales(const QString& Campo, const QLineEdit* Desde, const QLineEdit* Hasta,
                                             QVariantList& Valores);
    // The access button's name (its handler is that name and "Click", a
    // published handler of the screen that calls pbAccesoClick).
    void DefinirAcceso(const QString& NombreBoton, const QString& Pista, const TAcceso& Acceso);
    // Leaving Desde with a value other than empty or "0" copies it into
    // Hasta, for the range of one value.
    void CopiarAlSalir(QLineEdit* Desde, QLineEdit* Hasta, bool Numerico = false);
    // The detail item of the grid's pop-up menu (a screen with a detail
    // window), before the grid's restore item; Manejador is its published
    // handler.
    QAction* AgregarItemDetalle(const QString& Nombre, const QString& Texto, const QString& Manejador);
    // A read-only box of the current row in Linea (under the grid), with
    // its caption when Etiqueta is not empty.
    QLineEdit* CrearCampoFila(QHBoxLayout* Linea, const char* Nombre, const QString& Etiqueta, int Ancho);
    // A currency's abbreviation, read once per run.
    QString AbreviaturaMoneda(int Moneda);
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    QList<QCheckBox*> Situaciones;
    // Off: a screen that copies however many rows come, without asking.
    bool PreguntarDemasiadasFilas = true;

    // ---- What the screen says ----
    // The checks of the ranges and situations; true when the run may go on.
    virtual bool ValidarRangos() = 0;
    // The SELECT of the selection, its values in Valores.
    virtual QString SentenciaConsulta(QVariantList& Valores) = 0;
    // The calculated columns of a row copied (the statement's columns are
    // in place).
    virtual void CalcularCampos(fw::dataset::TFila& Fila) { Q_UNUSED(Fila); }
    // The calculated columns of every row copied, once all are read: a
    // screen whose columns cost a trip to the server per row works them
    // out for all rows at once here. By default, row by row.
    virtual void CalcularCamposFilas(QList<fw::dataset::TFila>& Filas)
    {
        for (fw::dataset::TFila& fila : Filas)
            CalcularCampos(fila);
    }
    // The situation filter of the copy's rows.
    virtual bool AceptarFila(fw::dataset::TDataSet& Fila)
    {
        Q_UNUSED(Fila);
        return true;
    }
    // Whether a row shown counts in the totals bar.
    virtual bool ComputarEnTotales(fw::dataset::TDataSet& Fila)
    {
        Q_UNUSED(Fila);
        return true;
    }
    // The detail window (tools/TfGENEVDET, modal) of the current row's
    // document (its number in CampoClave, dated by CampoFecha; the caption
    // reads "Detalle " + Documento, "de la Oferta" say): its lines of
    // TablaLineas with the article's alternative code; a statement the
    // database refuses is told with the engine's reason and shows no window.
    void VerDetalleLineasDocumento(const QString& TablaLineas, const QString& CampoClave, const QString& Documento,
                                   const QString& CampoFecha);
    // An offer's lines (NumeroOferta).
    void VerDetalleLineasOferta(const QString& TablaLineas, const QString& CampoFecha)
    {
        VerDetalleLineasDocumento(TablaLineas, QStringLiteral("NumeroOferta"), QStringLiteral("de la Oferta"),
                                  CampoFecha);
    }
    // After the totals bar is worked out (a screen's own figures).
    virtual void TrasCalcularTotales() { }
    // The position of a column in the copy (-1 when none).
    int Columna(const QString& Campo) const;
    // Whether the box was checked when the copy was last filtered: the
    // filter holds the situations of that moment, so that a run refused
    // for want of a situation leaves the rows on screen.
    bool SituacionFiltrada(const QCheckBox* Situacion) const;
    // The words of the checked situation boxes, for an IN list; empty when
    // none is checked.
    QStringList PalabrasSituacion(const QStringList& Palabras) const;
    // The analysis-group JOIN and WHERE texts for the screen's link text.
    void CondicionesGrupos(const QString& Enlace, QString& Join, QString& Where) const;

    void AplicarRangoSeleccionado();
    void AplicarOrdenacion();
    void CalcularTotales();
    // The situation and value filters on the copy again.
    void FiltrarCopia();

private:
    void CrearComponentes();
    void InstalarFiltroSituacion();
    void TomarSituaciones();

    QList<TColumnaConsulta> fColumnas;
    QList<TOrdenacion> fOrdenaciones;
    struct TCopiaRango {
        QLineEdit* Desde;
        QLineEdit* Hasta;
        bool Numerico;
    };
    QList<TCopiaRango> fCopias;
    QList<const QCheckBox*> fFiltradas;
    QList<TPanelTotal> fTotales;
    QHash<int, QString> fAbreviaturasMoneda;
    TAcceso fAcceso;
    QString fListado, fTituloListado, fPerfilGrupos, fCamposClave;
    QString fSentencia;
    QVariantList fValores;
    QVBoxLayout* fDisposicion = nullptr;
};
