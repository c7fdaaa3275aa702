#pragma once
// "Configuración de Informes Personalizados": the designer of the users' own
// reports. A report is a FILTRO row of kind "GeneradorInformes": its name,
// the statement built from the designer's seven lists and the definition
// from which the lists are rebuilt (tools/InformesUsuario.h). The user never
// types SQL: tables, columns, restrictions, links, order, groups and sums
// are chosen in the common selection dialog and short prompts; the page
// "Formato" sets the listing's look and the printed width of each column.
//
// Files: TfGENECINF.cpp (window, loading, saving, buttons),
// TfGENECINF_Listas.cpp (adding, removing, moving list items),
// TfGENECINF_Formato.cpp (the page "Formato").
#include "platform/widgets/TForm.h"
#include "tools/InformesUsuario.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QListWidget;
class QMenu;
class QPainter;
class QStyleOptionViewItem;
class QPlainTextEdit;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextBrowser;
class QToolButton;
class QWidget;

class TfGENECINF : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfGENECINF(QWidget* Parent = nullptr);
    ~TfGENECINF() override;

    // Components named as the window names them.
    QListWidget *LBTablas = nullptr, *LBColumnas = nullptr, *LBRestricciones = nullptr, *LBOrdenacion = nullptr,
                *LBVinculos = nullptr, *LBGrupos = nullptr, *LBSumatorios = nullptr;
    QLineEdit* edNombreInforme = nullptr;
    QPlainTextEdit* MemoSentenciaSQL = nullptr;
    // The statement shown in MemoSentenciaSQL, with its CR LF line ends (the
    // memo shows them as plain line breaks).
    QString SentenciaSQL;
    QTextBrowser* WebBrowser1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QRadioButton *FormatoColumnar = nullptr, *FormatoFicha = nullptr;
    QSpinBox *NumeroColumnasFicha = nullptr, *NumeroLineasMemoFicha = nullptr;
    QCheckBox *OrientacionApaisada = nullptr, *SepararPorPaginas = nullptr;
    QWidget* PanelFormatoColumnas = nullptr;
    QTableWidget* SGFormatoColumnas = nullptr;
    // The centimetre ruler under the width grid (PaintBox1Paint draws it).
    QWidget* PaintBox1 = nullptr;
    // The pop-up menu of the seven lists; its items act on the list that
    // has the focus.
    QMenu* PopupMenu1 = nullptr;
    QToolButton *pbUsuarios_RestringirAUsuarios = nullptr, *pbConfigurar_PersonalizarMenu = nullptr;
    QString UsuariosAutorizados;
    QString AplicacionesContenedoras;
    // Screen pixels per millimetre of paper (3 at 96 dots per inch).
    int PixelesPorMilimetro = 3;

    // ---- Report (TfGENECINF.cpp) ----
    void CargarInforme(const QString& Nombre);
    bool GuardarInforme(const QString& Nombre, const QString& Opciones);
    bool InformeModificado();
    QString TextoInstrucciones() const;
    fw::informes::TDefinicionInforme Definicion() const;

    // ---- Statement (TfGENECINF.cpp) ----
    QString ConstruirSentenciaSQL() const;
    void ActualizarSentenciaSQL(const QString& Opciones);
    QString ValidarInforme(const QString& Opciones);

    // ---- Lists (TfGENECINF_Listas.cpp) ----
    void AgregarTablas();
    void AgregarColumnas();
    void AgregarRestriccion();
    void AgregarVinculo();
    void AgregarOrdenacion();
    void AgregarGrupos();
    void AgregarSumatorios();
    QListWidget* Lista(const QString& Nombre) const;
    // The list of the seven that has the focus (nullptr when none has).
    QListWidget* ListaConFoco() const;
    // The colour an item is written in: selected, a column that is a
    // group, a descending order item, any other.
    QColor ColorElemento(const QListWidget* Lista, int Fila, bool Seleccionado) const;
    void LBDrawItem(const QListWidget* Lista, QPainter* Lienzo, const QStyleOptionViewItem& Opcion, int Fila);

    // ---- Page "Formato" (TfGENECINF_Formato.cpp) ----
    QString TextoOpciones() const;
    QString TextoFormatoColumnas() const;
    void AplicarOpciones(const QString& Opciones);
    void AplicarFormatoColumnas(const QStringList& Columnas, const QString& FormatoColumnas, const QString& Opciones);
    void ReconstruirGridColumnas();
    void AjustarAnchuras(int Milimetros);
    int AnchoPagina() const;
    // The ruler: centimetres of the page, the area beyond it in the
    // button-face colour.
    void DibujarRegla(QPainter& Lienzo, int Ancho, int Alto) const;
    void SGFormatoColumnasDrawCell(QPainter* Lienzo, const QStyleOptionViewItem& Opcion, int Fila, int Columna) const;

    // Published handlers.
    Q_INVOKABLE void FormKeyDown(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbNuevoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGuardarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGuardar2_ComoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEliminarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbValidar_InformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbUsuarios_RestringirAUsuariosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConfigurar_PersonalizarMenuClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCopiar_ConfiguracionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCopiar2_AOtrasEmpresasClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAgregarLBClick(QObject* Sender);
    Q_INVOKABLE void pbEliminarLBClick(QObject* Sender);
    Q_INVOKABLE void pbSubirLBClick(QObject* Sender);
    Q_INVOKABLE void pbBajarLBClick(QObject* Sender);
    Q_INVOKABLE void LBColumnasDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void LBOrdenacionDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void FormatoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAjustar_AutoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void SGFormatoColumnasMouseUp(QObject* Sender = nullptr);
    Q_INVOKABLE void SGFormatoColumnasColumnMoved(QObject* Sender = nullptr);
    Q_INVOKABLE void OrientacionApaisadaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PaintBox1Paint(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAjustar_PantallaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void AgregarElementoListaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EliminarElementoListaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void SubirElementoListaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void BajarElementoSeleccionadoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void LBKeyUp(QObject* Sender = nullptr);
    Q_INVOKABLE void LBMouseUp(QObject* Sender = nullptr);

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void CrearComponentes();
    void PrepararListas();
    // The button of the focused list whose name begins with Prefijo.
    QToolButton* BotonListaConFoco(const QString& Prefijo) const;
    QListWidget* fListaConFoco = nullptr;
    QWidget* CrearPaginaConfiguracion();
    QWidget* CrearPaginaFormato();
    void VaciarInforme();
    bool PreguntarGuardar(const QString& Pregunta);
    QString LeerColumna(const QString& Columna, const QString& Nombre) const;
    bool ExisteInforme(const QString& Nombre) const;
    void CambiarTitulo(int Fila, const QString& Item);
    QStringList Campos(bool ConTipo) const;
    QString TipoCampo(const QString& Campo) const;
    void QuitarReferencias(QListWidget* Lista, const std::function<bool(const QString&)>& Quitar);
    static void AgregarItem(QListWidget* Lista, const QString& Item, bool Seleccionar = false);
    static QStringList Items(const QListWidget* Lista);
};
