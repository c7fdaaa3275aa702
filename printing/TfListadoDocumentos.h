#pragma once
// What the business documents printed over templates share on top of the
// listing window (the purchasing, sales and quality printouts): a value
// that does not fit its column left empty, the responsibility record of a
// document written into its columns, the composed description of a printed
// line, the checks of the selection's bounds and copies (the template's and
// the selection's both speak before a run is refused), and a run that
// empties its tables and fills the headers (and their lines).
#include "printing/TfListadoImpreso.h"

#include <initializer_list>

class QRadioButton;

// The switch that makes a printout created while it is on print at once,
// without preview and without printer dialog, and close itself; the
// printout clears it when it closes. Only the printouts that take it
// (AdmiteImpresionDirecta) look at it.
bool& ImpresionDirecta();

class TfListadoDocumentos : public TfListadoImpreso {
    Q_OBJECT
public:
    ~TfListadoDocumentos() override;

    // A column written from a source value as the shared rule says; a value
    // that does not fit leaves only that column empty.
    static void Asignar(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor);
    // The fields of a document's responsibility record (its table and key,
    // each key value followed by "|"), each written into the column of the
    // same name; nothing when the document has no record.
    static void AsignarResponsabilidad(TZRBTable& Tabla, const QString& TablaDocumento, const QString& Clave,
                                       const QStringList& Campos);
    // The same for a document numbered by one integer ("Numero|").
    static void AsignarResponsabilidad(TZRBTable& Tabla, const QString& TablaDocumento, int Numero,
                                       const QStringList& Campos);
    // The composed description of a printed line: the composition items
    // joined by "+" ("Descripcion", "DescripcionAmpliada", "GamaControl"),
    // the line's texts, the control-range code and the text that precedes
    // it; one trailing CR LF removed.
    static QString ComponerDescripcion(const QString& Composicion, const QString& Descripcion,
                                       const QString& DescripcionAmpliada, const QString& CodigoGama,
                                       const QString& TextoGama);
    // The lines of a memo (codes or numbers one a line), blanks trimmed,
    // empty ones left out.
    static QStringList LineasMemo(const QString& Texto);

    void FormCloseQuery(bool& CanClose) override;

protected:
    TfListadoDocumentos(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                        const TAspecto& Aspecto, QWidget* Parent = nullptr);

    // Whether the printout prints at once while ImpresionDirecta() is on.
    virtual bool AdmiteImpresionDirecta() const { return false; }
    bool ImpresionDirectaAlCrear() const override { return AdmiteImpresionDirecta() && ImpresionDirecta(); }
    bool SinDialogoImpresora() const override { return ImpresionDirectaAlCrear(); }

    // The template's check and the selection's, each warning on its own.
    bool ValidarListado() override;
    // A radio button that, checked, makes Tipo the type of the templates.
    QRadioButton* AgregarTipo(const char* Nombre, const QString& Texto, const QString& Tipo, bool Marcado);

    // One bound of a selection: its field, the name its warning gives and
    // whether it holds a date (a whole number otherwise).
    struct TLimiteSeleccion {
        const QLineEdit* Campo;
        const char* Nombre;
        bool EsFecha = false;
    };
    // The bounds in order; false after the warning of the first wrong one.
    static bool ValidarLimites(std::initializer_list<TLimiteSeleccion> Limites);
    // The number of copies: one of its words, or a whole number.
    static bool ValidarCopias(const QComboBox* Copias, const QStringList& Palabras, const QString& Nombre);

    // Fills the headers (and their lines) of the run; Esc stops the filling
    // and what was gathered is printed.
    virtual void RellenarCabeceras(TfVAZEROVE& Impresion) = 0;
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;
};
