#pragma once
// "Introducción de Lista de Empaque": the packing list (LPACKING) of one
// delivery note at a time, in the standard master's grid. The note is
// chosen in EditRango; its header data and packing totals are shown above
// the grid. Leaving a column completes the line from the note line, the
// article, the package types and the earlier rows of the same package or
// container. Buttons generate the list automatically, recompute weights and
// label counts, number and list the container, package and article labels
// (ODETTE or plain), and open the packing-list printout, the despatch-advice
// export, the EDI despatch document, the carrier's pick-up notice and the FTP
// mailbox on this note.
//
// New lines take their Linea through the safe numbering (another user's line
// meanwhile moves the new one on); the Insert key renumbers the later lines
// in one transaction; the range delete checks its answers as whole numbers
// and deletes in one transaction.
//
// Presets (ValoresInicialesPrograma("TfFACTEMPA")): the note number.
//
// What the form hands the programs it opens (ValoresInicialesPrograma, by
// position): TfODETEDES: customer, note from, note to, note date from, note
// date to, arrival date; TfODETLALB and TfODETLAVI: note from, note to,
// "NO" (not direct printing); TfFACTLETQ: note from, note to, the kind
// ("Contenedor", "Envase" or "Articulo"); TfODETLETI: code from, code to,
// "Fecha Etiqueta".
#include "common/masters/TfMaestroEstandar.h"
#include "platform/dataset/DataSet.h"

#include <QHash>
#include <QString>

class QLineEdit;
class QSpinBox;
class QToolButton;

class TfFACTEMPA : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfFACTEMPA(QWidget* Parent = nullptr);
    ~TfFACTEMPA() override;

    static QString Titulo() { return QStringLiteral("Introducción de Lista de Empaque"); }

    // ---- Components ----
    QSpinBox* EditRango = nullptr; // the delivery note
    QLineEdit* EditFecha = nullptr;
    QLineEdit* EditSuPedido = nullptr;
    QLineEdit* EditCodigoCliente = nullptr;
    QLineEdit* EditNombre = nullptr;
    QLineEdit* EditPesoNeto = nullptr;
    QLineEdit* EditPesoBruto = nullptr;
    QLineEdit* EditVolumen = nullptr;
    QLineEdit* EditNumeroBultos = nullptr;
    QLineEdit* EditTipoEmbalaje = nullptr;
    QToolButton* pbAplicar = nullptr;
    QToolButton* pbTotales = nullptr; // toggle
    QToolButton* pbImprimir = nullptr;
    QToolButton* pbImprimir3_EtiquetasContenedor = nullptr;
    QToolButton* pbImprimir4_EtiquetasEnvase = nullptr;
    QToolButton* pbImprimir5_EtiquetasArticulo = nullptr;
    QToolButton* pbExportar_EDI = nullptr;
    QToolButton* pbImprimir2_AlbaranEDI = nullptr;
    QToolButton* pbImprimir6_AvisoTransportista = nullptr;
    QToolButton* pb_FTP = nullptr;

    // ---- State ----
    int ContadorLineas = 0; // the Linea a new row takes
    bool EsInsercionLinea = false;
    fw::dataset::TBookmark MarcaInsercion;
    // The note shown (0: none).
    int NumeroAlbaranActual() const { return fAlbaran; }

    // ---- Own operations ----
    // The note of EditRango exists: it becomes the header ("¡ No existe el
    // albarán." and an abort when it does not).
    void ValidarAlbaran();
    void AplicarRango();
    // Completes the line from the column just left; true when it may stand.
    bool ValidarLineaEmpaque(int Columna);
    void RecalcularTotales();
    // Numbers the labels of a kind ("Contenedor", "Envase", "Articulo")
    // asking the note lines; false when the answers were wrong or cancelled
    // or the numbers could not be taken.
    bool NumerarEtiquetas(const QString& TipoEtiqueta);
    void ListarEtiquetasOdette();
    void ListarEtiquetasEnvio(const QString& TipoEtiqueta);
    // The first and the highest label number of the last numbering.
    int PrimeraEtiqueta = 0;
    int UltimaEtiqueta = 0;

    // ---- Published handlers ----
    Q_INVOKABLE void EditRangoChange(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Buscar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    Q_INVOKABLE void pbAplicarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbTotalesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir3_EtiquetasContenedorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir4_EtiquetasEnvaseClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir5_EtiquetasArticuloClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExportar_EDIClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir2_AlbaranEDIClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir6_AvisoTransportistaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pb_FTPClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRefrescarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DocumentacionElectronica1Click(QObject* Sender = nullptr);

    // The Insert key inserts a line before the current one (in an empty
    // list it starts the first line).
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // Inserts a new line before the current one: the later lines move up.
    void InsertarLinea();

protected:
    void TrasCrear() override;
    void RellenarCamposFijos() override;
    void CompletarNuevoRegistro() override;
    bool ValidarDatos(int Columna = -1) override;

private:
    void CrearCabecera();
    void CrearBotones();
    void CrearColumnas();
    void MostrarCabecera();
    void LeerLineasAlbaran();
    void CalcularCampos();
    void EtiquetasDeTipo(const QString& TipoEtiqueta);
    // Opens a program by class; false when it did not open.
    bool Abrir(const QString& Clase, const QString& NombreForm, const QString& Opciones);
    static bool Autorizado(const QString& Titulo);
    // The answers of the note-line range; false when one is not a whole
    // number (told) or the user cancelled.
    bool PedirRangoLineas(int& Desde, int& Hasta);

    int fAlbaran = 0;
    int fCliente = 0;
    QHash<int, QString> fContenidoLineas; // note line -> "article - description"
    QHash<QString, QString> fDescripcionEnvases; // package type (case folded) -> description
};
