#pragma once
// "Introducción de Inspecciones": an inspection report (INSPECC) with one
// line per characteristic (LINSPECC) typed in the grid below it.
//
// The header names the inspected document (a work-order operation, a works
// order or one of its units, a purchase-order line, a receipt line or a
// whole receipt), checked by its kind with what it proposes (quantity,
// supplier, article), the control range offered for it, the quantities,
// the inspector and the demerit. A new report takes the next number through
// the safe numbering and, once stored, the lines of its control range.
//
// Every post of a report or a line that touches a finished report (no line
// "Pendiente") undoes its application to what it inspected, stores the
// change and applies it again, all in one transaction (a savepoint of one
// already open), with the questions asked before it begins; a report that
// has rejected lines may then give its non-conformity reports. Deleting a
// report takes its lines, its application, its non-conformities and the
// transfers of its material with it, all or nothing.
//
// The receipt window opens it by class and looks its reports up on Table1
// (INSPECC) by the index Clave2 (NumeroDocumento): that is a contract.
//
// Split by concern:
//   TfCALIINSP.cpp             components, creation, header checks and commands
//   TfCALIINSP_Lineas.cpp      the grid, a line's checks, adding and deleting lines
//   TfCALIINSP_Aplicacion.cpp  posting and applying a report, its deletion
#include "common/masters/TfEntradaDocumento.h"
#include "quality/ProduccionInspecciones.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TZRBDataSource;
class TZRBTable;
namespace fw::ui {
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
} // namespace fw::ui

// Registers the inspection window (TfCALIINSP) with the program launcher.
void RegistrarInspecciones();

namespace textosInspecciones {
inline const QString kTitulo = QStringLiteral("Introducción de Inspecciones");
inline const QString kDebeIntroducirFecha = QStringLiteral("¡Debe introducir una fecha!");
inline const QString kDebeIntroducirOperario = QStringLiteral("¡ Debe introducir un operario !");
inline const QString kNoExisteGama = QStringLiteral("¡No existe la Gama de Control!");
inline const QString kNoExisteLineaGama = QStringLiteral("¡No existe la línea en la Gama de Control!");
inline const QString kValorMedioFueraRango =
    QStringLiteral("¡El Valor Medio no cumple con el rango de valores de las especificaciones!");
inline const QString kDocumentoNoCambia =
    QStringLiteral("¡El Número de Documento no se puede cambiar!. Debe eliminar el registro y crear uno nuevo.");
inline const QString kPreguntaNoConformidad =
    QStringLiteral("¿Desea generar un Informe de No Conformidad de la inspección?");
inline const QString kPreguntaEliminarEntrada =
    QStringLiteral("El informe de inspección afecta a un registro de entrada. Es posible que tenga que revisarlo "
                   "posteriormente. ¿Desea continuar?");
inline const QString kAvisoEliminacionMultiple =
    QStringLiteral("Los informes podrían afectar a registros de entrada. Es posible que tenga que revisarlos "
                   "posteriormente. ¿Desea continuar en cualquier caso?");
inline const QString kPreguntaCumplimentar =
    QStringLiteral("¿Realmente desea cumplimentar automáticamente el informe?");
inline const QString kFinalizarEdicion = QStringLiteral("¡Debe finalizar la edición previamente!");
inline const QString kPreguntaDocumento = QStringLiteral("Introduzca el nuevo Número de Documento: ");
inline const QString kSinNoConformidades = QStringLiteral("El informe no tiene documentos de No Conformidad asociados");
inline const QString kInformeNoEncontrado = QStringLiteral("¡No se ha encontrado el informe!");
inline const QString kTituloListado = QStringLiteral("Listado de Informes de Inspección");
inline const QString kTituloEtiquetas = QStringLiteral("Listado de Etiquetas de Inspecciones");
inline const QString kTituloNoConformidades = QStringLiteral("Introducción de Informes de No Conformidad");
inline const QString kTituloGamas = QStringLiteral("Maestro de Gamas de Control");
} // namespace textosInspecciones

class TfCALIINSP : public TfEntradaDocumento {
    Q_OBJECT
public:
    explicit TfCALIINSP(QWidget* Parent = nullptr);
    ~TfCALIINSP() override;

