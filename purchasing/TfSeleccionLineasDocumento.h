#pragma once
// The selection of the open lines of purchasing documents that another
// document takes in (offer lines into a purchase order, request lines into
// an offer): the open documents of one supplier or of one internal
// reference, their open lines loaded into the window's own table LTemporal
// with the quantity still to take, shown under the document they belong
// to. The user marks whole documents or single lines and adjusts
// quantities and states; a marked line is in the covered state when its
// quantity covers what is still open, in the open state otherwise. On
// "&Conforme" LTemporal is left filtered to the marked lines in key order
// (document, line); on "&Cancelar" it is empty. The caller creates the
// window, sets the supplier it proposes, runs Importacion, reads LTemporal
// and frees the window.
//
// Each window gives the words of its document (TDocumentoSeleccion).
#include "platform/widgets/TForm.h"

#include <QList>
#include <QStringList>
#include <functional>

class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;
class TZRBTable;

// What tells the documents apart.
struct TDocumentoSeleccion {
    QString NombreForm; // "fOPROIOFE"
    QString Titulo; // the caption
    QString Tabla; // the documents ("OFERTAP")
    QString TablaLineas; // their lines ("LOFERTAP")
    QString CampoNumero; // the document's number ("NumeroOferta")
    QString TituloNumero; // its column title ("Núm.Oferta")
    QString EstadoAbierto; // the state of an open document and line
    QString EstadoCubierto; // the state of a line whose quantity is covered
    QString TituloProgreso; // "Selección de Ofertas"
    QString TextoProgreso; // "Leyendo Oferta "
    QString NombreTemporal; // "las ofertas", in the words of a failure
    // The supplier the caller proposes (0: none).
    std::function<int()> ProveedorInicial;
    // A line's quantity still open, and the quantity already taken.
    std::function<double(int, int)> Pendiente;
    std::function<double(int, int)> Recibida;
};

class TfSeleccionLineasDocumento : public fw::ui::TForm {
    Q_OBJECT
public:
    ~TfSeleccionLineasDocumento() override;

    QLineEdit* EditCodigoProveedor = nullptr;
    QLineEdit* EditNombreProveedor = nullptr;
    QLineEdit* EditNuestraReferencia = nullptr;
    QLineEdit* EditDescripcionNuestraReferencia = nullptr;
    QPushButton* pbConforme = nullptr;
    QPushButton* pbCancelar = nullptr;
    QTableWidget* DBGrid1 = nullptr; // the documents
    QTableWidget* DBGrid2 = nullptr; // the lines of the current document
    QStatusBar* StatusBar1 = nullptr;
    TZRBTable* LTemporal = nullptr;
    // The documents marked whole, by number.
    QStringList ListaSeleccionada;

    // The whole dialog; true when accepted.
    bool Importacion();

    Q_INVOKABLE void FormShow(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoProveedorExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditNuestraReferenciaExit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid2DblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    // Leaving a column of the lines grid: false when the value is refused.
    bool DBGrid2ColExit(int Columna);
    void FormCloseQuery(bool& CanClose) override;

    // The document shown in DBGrid1 (0 when none).
    int DocumentoActual() const;
    // Loads the documents of the supplier or the reference typed.
    void CargarDocumentos();
    // Goes to a document of the list, or to a line of the current one.
    bool IrADocumento(int Numero);
    bool IrALinea(int Linea);

protected:
    TfSeleccionLineasDocumento(const TDocumentoSeleccion& Documento, QWidget* Parent);

private:
    void CrearTemporalLineas();
    void MostrarLineas();
    bool PosicionarTemporal(int Numero, int Linea);
    void AsignarEstadoMarcada();
    void MarcarLinea(bool Marcar);
    bool ValidarLineaTemporal(int Columna);
    void Terminar(bool Aceptado);
    void OnCeldaCambiada(int Fila, int Columna);

    TDocumentoSeleccion fDoc;
    QList<int> fDocumentos;
    bool fCargando = false;
    bool fRellenando = false;
    bool fFinalizado = false;
    bool fAceptado = false;
    bool fEnBucle = false;
};
