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
//
// Each row shows the stock, the reserved-for-production and the pending-to-
// receive figures of the code it examines (its new component, else its
// component), read for the whole working table at once after every load
// and for a code typed afterwards (TfPEDICOMP_Existencias.cpp, with the
// checks of the codes of a column left and the double-click search).
#include "common/dialogs/TDialogoComun.h"
#include "common/masters/EntradaDocumentos.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TZRBDBGrid;
class TZRBDataSource;
namespace fw::dataset {
class TField;
class TMemDataSet;
} // namespace fw::dataset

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
    // On "Artículo", "Componente" or "Nuevo Componente": the row into
    // editing and the article search's choice written into the cell.
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr);
    // The check of the column left (its field): false, told, keeps the
    // focus there. An "Artículo" given by another of its codes takes its own.
    bool ValidarColumna(const fw::dataset::TField* Campo);

    // The figures of a code; the reads of them since the window opened.
    struct TExistencias {
        double Stock = 0;
        double Reservado = 0;
        double PteRecibir = 0;
    };
    int LecturasExistencias() const { return fLecturasExistencias; }

private:
    void CrearCamposExistencias();
    void SeguirSalidaColumna();
    void ElegirColumna(int Columna);
    // Every code of the working table read at once (after each load).
    void LeerExistenciasTabla();
    void LeerExistencias(const QStringList& Codigos);
    TExistencias ExistenciasCodigo(const QString& Codigo);
    void CreacionTablaTemporal();
    void MostrarRuta();
    void NuevaFila();
    void MostrarDescripciones();
    QString RutaElegida() const;

    int fNumeroRegistro = 0;
    int fLineaRegistro = 0;
    QString fCodigoArticulo;
    bool fCargando = false;
    QHash<QString, TExistencias> fExistencias; // by ClaveArticulo
    int fLecturasExistencias = 0;
    // A refused column is chosen again once the grid has moved.
    fw::entrada::TSalidaColumna fSalidaColumna{this, [this](int Columna) { ElegirColumna(Columna); }, {}};
};