    static QString Titulo() { return textosInspecciones::kTitulo; }

    // ---- Header ----
    fw::ui::TDBEdit* EditNumeroInforme = nullptr; // the key (CampoClave)
    fw::ui::TDBEdit* EditFecha = nullptr;
    fw::ui::TDBEdit* EditNumeroDocumento = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetGeneral = nullptr;
    QWidget* TabSheetObservaciones = nullptr;
    fw::ui::TDBComboBox* EditCodigoGama = nullptr; // the codes offered for the document
    QLineEdit* EditDescripcionGama = nullptr;
    fw::ui::TDBEdit* EditCantidad = nullptr; // "Cantidad Buenas"
    fw::ui::TDBEdit* EditCantidadDefectuosas = nullptr;
    fw::ui::TDBEdit* EditCantidadRecuperable = nullptr;
    fw::ui::TDBEdit* EditCantidadRetenida = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoDemerito = nullptr; // chosen by description
    fw::ui::TDBEdit* EditPuntosDemerito = nullptr;
    fw::ui::TDBEdit* EditNivelModificacion = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoOperario = nullptr; // chosen by name
    fw::ui::TDBCheckBox* CheckPiezasContables = nullptr; // "SI" / "NO"
    fw::ui::TDBEdit* EditEstado = nullptr;
    QWidget* PanelProduccion = nullptr; // progress, amount and time
    fw::ui::TDBComboBox* EditGradoAvance = nullptr;
    fw::ui::TDBEdit* EditImporte = nullptr;
    fw::ui::TDBEdit* EditTiempo = nullptr;
    fw::ui::TDBMemo* MemoObservaciones = nullptr;

    // The demerit catalogue and the inspectors, listed by description and
    // by name.
    TZRBTable* Demerito = nullptr;
    TZRBDataSource* DSDemerito = nullptr;
    TZRBTable* Operario = nullptr;
    TZRBDataSource* DSOperario = nullptr;

    // ---- Under the lines: the current line's characteristic ----
    QLineEdit* EditEspecificacion = nullptr;
    QLineEdit* EditNCA = nullptr;
    QLineEdit* EditFrecuencia = nullptr;
    QLineEdit* EditMetodoAnalisis = nullptr;
    QLineEdit* EditCondiciones = nullptr;
    QLineEdit* EditInstrumento = nullptr;

    // ---- Tool bar ----
    QToolButton* pbDocumentacionElectronica = nullptr;
    QToolButton* pbCumplimentar = nullptr;
    QToolButton* pbDuplicar = nullptr;
    QToolButton* pbImprimir = nullptr;
    QToolButton* pbImprimirEtiquetas = nullptr;
    QToolButton* pbNoConformidades = nullptr;
    QToolButton* pbGamaControl = nullptr;
    QToolButton* pbBuscarEntrada = nullptr; // Ctrl+B

    // ---- Window state ----
    QVariant DatosAnteriores; // the header when its edit began
    QStringList CamposModificados; // header fields changed in this edit
    bool DuplicandoInspeccion = false; // a duplicated report may change its document
    QString Origen; // "Cabecera" while lines are written from the range
    // The "Línea GC" whose description the line being typed holds: the
    // line's own as its typing began, or the one last copied from the
    // range. Only another one brings the range's description again, so a
    // description the inspector typed stays.
    QString LineaGamaDescrita;

