#pragma once
// "Consultas SQL": the console where a user writes an SQL statement against
// the company or the general database, runs it, browses (and, in data
// modification mode, edits) the rows, and prints, exports or charts them.
// Statements are kept by name in FILTRO as rows of kind "SQL" with their
// instruction lines (grid font, users allowed, applications whose menus
// offer them).
//
// Reading mode runs only queries, where they cannot write; the data
// modification mode runs any one statement, for a user with full right on
// the console, and never one that touches the access history.
//
// Files: TfGENECSQL.cpp (window, statements, running),
// TfGENECSQL_Salidas.cpp (chart, exports, printing, configuration),
// TfGENECSQL_Insercion.cpp (the panel that writes commands, tables and fields).
#include "platform/widgets/TForm.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class QComboBox;
class QListWidget;
class QMenu;
class QFrame;
class QPlainTextEdit;
class QToolButton;
class TZRBDBGrid;
class TZRBDataSource;
namespace fw::dataset {
class TMemDataSet;
}
namespace fw::db {
class TDbConnection;
}

class TfGENECSQL : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfGENECSQL(QWidget* Parent = nullptr);
    ~TfGENECSQL() override;

    QComboBox* EditDescripcionFiltro = nullptr;
    QPlainTextEdit* SentenciaSQL = nullptr;
    QToolButton *pbEditar = nullptr, *pbIAG = nullptr, *pbExportar = nullptr, *pbExcel = nullptr, *pbImprimir = nullptr,
                *pbImprimir2_Apaisado = nullptr, *pbGrafico = nullptr, *pbImportar = nullptr,
                *pbUsuarios_RestringirAcceso = nullptr, *pbConfigurar_PersonalizarMenu = nullptr, *pbFont = nullptr,
                *pbGrid = nullptr;
    // The statement's panel (label, assistant's button, memo), hidden
    // while the grid is zoomed.
    QWidget* PanelSentenciaSQL = nullptr;
    // The grid's pop-up menu: filters, ordering, search.
    QMenu* PopUpGrid = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;
    TZRBDataSource* DataSource1 = nullptr;
    fw::dataset::TMemDataSet* QryConsultasSQL = nullptr;
    // The insertion panel: commands, operators, tables and their fields.
    QFrame* PanelInserciones = nullptr;
    QListWidget *LBComandosSQL = nullptr, *LBOperacion = nullptr, *LBTablas = nullptr, *LBCampos = nullptr;
    QStringList ListaInstrucciones;
    QString NombreBaseDatos;
    // The values bound at the last run, in order (for who checks them).
    QVariantList ParametrosEjecutados;

    bool EjecutarConsulta();
    void CargarSentencia();
    void FusionarInstrucciones(const QStringList& Lineas);

    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEjecutarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEditarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditDescripcionFiltroClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGuardar_FiltroClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGuardar2_FiltroComoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEliminar_FiltroClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDatabase_CambiarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRefrescarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void CancelarOrdenadoPor1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExcelClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir2_ApaisadoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGraficoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbIAGClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbUsuarios_RestringirAccesoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConfigurar_PersonalizarMenuClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCopiar_ConfiguracionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbFontClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGridClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCopiar2_AOtrasEmpresasClick(QObject* Sender = nullptr);
    Q_INVOKABLE void FiltrarRegistrosporValorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void FiltrarRegistrosporValoresDesdeHasta1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void CancelarFiltros1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarRegistroconValorIguala1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr);
    // Ctrl+Shift+C and Ctrl+Shift+V copy the current row to the record
    // buffer and paste it back; F9 runs; other keys go to the common
    // handler.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // ---- Insertion panel (TfGENECSQL_Insercion.cpp) ----
    Q_INVOKABLE void InsertarComandoSQL1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void InsertarTabla1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void InsertarCampo1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void LBComandosSQLDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void LBOperacionDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void LBTablasDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void LBCamposDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void LBTablasClick(QObject* Sender = nullptr);
    Q_INVOKABLE void CargaLBCampos(QObject* Sender = nullptr);
    Q_INVOKABLE void PosicionaPanelInserciones(QObject* Sender = nullptr);
    void ConectarBaseDatos();
    // A click on the title of a result column: the statement is ordered by it.
    void DBGrid1TitleClick(const QString& Campo);

    // The connection of NombreBaseDatos: the company's, the general one or
    // another company's of the user.
    fw::db::TDbConnection* ConexionConsulta();

private:
    void CrearComponentes();
    void CrearPanelInserciones();
    void AgregarAUltimaLinea(const QString& Texto, bool QuitarComa);
    void CargarDescripciones(const QString& Seleccionar);
    void HabilitarSalidas(bool Habilitar);
    // No rows on screen and nothing to print or export: a run that did not
    // give rows leaves none of an earlier one.
    void LimpiarResultado();
    bool GrabarFila(const QString& Descripcion, bool Nueva, QString& Motivo);
    void PreguntarGuardarConfiguracion();
};
