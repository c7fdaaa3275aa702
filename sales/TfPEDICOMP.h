#pragma once
// "Introducción de Estructuras Variables": the changes an order line makes
// to the bill of materials of its article, for that order only (COMPOPED):
// any component of any level replaced by another component and route, or
// given another quantity, type, operation or manual-discount mark; quantity
// 0 removes it. Opened modally from the order lines' pop-up.
//
// The working table (Temporal, key Linea) holds the rows on screen: the
// stored rows of the line, or, when it has none (grid text green, "&Eliminar"
// off), the bill of materials of the route chosen (the article's route with
// the empty code, else its first one) from CreaOutlineArticulo, each parent
// and component once, in code order. "&Restablecer" and another route load
// the bill of materials again into the working table only: the stored rows
// are replaced on "&Grabar" alone, in one transaction, every working row
// written whatever the view boxes hide; "&Cancelar" keeps what is stored;
// "&Eliminar" removes the stored rows.
#include "common/dialogs/TDialogoComun.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TZRBDBGrid;
class TZRBDataSource;
namespace fw::dataset {
class TMemDataSet;
}

class TfPEDICOMP : public TDialogoModal<TfPEDICOMP> {
    Q_OBJECT
public:
    TfPEDICOMP(int NumeroRegistro, int LineaRegistro, const QString& CodigoArticulo, const QString& Version,
               QWidget* Parent = nullptr);
    ~TfPEDICOMP() override;
    static QString Titulo() { return QStringLiteral("Introducción de Estructuras Variables"); }

    QCheckBox* VerComponentesVariables = nullptr;
    QCheckBox* VerComponentesFijos = nullptr;
    QComboBox* EditCodigoRuta = nullptr;
    QLineEdit* EditVersion = nullptr;
    QLineEdit* EditDescripcionRuta = nullptr;
    fw::dataset::TMemDataSet* Temporal = nullptr;
    TZRBDataSource* DataSource1 = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;
    QLineEdit* EditDescripcionArticulo = nullptr;
    QLineEdit* EditDescripcionComponente = nullptr;
    QLineEdit* EditDescripcionNuevoComponente = nullptr;
    QPushButton* pbGrabar = nullptr;
    QPushButton* pbCancelar = nullptr;
    QPushButton* pbRestablecer = nullptr;
    QPushButton* pbEliminar = nullptr;
    // The line has no stored rows: the grid shows the bill of materials.
    bool SinComponentesPedido = false;

    // The working table's definition (title, fields, key).
    static QString DefinicionTablaTemporal();
    void CargarDesdeEstructura();
    void CargarDesdeComponentesPedido();
    Q_INVOKABLE void pbGrabarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRestablecerClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEliminarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoRutaChange(QObject* Sender = nullptr);
    Q_INVOKABLE void VerComponentesClick(QObject* Sender = nullptr);

private:
    void CreacionTablaTemporal();
    void MostrarRuta();
    void NuevaFila();
    void MostrarDescripciones();
    QString RutaElegida() const;

    int fNumeroRegistro = 0;
    int fLineaRegistro = 0;
    QString fCodigoArticulo;
    bool fCargando = false;
};
