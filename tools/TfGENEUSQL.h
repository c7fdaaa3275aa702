#pragma once
// The console of a stored SQL statement of the "A&dicional" menu (FILTRO
// rows of kind "SQL"): asks for the statement's variables, runs it on the
// company database and shows a query's rows in the grid (filtered, edited
// and written back by key, printed, exported) or tells that a process has
// finished. A query always runs where it cannot write; a process runs only
// for a user with full right on the entry.
#include "platform/widgets/TForm.h"

#include <QList>
#include <QString>

class QLabel;
class QMenu;
class QLineEdit;
class QStatusBar;
class QToolButton;
class QWidget;
class TZRBDBGrid;
class TZRBDataSource;
namespace fw::dataset {
class TMemDataSet;
}

class TfGENEUSQL : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfGENEUSQL(QWidget* Parent = nullptr);
    ~TfGENEUSQL() override;

    QString SentenciaSQL;
    QString Instrucciones;
    QString Nombre;
    bool EsPrimeraConsulta = true;
    bool EsConsultaInteractiva = false;
    QList<QLabel*> lbParametros;
    QList<QLineEdit*> edParametros;
    QWidget* PanelParametros = nullptr;
    QLabel* LBPanelParametros = nullptr;
    QToolButton *pbEditar = nullptr, *pbGuardar_Cambios = nullptr, *pbFont = nullptr, *pbImportar = nullptr,
                *pbExportar = nullptr, *pbExcel_Exportar = nullptr, *pbImprimir = nullptr,
                *pbImprimir2_Apaisado = nullptr;
    // The grid's pop-up menu: filters by the current cell's value.
    QMenu* PopUpGrid = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;
    TZRBDataSource* DataSource1 = nullptr;
    fw::dataset::TMemDataSet* ClientDataSet1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    Q_INVOKABLE void EjecutarConsultaSQL(const QString& Descripcion);
    QString EjecutarConsulta(const QString& Sentencia, const QString& Instrucciones);
    void EjecutarConsultaInteractiva(const QString& Sentencia, const QString& Instrucciones);

    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEjecutarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAplicarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEditarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGuardar_CambiosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbFontClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void FiltrarRegistrosporValorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void CancelarFiltros1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExcel_ExportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir2_ApaisadoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);

    // The right of the current user on the entry: "Total", "Solo Lectura"
    // or "Ninguno".
    QString DerechoEntrada() const;

private:
    void HabilitarSalidas(bool Habilitar);
    QList<QList<QVariant>> fOriginales;
};
