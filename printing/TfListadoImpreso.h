#pragma once
// The windows that print business documents over the templates of IMPRESO
// (the maintenance, warehouse and purchasing documents): a template of the
// document's type chosen from a list, a selection each window adds, the
// preview switch "Visualización Previa" and "&Listar", which creates the
// print form's header table (Temporal, one row per document) and, where
// the document has lines, its line table (LTemporal), fills them and hands
// them to the print engine. The columns of the two tables are a contract
// with every stored template: each window keeps its own names and widths.
//
// A listing runs once at a time: while it is being built a second
// "&Listar" and the closing of the window are refused, the status bar says
// "Creando informe..." and Esc (the listing-cancelled flag) stops the
// filling. A caller that needs a PDF sets ImpresoraIncondicional to "PDF:"
// and the path before "&Listar".
//
// The key handlers of the program belong to the screens above this layer:
// each module's listing base gives them to its windows.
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
namespace fw::dataset {
class TField;
}

// One row read from the company database: values by column name (any case).
class TFilaListado {
public:
    void Poner(const QString& Campo, const QVariant& Valor) { fValores.insert(TNombre{Campo}, Valor); }
    QVariant Valor(const QString& Campo) const { return fValores.value(TNombre{Campo}); }
    bool Contiene(const QString& Campo) const { return fValores.contains(TNombre{Campo}); }
    // Dates in the regional form, whole numbers read as doubles without
    // decimals.
    QString Texto(const QString& Campo) const;
    int Entero(const QString& Campo) const;
    double Real(const QString& Campo) const;
    // Invalid when the column is empty (or before 1/1/1900).
    QDateTime Fecha(const QString& Campo) const;
    // The names in lower case.
    QStringList Campos() const;

    // A column name compared and hashed without case, so that a lookup
    // makes no lower-case copy of the name it is given.
    struct TNombre {
        QString Nombre;
        friend bool operator==(const TNombre& a, const TNombre& b)
        {
            return a.Nombre.size() == b.Nombre.size()
                   && (a.Nombre == b.Nombre || a.Nombre.compare(b.Nombre, Qt::CaseInsensitive) == 0);
        }
        friend size_t qHash(const TNombre& n, size_t Semilla) noexcept;
    };

private:
    QHash<TNombre, QVariant> fValores;
};

// One column of a temporary table as the templates address it.
struct TColumnaTemporal {
    int Numero;
    const char* Nombre;
    const char* Tipo;
    int Longitud;
    bool Clave;
};

class TfListadoImpreso : public fw::ui::TForm {
    Q_OBJECT
public:
    // How a template is shown in the list (its code is always the value).
    enum class TTextoPlantilla { Codigo, CodigoYDescripcion, Descripcion };
    // What tells one family of listing windows from another on screen: the
    // names of the template list and of the preview switch (handlers and
    // tests find them by name), how a template is shown, the words when
    // there is nothing to list and how the template list is read.
    struct TAspecto {
        const char* NombrePlantillas = "EditFormatoImpreso";
        const char* NombrePrevia = "VisualizacionPrevia";
        TTextoPlantilla TextoPlantilla = TTextoPlantilla::Descripcion;
        const char* SinDatos = "No existen datos para listar";
        const char* ModoLectura = "Silencio";
    };

    ~TfListadoImpreso() override;

    // ---- Components ----
    QComboBox* EditFormatoImpreso = nullptr; // the templates of the type, by code
    QCheckBox* VisualizacionPrevia = nullptr;
    QPushButton* pbListar = nullptr;
    QPushButton* pbSalir = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // ---- State ----
    bool Listando = false;
    // The output that overrides the engine's choice ("PDF:" and a path).
    QString ImpresoraIncondicional;
    QString TipoDocumento() const { return fTipoDocumento; }
    // The code of the template chosen; empty when there is none.
    QString PlantillaElegida() const;

    // ---- Published handlers ----
    Q_INVOKABLE void pbListarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    void FormCloseQuery(bool& CanClose) override;

    // ---- Reading (values always bound) ----
    // The rows of "SELECT <Campos> <Resto>" on the company database; each
    // column is known by its last name ("T.Campo", "expr AS Campo"). Modo
    // is the error mode of the data module ("Open" tells the user).
    static QList<TFilaListado> Filas(const QStringList& Campos, const QString& Resto, const QVariantList& Valores,
                                     const QString& Modo = QStringLiteral("Silencio"));
    // One row, empty when there is none.
    static TFilaListado Fila(const QStringList& Campos, const QString& Resto, const QVariantList& Valores);
    // Whether a table (one of the module's own names) has any row at all.
    static bool TablaConDatos(const QString& Tabla);

