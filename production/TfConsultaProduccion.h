#pragma once
// What the production query screens whose result is a temporary table
// share: the table "Temporal" (made when the window is made, dropped with
// it) shown in the read-only grid DBGrid1 through DataSource1, its rows
// written a few statements for all, the "&Salir" button and the status bar.
#include "common/masters/TfFormularioConsulta.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QBoxLayout;
class QPushButton;
class QStatusBar;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;

class TfConsultaProduccion : public TfFormularioConsulta {
    Q_OBJECT
public:
    ~TfConsultaProduccion() override;

    TZRBTable* Temporal = nullptr;
    TZRBDataSource* DataSource1 = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;
    QPushButton* pbSalir = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);

protected:
    TfConsultaProduccion(const QString& NombreForm, const QString& Titulo, QWidget* Parent);

    // Temporal made from its definition text.
    bool CrearTablaTemporal(const QString& Definicion);
    // Temporal emptied and given the rows (each the values of Columnas),
    // then read again from its first row; a refused row is told.
    void EscribirFilas(const QStringList& Columnas, const QList<QVariantList>& Filas);
    // "&Salir" at the right and the status bar, at the end of Disposicion.
    void CrearPie(QBoxLayout* Disposicion);
    // The window frees itself on close.
    void FormClose() override;
};
