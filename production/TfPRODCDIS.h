#pragma once
// "Consulta de Disponibilidad de Componentes" (form "fPRODCDIS"): to make a
// quantity of an article by one of its routes, which articles are needed
// and how much of each, with each one's stock, what is pending to send, to
// receive, to manufacture and reserved, the available quantity and the
// shortfall; a shortfall row becomes a purchase order in one step.
//
// The structure is built by the warehouse's structure routine; the figures
// are read once for all the distinct articles of the structure (the
// warehouse's range forms), not once per node, and the rows written in a
// few multi-row statements. An article used at several places gets one row
// per place, each compared with the whole of its availability.
#include "production/TfConsultaProduccion.h"

#include <QList>
#include <QString>
#include <QVariantList>

class QAction;
class TMDAlmacen;
namespace fw::db {
class TDbConnection;
}
class QEvent;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

class TfPRODCDIS : public TfConsultaProduccion {
    Q_OBJECT
public:
    explicit TfPRODCDIS(QWidget* Parent = nullptr);
    ~TfPRODCDIS() override;

    static QString Titulo() { return QStringLiteral("Consulta de Disponibilidad de Componentes"); }

    // ---- Components ----
    QLineEdit* EditCodigoArticulo = nullptr;
    QLineEdit* EditDescripcionArticulo = nullptr;
    QComboBox* EditCodigoRuta = nullptr;
    QLineEdit* EditCantidad = nullptr;
    QCheckBox* ExplosionarEstructura = nullptr;
    QPushButton* pbAplicar = nullptr;
    QToolButton* pbGenerar2_PedidoDeComprasAProveedor = nullptr;
    QToolButton* pbImprimir = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // ---- Published handlers ----
    Q_INVOKABLE void pbAplicarClick(QObject* Sender) override;
    Q_INVOKABLE void ValidacionWinControl(QObject* Sender);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender);
    // The article typed is taken as leaving its edit takes it.
    Q_INVOKABLE void EditCodigoArticuloClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGenerar2_PedidoDeComprasAProveedorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void VerDetalleCantidadPendienteFabricar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void VerDetalleCantidadPendienteRecibir1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void VerDetalleCantidadReservadaFabricacion1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void VerDetalleCantidadPendienteEnviar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void RestaurarConfiguracinOriginalRejilla1Click(QObject* Sender = nullptr);

    // The rows of the result, in the columns of Temporal: the structure of
    // the article by the route (every node with Extendido), the quantity
    // for Cantidad units (one when it is no number), each distinct
    // article's figures read once for all.
    static QList<QVariantList> FilasDisponibilidad(TMDAlmacen& Almacen, fw::db::TDbConnection& Empresa,
                                                   const QString& Articulo, const QString& Ruta, bool Extendido,
                                                   const QString& Cantidad);
    // Statements the last computation ran.
    qint64 SentenciasUltimoCalculo() const { return fSentencias; }

protected:
    void AbrirTablasConsulta() override;
    void IniciarSeleccion() override;
    void FormClose() override;
    // Leaving an entry validates it; a double click on the article or the
    // route searches.
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void CrearComponentes();
    bool ValidarDatos(QObject* Sender);
    void CalcularDisponibilidad();
    QString ArticuloActual() const;

    // The article whose routes the route list holds.
    QString fArticuloValidado;
    bool fArticuloValidadoAlguna = false;
    qint64 fSentencias = 0;
};

void RegistrarDisponibilidadComponentes();
