#pragma once
// What the purchasing documents printed over templates share (orders,
// material requests, receipts and receipt labels): a template of the
// document's type chosen from IMPRESO, a selection of ranges, a preview
// switch and "&Listar", which creates the print engine's header table
// (Temporal, one row per document) and its line table (LTemporal), fills
// them and hands them to the engine. The columns of the two tables are a
// contract with every stored template: their names and widths are fixed.
//
// A listing runs once at a time: while it runs a second "&Listar" and the
// closing of the window are refused. A caller that needs a PDF sets
// ImpresoraIncondicional to "PDF:" and the path before "&Listar". The
// preset selection of each printout is a process-wide record a caller fills
// before opening the window; the window takes it at creation.
#include "platform/widgets/TForm.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TZRBTable;
class TfVAZEROVE;

// One row read from the company database: values by column name (any case).
class TFilaCompras {
public:
    void Poner(const QString& Campo, const QVariant& Valor) { fValores.insert(Campo.toLower(), Valor); }
    QVariant Valor(const QString& Campo) const { return fValores.value(Campo.toLower()); }
    bool Contiene(const QString& Campo) const { return fValores.contains(Campo.toLower()); }
    QString Texto(const QString& Campo) const;
    int Entero(const QString& Campo) const;
    double Real(const QString& Campo) const;
    // Invalid when the column is empty (or before 1/1/1900).
    QDateTime Fecha(const QString& Campo) const;
    QStringList Campos() const { return fValores.keys(); }

private:
    QHash<QString, QVariant> fValores;
};

// One column of a temporary table as the templates address it.
struct TColumnaTemporal {
    int Numero;
    const char* Nombre;
    const char* Tipo;
    int Longitud;
    bool Clave;
};

// The switch that makes a printout created while it is on print at once,
// without preview and without printer dialog, and close itself; the
// printout clears it when it closes.
bool& ImpresionDirecta();

class TfListadoDocumentoCompras : public fw::ui::TForm {
    Q_OBJECT
public:
    ~TfListadoDocumentoCompras() override;

    // ---- Components ----
    QComboBox* EditFormatoImpreso = nullptr; // templates of the type, by code
    QCheckBox* VisualizacionPrevia = nullptr;
    QPushButton* pbListar = nullptr;
    QPushButton* pbSalir = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // ---- State ----
    bool Listando = false;
    // The output that overrides the engine's choice ("PDF:" and a path).
    QString ImpresoraIncondicional;
    QString TipoDocumento() const { return fTipoDocumento; }

    // ---- Published handlers ----
    Q_INVOKABLE void pbListarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void FormActivate(QObject* Sender = nullptr)
    {
        Q_UNUSED(Sender);
        update();
    }
    void FormCloseQuery(bool& CanClose) override;

    // ---- Reading (values always bound) ----
    // The rows of "SELECT <Campos> <Resto>" on the company database; each
    // column is known by its last name ("T.Campo", "expr AS Campo").
    static QList<TFilaCompras> Filas(const QStringList& Campos, const QString& Resto, const QVariantList& Valores);
    // One row, empty when there is none.
    static TFilaCompras Fila(const QStringList& Campos, const QString& Resto, const QVariantList& Valores);
    // Whether a table has any row at all.
    static bool TablaConDatos(const QString& Tabla);
    // A column of a temporary table written from a source value: texts cut
    // to the column's width, dates read on both engines, an empty value
    // left null; a value that does not fit leaves only that column empty.
    static void Asignar(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor);

    // The definition text of a temporary table: its title line, the column
    // lines and the primary-key index line.
    static QString Definicion(const QString& Titulo, const QList<TColumnaTemporal>& Columnas);
    // The composed description of a printed line: the composition items
    // joined by "+" ("Descripcion", "DescripcionAmpliada", "GamaControl"),
    // the line's texts, the control-range code and the text that precedes
    // it; one trailing CR LF removed.
    static QString ComponerDescripcion(const QString& Composicion, const QString& Descripcion,
                                       const QString& DescripcionAmpliada, const QString& CodigoGama,
                                       const QString& TextoGama);

protected:
    TfListadoDocumentoCompras(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                              QWidget* Parent = nullptr);

    QFormLayout* Opciones() const { return fOpciones; }
    QLineEdit* AgregarCampo(const char* Nombre, const QString& Texto, const QString& Valor, int Limite);
    QCheckBox* AgregarOpcion(const char* Nombre, const QString& Texto, bool Marcada);
    QComboBox* AgregarLista(const char* Nombre, const QString& Texto, const QStringList& Elementos, bool Editable);
    // The end of the creation (each member calls it at the end of its own):
    // the templates of the type and the first one chosen; the member's
    // preset (TomarPreseleccion); ImpresoraIncondicional cleared; a direct
    // print when the member prints directly and the switch is on.
    void FormCreate();
    virtual void TomarPreseleccion() { }
    virtual bool AdmiteImpresionDirecta() const { return false; }

    // "1/1/" and "31/12/" with the two digits of the current year.
    static QString PrimerDiaAnio();
    static QString UltimoDiaAnio();
    static QString TextoFecha(const QDate& Fecha);

    void MostrarMensajeEstado(const QString& Texto);
    // The template check: false, after its warning, when none is chosen.
    bool ValidarPlantilla();
    // The member's whole check (the template's first).
    virtual bool ValidarSeleccion() = 0;
    // Whether there is anything to list ("No existen datos para listar"
    // when not); true when the member does not check.
    virtual bool HayDatos() { return true; }
    virtual QString DefinicionCabecera() const = 0;
    virtual QString DefinicionLineas() const { return QString(); }
    // The fields that tie a line to its header ("NumeroPedido").
    virtual QString CamposMaestros() const { return QString(); }
    // The print run's own settings before the tables are filled.
    virtual void PrepararImpresion(TfVAZEROVE& Impresion) { Q_UNUSED(Impresion); }
    virtual void RellenarCabeceras(TfVAZEROVE& Impresion) = 0;
    // After the run (the engine not yet freed).
    virtual void TerminarImpresion() { }
    // Pending events once per document; true when the user cancelled.
    static bool ListadoCanceladoAhora();
    static void IniciarCancelacion();

private:
    void CargarPlantillas();
    void Listar();

    QString fTipoDocumento;
    QFormLayout* fOpciones = nullptr;
};