    // ---- Published handlers: header ----
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    // The multiple deletion, warned that receipts may need revising.
    Q_INVOKABLE void EliminacionMultiple1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRefrescarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void ListadoProgramable1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void CopiarRegistrosaOtrasEmpresas1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDocumentacionElectronicaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterScroll(QObject* Sender = nullptr) override;
    // Leaving a header control: its check (ValidarCampo).
    Q_INVOKABLE void EditNumeroDocumentoExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoGamaEnter(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoGamaExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoDemeritoExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoOperarioExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCantidadExit(QObject* Sender = nullptr);
    // The search of the document by its kind (double click).
    Q_INVOKABLE void EditNumeroDocumentoDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCumplimentarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDuplicarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirEtiquetasClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbNoConformidadesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGamaControlClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbBuscarEntradaClick(QObject* Sender = nullptr);
    // Ctrl+B searches the report of a receipt line.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

    bool GrabarDatos(TZRBTable* Tabla) override;
    using TfEntradaDocumento::GrabarDatos;

    // The header's checks: Control the control being left (nullptr: the
    // whole header before a post). True when the header may go on.
    bool ValidarCampo(QObject* Control);
    // A line's checks: Campo the column being left (empty: the whole line
    // before a post). True when the line may go on.
    bool ValidarLinea(const QString& Campo);

    // ---- Published handlers: lines (TfCALIINSP_Lineas.cpp) ----
    Q_INVOKABLE void Table2BeforeInsert(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2NewRecord(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterCancel(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterScroll(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1Enter(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1ColExit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    void TrasCrear() override;
    void RellenarCamposFijos() override;
    void CompletarNuevoRegistro() override;
    bool ValidarDatos(int Columna = -1) override;
    void GrabarTabla1() override;
    bool ValidarColumnaLinea(const fw::dataset::TField* Campo) override;

private:
    void CrearBarra();
    void CrearCabecera();
    void CrearLineas();
    int NumeroInformeActual() const;
    QString DocumentoActual() const;
    // The panel of progress, amount and time for the document shown.
    void MostrarPanelProduccion(const QString& Documento, bool Importe, bool Tiempo);
    // Opens a program by class after checking the user's right to its title.
    QWidget* AbrirPrograma(const QString& Titulo, const QString& Clase, const QString& NombreForm);
    void AbrirEnRegistro(const QString& Titulo, const QString& Clase, const QString& NombreForm,
                         const QVariant& Clave, const QString& Aviso);
    // The two listings preset to this report.
    void ImprimirListado(const QString& Titulo, const QString& Clase, const QString& NombreForm);
    // The current line's characteristic, read from the report's range.
    void MostrarCaracteristica();
    // The report's article non-conformities offered after a post.
    void OfrecerNoConformidadesArticulo();

    // ---- Posting and applying (TfCALIINSP_Aplicacion.cpp) ----
    // What the post of a finished report does, decided before it begins.
    struct TPlanAplicacion {
        bool Activo = false; // a transaction is open for this post
        bool Propia = false; // opened here (not a savepoint of one open)
        bool ErroresPrevios = false; // the failure mark of the open one
        bool IniciadaPrevia = false; // the program had one open
        bool DeshacerAntes = false; // the report was finished before
        QString DatosPrevios; // the previous inspector and day
        bool AplicarDespues = false; // the report is finished after
        bool GenerarNoConformidad = false; // the user said "SI"
        QString EstadoPrevio; // the report's state before a line post
        TRespuestasInspeccion Respuestas; // what applying it asked the user
    };
    // What the user typed in a post whose application failed: the record is
    // put back in edit with it once the transaction is taken back.
    struct TEdicionFallida {
        bool Pendiente = false;
        bool Insercion = false;
        QList<QPair<QString, QVariant>> Valores;
    };
    TEdicionFallida fEdicionFallida;
    // Keeps the typed values of a post about to apply the report.
    void GuardarEdicion(TZRBTable* Tabla);
    // Puts the record back in edit with them; true when there were some.
    bool RestaurarEdicion(TZRBTable* Tabla);
    // The same once the post that failed is over, unless done before.
    void RestaurarEdicionDespues(TZRBTable* Tabla);
    // The answers production's application needs, asked now (before the
    // transaction): false when the post must not go on.
    TRespuestasInspeccion PreguntasAplicacion() const;
    TPlanAplicacion fPlan;
    // The states the lines will have once the line being edited is stored.
    QStringList EstadosLineasTrasGrabar() const;
    // Asks the non-conformity question when the lines end finished with a
    // rejection and the parameters want it.
    bool PreguntarNoConformidad(const QStringList& Estados) const;
    // Opens the transaction of a post (a savepoint of one already open).
    bool IniciarTransaccionInforme();
    // Ends it: committed when Correcto and no step failed, else rolled back
    // with the warning. True when it was committed.
    bool TerminarTransaccionInforme(bool Correcto);
    // The application after a post of the header (edit) or of a line.
    void AplicarTrasGrabarCabecera();
    void AplicarTrasGrabarLinea();
    bool fEliminandoInforme = false;
    bool fPreguntadoEliminar = false;
};
