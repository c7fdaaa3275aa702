#pragma once
// What the report listings of maintenance and calibration share: a
// selection form (ranges, a sort and grouping, options, "Visualización
// Previa") whose "&Listar" makes a band report of one run — the company's
// title block, the column headings, optional group headers and footers
// with their totals, the listing's totals, "Página" and "Impreso el" —
// previews or prints it and frees it. Each listing says what it reads and
// prints (TDefinicionInforme); every value typed is bound to the statement.
//
// A run at a time: while one runs, "&Listar" does nothing and the form does
// not close; a run that fails leaves the form idle again and says why.
#include "platform/widgets/TForm.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
namespace fw::dataset {
class TDataSet;
}
namespace fw::report {
class TQuickRep;
}

// One printed column: its heading, width (report units), the text of the
// current row, and what it adds to the group and listing totals (a value
// per row; Entero prints the total as a whole number).
struct TColumnaInforme {
    QString Titulo;
    int Ancho = 80;
    std::function<QString(fw::dataset::TDataSet&)> Texto;
    bool Derecha = false;
    std::function<double(fw::dataset::TDataSet&)> Suma;
    bool Entero = false;
};

// What one run lists.
struct TDefinicionInforme {
    QString Titulo;
    QString SentenciaSQL;
    QVariantList Valores;
    bool Apaisado = false;
    // The field whose change starts a group (empty: no group bands), the
    // group header's caption and text, the footer's caption.
    QString CampoGrupo;
    QString TextoCabecera;
    std::function<QString(fw::dataset::TDataSet&)> DescripcionCabecera;
    QString TextoPie;
    // The summary's caption (empty: no summary band).
    QString TextoTotales = QStringLiteral("Totales :");
    // An empty result is told ("No existen datos para listar"); otherwise
    // the report simply prints nothing.
    bool AvisarSinDatos = true;
    // A change of this field leaves a thin gap (empty: none).
    QString CampoSeparacion;
    QList<TColumnaInforme> Columnas;
    // Rows of the result that are not listed (nothing: every row is).
    std::function<bool(fw::dataset::TDataSet&)> Filtro;
};

class TfListadoInforme : public fw::ui::TForm {
    Q_OBJECT
public:
    ~TfListadoInforme() override;

    // ---- Components ----
    QCheckBox* VisualizacionPrevia = nullptr;
    QPushButton* pbListar = nullptr;
    QPushButton* pbSalir = nullptr;
    QPushButton* pbRangoGruposAnalisis = nullptr; // only with a profile
    QStatusBar* StatusBar1 = nullptr;

    // ---- State ----
    bool Listando = false;
    QString GruposAnalisisSeleccionados;

    // ---- Published handlers ----
    Q_INVOKABLE void pbListarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRangoGruposAnalisisClick(QObject* Sender = nullptr);

    void FormCloseQuery(bool& CanClose) override;

    // The chosen sort and grouping ("Por Equipo"...).
    QString Clasificacion() const;
    // A range edit or an option by its name.
    QLineEdit* Rango(const QString& Nombre) const;
    bool Opcion(const QString& Nombre) const;

    // Code, " - " and the first value of a one-value SELECT with the code
    // bound (nothing after " - " when there is no row).
    static QString CodigoYNombre(const QVariant& Codigo, const QString& SentenciaSQL);
    static QString Texto(fw::dataset::TDataSet& Datos, const QString& Campo);
    static QString Numero(fw::dataset::TDataSet& Datos, const QString& Campo);
    static double Real(fw::dataset::TDataSet& Datos, const QString& Campo);
    static QString Fecha(fw::dataset::TDataSet& Datos, const QString& Campo);

protected:
    TfListadoInforme(const QString& NombreForm, const QString& Titulo, const QString& PerfilGruposAnalisis,
                     QWidget* Parent = nullptr);

    // ---- Building the selection form ----
    void AgregarRango(const char* Desde, const char* Hasta, const QString& Etiqueta, const QString& ValorDesde,
                      const QString& ValorHasta, int Longitud);
    QRadioButton* AgregarClasificacion(const char* Nombre, const QString& Texto, const QString& Clasificacion,
                                       bool Marcado = false);
    QCheckBox* AgregarOpcion(const char* Nombre, const QString& Texto, bool Marcada);
    // The end of the creation: the window's size.
    void TerminarCreacion();

    // ---- What each listing supplies ----
    // The checks of the typed values, in the listing's order: false once
    // the failed check warned.
    virtual bool ValidarSeleccionListado() = 0;
    virtual TDefinicionInforme Definicion() = 0;

    // Helpers of the checks and the statement: the typed range as a value
    // to bind (a date from the user's format: the first day at 0:00, the
    // last day up to its end).
    bool ValidarEnteros(const QStringList& Nombres);
    bool ValidarFechas(const QStringList& Nombres);
    QVariant ValorFechaDesde(const char* Nombre) const;
    QVariant ValorFechaHasta(const char* Nombre) const;
    // The analysis-group condition on the chosen ranges: for each category,
    // the row's column (by the category's table in Columnas, "TABLA=columna"
    // lines) must carry a group in the range. Values are bound.
    QString CondicionGruposAnalisis(const QStringList& Columnas, QVariantList& Valores) const;

private:
    void CrearComponentes(const QString& PerfilGruposAnalisis);
    void MensajeEstadoListado(const QString& Texto);
    void Ejecutar();
    QString TextoRestricciones() const;

    QString fPerfilGruposAnalisis;
    QGridLayout* fRangos = nullptr;
    QGridLayout* fElecciones = nullptr;
    QButtonGroup* fClasificaciones = nullptr;
    int fFilasRango = 0;
    int fFilasEleccion = 0;
};
