#pragma once
// "Maestro de Especificaciones Cliente-Artículo": the customer-article
// agreements (CLIEARTI), what a customer calls an article and the price
// and discounts agreed for it. The standard two-key master in its grid
// variant; the sales windows open it on the agreement of a line. The
// ellipsis of the extended description opens the text editor on it.
//
// TfFACTECLA_Especificaciones.cpp: the checks of a agreement (customer,
// article by any of its codes, the sales account's digits), its price
// ranges (CLIEARTR) removed with it in the delete's transaction, and the
// five bulk operations on the agreements shown (price and discounts),
// each in one transaction, the records that cannot be written counted and
// told.
#include "common/masters/TfMaestroEstandar.h"

#include <functional>

class QAction;
class QMenu;

class TfFACTECLA : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfFACTECLA(QWidget* Parent = nullptr);

    static QString Titulo() { return QStringLiteral("Maestro de Especificaciones Cliente-Artículo"); }

    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr);

    // The price ranges of the agreement shown (CLIEARTR), below.
    TZRBTable* EspecificacionRango = nullptr;
    TZRBDataSource* DataSource2 = nullptr;
    TZRBDBGrid* DBGridRangos = nullptr;

    // The pop-up menu of the grid and its bulk operations.
    QMenu* PopupMenu1 = nullptr;
    QAction* InicializarPrecioVenta1 = nullptr;
    QAction* AsignarValorPrecioVenta1 = nullptr;
    QAction* IncrementoPorcentualPrecioVenta1 = nullptr;
    QAction* InicializarDescuentos1 = nullptr;
    QAction* AsignarValorDescuentos1 = nullptr;
    Q_INVOKABLE void InicializarPrecioVenta1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void AsignarValorPrecioVenta1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void IncrementoPorcentualPrecioVenta1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void InicializarDescuentos1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void AsignarValorDescuentos1Click(QObject* Sender = nullptr);
    // The records the last bulk operation could not write.
    int RegistrosOmitidos() const { return fOmitidos; }

protected:
    bool ValidarDatos(int Columna = -1) override;
    void TrasCrear() override;

private:
    void CrearMenuEspecificaciones();
    void CrearRangos();
    // Posts a pending range; a failure cancels it, told.
    void GrabarRangoPendiente();
    // One bulk operation: Asignaciones the SET list, Valores its values
    // for a record (its price given); walks the agreements the table
    // shows, in one transaction.
    void OperacionMasiva(const QString& Titulo, const QString& Asignaciones,
                         const std::function<QVariantList(double Precio)>& Valores);
    bool ComprobarCampo(const QString& Campo);
    int fOmitidos = 0;
};
