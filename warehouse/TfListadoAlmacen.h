#pragma once
// What the warehouse's document listings over print templates share (the
// item cards, the movement document): a template of the listing's kind
// chosen from IMPRESO, a range, the preview switch; "&Listar" creates the
// print form's temporary tables, fills them and has the template print
// engine print them on screen or printer.
//
// A listing runs once at a time: while it is being built a second
// "&Listar" and closing the window are refused, and Esc (the listing-
// cancelled flag) stops the filling after the current row; what was
// gathered is printed.
#include "platform/widgets/TForm.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TZRBQuery;
class TZRBTable;
class TfVAZEROVE;

class TfListadoAlmacen : public fw::ui::TForm {
    Q_OBJECT
public:
    TfListadoAlmacen(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                     QWidget* Parent = nullptr);

    // ---- Components ----
    QComboBox* EditFormatoImpreso = nullptr; // the templates of the kind, by code
    QCheckBox* VisualizacionPrevia = nullptr;
    QPushButton* pbListar = nullptr;
    QPushButton* pbSalir = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // ---- State ----
    bool Listando = false;
    // The printer the caller imposes ("PDF:" and a path), empty otherwise.
    QString ImpresoraIncondicional;
    // The direct-print switch: no preview, no printer dialog.
    bool ImpresionDirecta = false;
    QString TipoDocumento() const { return fTipoDocumento; }

    Q_INVOKABLE void pbListarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    void FormCloseQuery(bool& CanClose) override;

    // The definition of a temporary table: its title line, the column lines
    // as a structure file gives them ("Nombre/ftTipo/L") and its primary
    // key (fields joined by ";").
    static QString DefinicionTabla(const QString& Titulo, const QStringList& Campos, const QString& Clave);
    // A column of a temporary table written from a source value: texts cut
    // to the column's width, dates read from either engine's form, empty
    // values left empty.
    static void Asignar(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor);
    // A statement on the company database, run (values bound); nullptr when
    // it fails.
    static std::unique_ptr<TZRBQuery> Consulta(const QString& Sentencia, const QVariantList& Valores);
    // Whether the user pressed Esc (the listing-cancelled flag).
    static bool ListadoCancelado();

protected:
    // Where a member puts its range fields.
    QFormLayout* Opciones() const { return fOpciones; }
    QLineEdit* AgregarCampo(const char* Nombre, const QString& Texto, const QString& Valor);
    // The end of the creation: the templates, the first one proposed.
    void CargarPlantillas();

    // ---- What each member supplies ----
    // Its checks after the template's; false once it warned.
    virtual bool ValidarDatosListado() { return true; }
    // Creates the print form's temporary tables; false when it cannot.
    virtual bool CrearTablas(TfVAZEROVE& Impresion) = 0;
    // Fills them; false when nothing is to be printed.
    virtual bool PrepararDatosListado(TfVAZEROVE& Impresion) = 0;

private:
    void Listado();

    QString fTipoDocumento;
    QFormLayout* fOpciones = nullptr;
};
