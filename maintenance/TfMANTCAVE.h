#pragma once
// The query of breakdown notices, "fMANTCAVE" ("Consulta de Avisos de
// Avería"): the notices of AVERIA within ranges of date, equipment and
// number, in the situations ticked ("Pendientes", "Terminados") and,
// optionally, of equipment within analysis-group ranges, in a read-only
// grid sorted by equipment, date or number. From the grid the user opens a
// notice in the notice form (after the right check under its menu title),
// filters the rows further and gets back the grid's original layout.
//
// It only reads. Nothing is read until the user applies the selection (F9,
// "Aplicar el rango seleccionado", or a change of order or situation). The
// ranges the user types are checked and then bound as values of the
// statement, never written into it; the names of the equipment and the
// operators come in the same statement. The rows are copied into an
// in-memory dataset that the grid shows, and the query is closed again.
//
// A query screen (TfFormularioConsulta): the creation, F9, the common keys,
// the equipment range's search and its from-edit's leaving come from there.
#include "common/masters/TfFormularioConsulta.h"

#include <QString>
#include <QVariant>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBQuery;
namespace fw::dataset {
class TDataSet;
class TMemDataSet;
} // namespace fw::dataset
namespace fw::ui {
class TDBEdit;
}

class TfMANTCAVE : public TfFormularioConsulta {
    Q_OBJECT
public:
    explicit TfMANTCAVE(QWidget* Parent = nullptr);
    ~TfMANTCAVE() override;

    static QString TituloConsultaAverias() { return QStringLiteral("Consulta de Avisos de Avería"); }
    // More rows than this are shown only when the user insists.
    static constexpr int kMaximoFilasSinPregunta = 1000;

    // ---- Components ----
    QLineEdit* EditDesdeFecha = nullptr; // short dates
    QLineEdit* EditHastaFecha = nullptr;
    QLineEdit* EditDesdeEquipo = nullptr;
    QLineEdit* EditHastaEquipo = nullptr;
    QLineEdit* EditDesdeNumeroAveria = nullptr; // integers
    QLineEdit* EditHastaNumeroAveria = nullptr;
    QRadioButton* PorFechaAveria = nullptr;
    QRadioButton* PorEquipo = nullptr; // the default order
    QRadioButton* PorNumeroAveria = nullptr;
    QCheckBox* Pendientes = nullptr; // ticked at first
    QCheckBox* Terminados = nullptr;
    QPushButton* pbAplicar = nullptr;
    QPushButton* pbRangoGruposAnalisis = nullptr;
    QPushButton* pbAccederA_AvisoAveria = nullptr;
    QPushButton* pbImprimir = nullptr;
    QPushButton* pbSalir = nullptr;
    TZRBQuery* Averia = nullptr; // closed after every selection
    fw::dataset::TMemDataSet* ClientDataSet1 = nullptr; // the rows the grid shows
    TZRBDataSource* DataSource1 = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr; // read-only
    fw::ui::TDBEdit* EditNombreOperarioAsignado = nullptr;
    fw::ui::TDBEdit* EditDescripcionEquipo = nullptr;
    fw::ui::TDBEdit* EditNombreOperarioAviso = nullptr;
    QMenu* Consulta1 = nullptr; // "&Consulta"
    QAction* FiltrarRegistros1 = nullptr;
    QAction* FiltrarRegistrosporValorIgualA = nullptr;
    QAction* FiltrarRegistrosporValorDesde = nullptr;
    QAction* FiltrarRegistrosporValorHasta = nullptr;
    QAction* CancelarFiltros1 = nullptr;
    QAction* RestaurarConfiguracinOriginalRejilla1 = nullptr;

    // ---- State ----
    // The analysis-group ranges of the equipment ("Categoria|Desde|Hasta"
    // lines; empty: no restriction).
    QString GruposAnalisisSeleccionados;
    // The statement of the last selection run and its values (tests and
    // diagnostics read them).
    QString SentenciaUltimaConsulta() const { return fSentencia; }
    QVariantList ValoresUltimaConsulta() const { return fValores; }

    // What a cell of the grid shows over its standard painting: the first
    // line of a symptom or cause memo (followed by "..." when it has more),
    // nothing for a repair date that is no date or an operator 0; Gris
    // tells the memo texts, painted grey. False: the standard text stays.
    static bool TextoCeldaAveria(const QString& NombreCampo, const QString& Texto, QString& Resultado, bool& Gris);

    // ---- Published handlers ----
    Q_INVOKABLE void pbAplicarClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void PorFechaAveriaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PorEquipoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PorNumeroAveriaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PendientesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void TerminadosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DrawColumnCell(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_AvisoAveriaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRangoGruposAnalisisClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditDesdeEquipoExit(QObject* Sender = nullptr);
    Q_INVOKABLE void FiltrarRegistros1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void FiltrarRegistrosporValorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void CancelarFiltros1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void RestaurarConfiguracinOriginalRejilla1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    // The situation filter of the query's rows: "Pendiente" rows while
    // "Pendientes" is ticked, "Terminado" rows while "Terminados" is; any
    // other state never passes.
    void AveriaFilterRecord(fw::dataset::TDataSet& DataSet, bool& Accept);

    // Ctrl+I, Ctrl+D and Ctrl+H in the grid filter by the value of its
    // cell; every other key goes to the query screen's (F9 applies).
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // The query and the rows go, the grid's layout is kept.
    void FormClose() override;

protected:
    // The starting selection: this year, every equipment and number.
    void IniciarSeleccion() override;

private:
    void CrearComponentes();
    void CrearMenu();
    bool ValidarSeleccion();
    void ConsultarAverias();
    // The statement of the selection, with its values in Valores.
    QString SentenciaConsulta(QVariantList& Valores);
    void AbrirAvisoAveria();

    QString fSentencia;
    QVariantList fValores;
};
