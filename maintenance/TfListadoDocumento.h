#pragma once
// What the maintenance documents printed over templates share (the plan of
// an equipment, its spare parts, a breakdown notice, the life record and
// the labels): a template of the document's type chosen from IMPRESO, a
// range and a few options; "&Listar" fills the print form's header table
// (one row per document) and line table, then the template print engine
// prints them on screen or printer. The columns of the two tables are a
// contract with every stored template.
//
// A listing runs once at a time: while it is being built a second
// "&Listar" and closing the window are refused, and Esc stops the filling
// (nothing is printed). The opener may preset the equipment range
// (DesdeEquipoInicial, HastaEquipoInicial) and ImpresionDirecta, either
// before the form exists (PreseleccionListado) or on the form just opened
// (its properties).
#include "printing/TfListadoImpreso.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TZRBTable;

// The preset range of a document listing by its form class, taken (and
// cleared) by the next form of that class created.
struct TPreseleccionListado {
    QString DesdeEquipoInicial;
    QString HastaEquipoInicial;
};
TPreseleccionListado& PreseleccionListado(const QString& ClaseFormulario);

class TfListadoDocumento : public TfListadoImpreso {
    Q_OBJECT
    Q_PROPERTY(QString DesdeEquipoInicial READ DesdeEquipo WRITE SetDesdeEquipoInicial)
    Q_PROPERTY(QString HastaEquipoInicial READ HastaEquipo WRITE SetHastaEquipoInicial)
    Q_PROPERTY(bool ImpresionDirecta READ ImpresionDirecta WRITE SetImpresionDirecta)
public:
    ~TfListadoDocumento() override;

    // ---- Components ----
    // The template list and the preview switch under this family's names.
    QComboBox* const EditCodigoImpreso; // templates of the type, by code
    QCheckBox* const cbVisualizacionPrevia;
    QLineEdit* EditDesdeEquipo = nullptr;
    QLineEdit* EditHastaEquipo = nullptr;

    QString DesdeEquipo() const;
    QString HastaEquipo() const;
    void SetDesdeEquipoInicial(const QString& Valor);
    void SetHastaEquipoInicial(const QString& Valor);
    bool ImpresionDirecta() const { return fImpresionDirecta; }
    void SetImpresionDirecta(bool Valor) { fImpresionDirecta = Valor; }

    // A row of the source through a statement on the company database
    // (values bound, a failure told): Campos is the select list.
    static QList<TFilaListado> Filas(const QStringList& Campos, const QString& RestoSQL, const QVariantList& Valores);
    static QString NombreDe(const QString& Tabla, const QString& CampoClave, const QVariant& Codigo,
                            const QString& Campo = QStringLiteral("Nombre"));

public:
    TfListadoDocumento(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                       const QString& ClaseFormulario, QWidget* Parent = nullptr);

    // ---- What each member supplies ----
    // The column lines of the header and line tables as a structure file
    // gives them ("Nombre/ftTipo/L/*"); no line table when empty.
    virtual QStringList CamposCabecera() const = 0;
    virtual QStringList CamposLineas() const { return {}; }
    virtual QString ClaveCabecera() const { return QStringLiteral("CodigoEquipo"); }
    // The header table's own primary key and the first line of its
    // definition.
    virtual QString ClavePrimariaCabecera() const { return ClaveCabecera(); }
    virtual QString TituloCabecera() const { return QStringLiteral("Tabla Temporal 1"); }
    // The documents in order, and one document's header and lines.
    virtual QList<TFilaListado> Documentos() = 0;
    virtual void LlenarCabecera(TZRBTable& Cabecera, const TFilaListado& Documento) = 0;
    virtual void AgregarLineas(const TFilaListado& Documento) { Q_UNUSED(Documento); }
    // A header whose key is already stored is dropped (its lines go under
    // the first one) instead of stopping the listing.
    virtual bool CabeceraRepetidaPermitida() const { return false; }
    // Whether an equipment passes the active and withdrawn options.
    static bool PasaBaja(const TFilaListado& Equipo, const QCheckBox* Activos, const QCheckBox* ConBaja);

    // A line of the document being filled, numbered 1, 2, 3 … with
    // LineaMemo 0; Valores by column name (missing ones stay empty).
    void AgregarLinea(const QString& Clave, const QList<QPair<QString, QVariant>>& Valores);
    // The same with the line's number given.
    void AgregarLineaNumero(const QString& Clave, int Linea, const QList<QPair<QString, QVariant>>& Valores);

protected:
    void TomarPreseleccion() override;
    bool ImpresionDirectaAlCrear() const override { return fImpresionDirecta; }
    bool SinDialogoImpresora() const override { return fImpresionDirecta; }
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return ClaveCabecera(); }
    // The documents one by one; Esc between two prints nothing.
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;

private:
    QString fClaseFormulario;
    bool fImpresionDirecta = false;
    TZRBTable* fLineas = nullptr; // the line table while filling
    QVariant fClaveDocumento;
    int fLinea = 0;
};