    // ---- The temporary tables ----
    // The definition text of a temporary table: its title line, the column
    // lines as a structure file gives them ("Nombre/ftTipo/L", a key field
    // marked) and the primary-key index line (fields joined by ";").
    static QString Definicion(const QString& Titulo, const QStringList& Campos, const QString& Clave);
    static QString Definicion(const QString& Titulo, const QList<TColumnaTemporal>& Columnas);
    // A column written from a source value: texts cut to the column's
    // width, dates read in either engine's form (empty before 1/1/1900),
    // an empty value left null.
    static void AsignarValor(fw::dataset::TField& Campo, const QVariant& Valor);
    // The same by column name; a missing column is an error.
    static void Asignar(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor);
    // The same where the source brings columns the table does not have.
    static void AsignarSiExiste(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor);
    // The value a bound insert writes into a column for a source value, by
    // the rules of AsignarValor (texts cut, dates in either engine's form,
    // an empty value null).
    static QVariant ValorColumna(const fw::dataset::TField& Campo, const QVariant& Valor);
    // Rows of values by column name written into a temporary table: bound
    // multi-row inserts on the table's own connection, in one transaction
    // of their own when none is open; Columnas are the table's columns as
    // the rows name them, so that a field the engine spells in another case
    // still finds its value. From a row the engine refuses on, the rest go
    // through the table's fields, where a value that does not fit leaves
    // only its column empty.
    static void EscribirFilas(TZRBTable& Tabla, const QList<TColumnaTemporal>& Columnas,
                              const QList<QHash<QString, QVariant>>& Filas);
    // The same with each row's values by position, in the order of
    // Columnas; a value never set (an invalid QVariant) is a column the row
    // does not give, left empty.
    static void EscribirFilas(TZRBTable& Tabla, const QList<TColumnaTemporal>& Columnas,
                              const QList<QVariantList>& Filas);

    // ---- Esc ----
    // Whether the user pressed Esc since the listing began.
    static bool ListadoCancelado();
    // The same after the pending events (once per document).
    static bool ListadoCanceladoAhora();

protected:
    TfListadoImpreso(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                     const TAspecto& Aspecto, QWidget* Parent = nullptr);

    // Where a window puts its selection.
    QFormLayout* Opciones() const { return fOpciones; }
    QLineEdit* AgregarCampo(const char* Nombre, const QString& Texto, const QString& Valor, int Limite = 0);
    QCheckBox* AgregarOpcion(const char* Nombre, const QString& Texto, bool Marcada);
    QComboBox* AgregarLista(const char* Nombre, const QString& Texto, const QStringList& Elementos, bool Editable);
    // The end of each window's creation: the templates of the type and the
    // first one chosen (none when there is none), the window's preset
    // (TomarPreseleccion), ImpresoraIncondicional cleared, the window's
    // height fixed; a window created to print at once prints without
    // preview and closes once its opener has placed it.
    void FormCreate();
    // The templates offered; a window whose documents have more than one
    // type reads its own.
    virtual void CargarPlantillas();
    // For a window whose documents come in a printed and a mailed type: the
    // templates of the preset type by code, else of both types by code; when
    // the preset type has none, those of both by description. Shown by
    // description, the first chosen.
    void CargarPlantillasDeDosTipos(const QString& TipoPreseleccionado, const QString& Tipo,
                                    const QString& TipoEMail);
    // The template of that code chosen when it is offered.
    void ElegirPlantilla(const QString& Codigo);
    // A window that prints more than one type: the type in force, its
    // templates offered and the first one chosen.
    void ElegirTipoDocumento(const QString& TipoDocumento);
    void MostrarMensajeEstado(const QString& Texto);
    // The template check: false, after its warning, when none is chosen.
    bool ValidarPlantilla();

    // ---- What each family or window supplies ----
    virtual void TomarPreseleccion() { }
    // Whether the window just created prints at once (and closes).
    virtual bool ImpresionDirectaAlCrear() const { return false; }
    // Whether a run goes to the printer without its dialog.
    virtual bool SinDialogoImpresora() const { return false; }
    // The whole check before a run: the template's, then the selection's.
    virtual bool ValidarListado() { return ValidarPlantilla() && ValidarSeleccion(); }
    // The selection's own checks; false once it warned.
    virtual bool ValidarSeleccion() { return true; }
    // Whether there is anything to list (the aspect's words when not).
    virtual bool HayDatos() { return true; }
    // The two tables' definitions (no line table when empty; no header
    // definition is an error), the fields that tie a line to its header
    // and the line table's index.
    virtual QString DefinicionCabecera() const = 0;
    virtual QString DefinicionLineas() const { return QString(); }
    virtual QString CamposMaestros() const { return QString(); }
    virtual QString IndiceLineas() const { return CamposMaestros() + QStringLiteral(";Linea;LineaMemo"); }
    // The print run's own settings once its tables exist.
    virtual void PrepararImpresion(TfVAZEROVE& Impresion) { Q_UNUSED(Impresion); }
    // Fills the tables; false when nothing is to be printed.
    virtual bool PrepararDatosListado(TfVAZEROVE& Impresion) = 0;
    // After the print (the engine not yet freed).
    virtual void TerminarImpresion() { }
    // A window that prints a run by means of its own (a band report) does
    // it here and answers true; the print engine is then not created.
    virtual bool ListarPorSuCuenta() { return false; }

private:
    void Listar();
    bool CrearTablas(TfVAZEROVE& Impresion);
    static void IniciarCancelacion();

    QString fTipoDocumento;
    TAspecto fAspecto;
    QFormLayout* fOpciones = nullptr;
};
