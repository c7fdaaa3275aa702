/*
 * Builds and drives a window in which SQL is typed, kept by name, run and shown in a grid. The
 * constructor creates the widgets, picks the starting database and loads the first saved
 * statement. From then on the memo and ListaInstrucciones form a pair: CargarSentencia fills both
 * from FILTRO, GrabarFila writes both back, and a run takes its text from one and its settings
 * from the other. The run button checks who may run and then hands over to EjecutarConsulta, which
 * the refresh and ordering handlers call directly. NombreBaseDatos decides the connection for each
 * run, while saved statements stay on the company's connection.
 */
#include "tools/TfGENECSQL.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/FalloSentencia.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBDatabase.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TCajaFluida.h"
#include "tools/ConsultasUsuario.h"
#include "tools/InformesUsuario.h"
#include "tools/SalidasConsultas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace geneCsql {

// Serves both as the window's caption and as the program name under which EjecutarConsulta looks
// up the user's access type, so a change of wording here also changes which right is consulted.
const QString kTituloCsql = QStringLiteral("Consultas SQL");
// Value of FILTRO.NombreTabla for the rows of this window. The list, the load, the save and the
// delete all filter by it, so rows of other kinds in that table are left alone.
const QString kTipoCsql = QStringLiteral("SQL");

QString UsuarioCsql()
{
    return TModuloDatos::CodigoUsuarioActual();
}

} // namespace geneCsql

using namespace geneCsql;
using namespace fw::consultasUsuario;

// The order matters: CrearComponentes comes first because the later steps use its widgets, and
// NombreBaseDatos is set before ConectarBaseDatos, as pbDatabase_CambiarClick also does. Filling
// the list makes its first entry current, so CargarSentencia then has a name to read. With no
// entries the memo gets the start of a SELECT instead.
TfGENECSQL::TfGENECSQL(QWidget* Parent) : fw::ui::TForm(Parent)
{
    setObjectName(QStringLiteral("fGENECSQL"));
    SetCaption(kTituloCsql);
    resize(800, 560);
    CrearComponentes();
    // Without ModuloDatos the user counts as not being a configurator, and both configuration
    // buttons stay disabled.
    const bool configurador =
        ModuloDatos && ModuloDatos->EsUsuarioConfigurador(UsuarioCsql(), QStringLiteral("Silencio"));
    pbUsuarios_RestringirAcceso->setEnabled(configurador);
    pbConfigurar_PersonalizarMenu->setEnabled(configurador);
    // The assistant's button only where there is an assistant.
    pbIAG->setVisible(PuertaPantallas().HayAsistenteIA());
    TContextoDatos* sc = ContextoDatos();
    NombreBaseDatos = sc && sc->Database() ? sc->Database()->DatabaseName() : QString();
    CrearPanelInserciones();
    ConectarBaseDatos();
    CargarDescripciones(QString());
    if (EditDescripcionFiltro->count() == 0)
        SentenciaSQL->setPlainText(QStringLiteral("SELECT * FROM "));
    else
        CargarSentencia();
    // The user starts by writing or changing the statement.
    SentenciaSQL->moveCursor(QTextCursor::End);
    SetActiveControl(SentenciaSQL);
}

TfGENECSQL::~TfGENECSQL() = default;

void TfGENECSQL::CrearComponentes()
{
    QryConsultasSQL = new fw::dataset::TMemDataSet(this);
    QryConsultasSQL->setObjectName(QStringLiteral("QryConsultasSQL"));
    DataSource1 = new TZRBDataSource(this);
    DataSource1->SetDataSet(QryConsultasSQL);
    auto* raiz = new QVBoxLayout(this);
    // Every caption whole: the bar takes another row on a narrow window.
    auto* barra = new fw::ui::TCajaFluida;
    raiz->addLayout(barra);
    // Makes one button and ties it to its handler by name: "pbEjecutar" is connected to
    // "pbEjecutarClick". A new button therefore needs an invokable method with exactly its name
    // plus "Click". The caption is the first word of the hint, so "Ejecutar la sentencia SQL (F9)"
    // shows as "Ejecutar" and the hint must begin with a word that can stand alone.
    auto boton = [&](const char* Nombre, const char* Pista, QLayout* Caja) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(Nombre));
        b->setText(QString::fromUtf8(Pista).section(QLatin1Char(' '), 0, 0));
        b->setToolTip(QString::fromUtf8(Pista));
        ConectarBoton(b, QLatin1String(Nombre) + QStringLiteral("Click"));
        Caja->addWidget(b);
        return b;
    };
    pbEditar = boton("pbEditar", "Activar/Desactivar Modificación de Datos", barra);
    pbEditar->setCheckable(true);
    pbImprimir = boton("pbImprimir", "Imprimir los datos (en impresora)", barra);
    boton("pbEjecutar", "Ejecutar la sentencia SQL (F9)", barra);
    pbExportar = boton("pbExportar", "Exportar los datos a un fichero de texto (ASCII)", barra);
    boton("pbGuardar_Filtro", "Guardar la sentencia SQL", barra);
    boton("pbGuardar2_FiltroComo", "Guardar la sentencia SQL como", barra);
    boton("pbEliminar_Filtro", "Eliminar la sentencia SQL", barra);
    boton("pbDatabase_Cambiar", "Cambio de Base de Datos", barra);
    pbImprimir2_Apaisado =
        boton("pbImprimir2_Apaisado", "Imprimir los datos (en impresora en formato apaisado)", barra);
    boton("pbRefrescar", "Refrescar el contenido de la rejilla", barra);
    pbImportar = boton("pbImportar", "Importar datos desde un fichero de texto (ASCII)", barra);
    pbGrafico = boton("pbGrafico", "Ver los datos en representación gráfica", barra);
    pbExcel = boton("pbExcel", "Exportar los datos a una Hoja Excel", barra);
    pbUsuarios_RestringirAcceso =
        boton("pbUsuarios_RestringirAcceso", "Restringir el Acceso a la Consulta a determinados Usuarios", barra);
    pbConfigurar_PersonalizarMenu =
        boton("pbConfigurar_PersonalizarMenu", "Personalizar la Consulta en un Menú de Aplicación", barra);
    boton("pbCopiar_Configuracion", "Copiar la configuración de esta consulta a otras consultas", barra);
    boton("pbCopiar2_AOtrasEmpresas", "Copiar todas las consultas a otras empresas", barra);
    pbFont = boton("pbFont", "Cambio de Tipo de Letra (Pantalla e Impresora)", barra);
    pbGrid = boton("pbGrid", "Activar/Desactivar el zoom de rejilla", barra);
    pbGrid->setCheckable(true);
    boton("pbSalir", "&Salir", barra);
    // Can only run once the five output buttons exist, because HabilitarSalidas uses their
    // pointers without testing them.
    HabilitarSalidas(false);
    pbImportar->setEnabled(false);

    auto* descripcion = new QHBoxLayout;
    descripcion->addWidget(new QLabel(QStringLiteral("Descripción de la Sentencia SQL"), this));
    EditDescripcionFiltro = new QComboBox(this);
    EditDescripcionFiltro->setObjectName(QStringLiteral("EditDescripcionFiltro"));
    EditDescripcionFiltro->setMaxVisibleItems(27);
    descripcion->addWidget(EditDescripcionFiltro, 1);
    raiz->addLayout(descripcion);
    // The activated signal comes from a choice by the user, not from changes made in code.
    // CargarDescripciones can thus clear and refill the list without loading or running anything,
    // and its callers load the statement themselves.
    connect(EditDescripcionFiltro, &QComboBox::activated, this, [this] { EditDescripcionFiltroClick(); });

    PanelSentenciaSQL = new QWidget(this);
    PanelSentenciaSQL->setObjectName(QStringLiteral("PanelSentenciaSQL"));
    auto* panelSentencia = new QVBoxLayout(PanelSentenciaSQL);
    panelSentencia->setContentsMargins(0, 0, 0, 0);
    auto* sentencia = new QHBoxLayout;
    sentencia->addWidget(new QLabel(QStringLiteral("Sentencia SQL"), PanelSentenciaSQL));
    // Created as a child of the form like the others, but it passes to PanelSentenciaSQL when its
    // layout is added to the panel's. That is why it hides and shows together with the panel.
    pbIAG = boton("pbIAG", "Generar la sentencia SQL preguntando a la IA", sentencia);
    panelSentencia->addLayout(sentencia);
    SentenciaSQL = new QPlainTextEdit(PanelSentenciaSQL);
    SentenciaSQL->setObjectName(QStringLiteral("SentenciaSQL"));
    panelSentencia->addWidget(SentenciaSQL, 1);
    raiz->addWidget(PanelSentenciaSQL, 1);

    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DataSource1);
    // Rows start as read only. pbEjecutarClick sets this again from pbEditar at each run it lets
    // through.
    DBGrid1->ReadOnly = true;
    DBGrid1->OnEditButtonClick = [this](fw::ui::TDBGrid&) { DBGrid1EditButtonClick(); };
    raiz->addWidget(DBGrid1, 2);
    PopUpGrid = new QMenu(this);
    PopUpGrid->setObjectName(QStringLiteral("PopUpGrid"));
    // The three filter entries share one handler. It receives the action itself as Sender, and the
    // action's object name tells the three apart.
    for (const auto& [nombre, texto] :
         {std::pair{"FiltrarRegistrosporValorIgualA", "Filtrar Registros por Valor &Igual a..."},
          std::pair{"FiltrarRegistrosporValorDesde", "Filtrar Registros por Valor &Desde..."},
          std::pair{"FiltrarRegistrosporValorHasta", "Filtrar Registros por Valor &Hasta..."}}) {
        QAction* a = PopUpGrid->addAction(QString::fromUtf8(texto));
        a->setObjectName(QLatin1String(nombre));
        connect(a, &QAction::triggered, this, [this, a] { FiltrarRegistrosporValorClick(a); });
    }
    // These entries each have their own handler, found by name when the entry is chosen. A renamed
    // method must be renamed here too, since the compiler does not check the text.
    for (const auto& [nombre, texto, manejador] :
         {std::tuple{"CancelarFiltros1", "&Cancelar Filtros", "CancelarFiltros1Click"},
          std::tuple{"CancelarOrdenadoPor1", "Cancelar &Ordenado Por", "CancelarOrdenadoPor1Click"},
          std::tuple{"BuscarRegistroconValorIguala1", "&Buscar Registro con Valor Igual a...",
                     "BuscarRegistroconValorIguala1Click"}}) {
        QAction* a = PopUpGrid->addAction(QString::fromUtf8(texto));
        a->setObjectName(QLatin1String(nombre));
        // The name is copied into a QString that the lambda keeps by value, because the lambda is
        // called long after this loop and its variables are gone.
        const QString m = QLatin1String(manejador);
        connect(a, &QAction::triggered, this, [this, a, m] { fw::ui::InvocarMetodo(this, m, a); });
    }
    DBGrid1->SetPopupMenu(PopUpGrid);
    // The header gives the logical index of the column, which stays the same if columns are moved
    // on screen, and it is used as the position in the dataset's field list. The range check
    // covers a click when the dataset has no field at that position.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int Columna) {
        const QList<fw::dataset::TField*>& campos = QryConsultasSQL->Fields();
        if (Columna >= 0 && Columna < campos.size())
            DBGrid1TitleClick(campos.at(Columna)->FieldName());
    });
}

// Import is left out of this group because it needs more than rows on screen: it also depends on
// the data modification mode.
void TfGENECSQL::HabilitarSalidas(bool Habilitar)
{
    for (QToolButton* b : {pbExportar, pbExcel, pbImprimir, pbImprimir2_Apaisado, pbGrafico})
        b->setEnabled(Habilitar);
}

// Closing the dataset also makes Active() false, so pbRefrescarClick and DBGrid1TitleClick do
// nothing until a query succeeds again.
void TfGENECSQL::LimpiarResultado()
{
    QryConsultasSQL->Close();
    HabilitarSalidas(false);
    pbImportar->setEnabled(false);
}

// Refills the list with the names this user is authorized to see. An empty Seleccionar leaves the
// first entry current, and so does a name that did not get into the list, since the combo box is
// not editable. The memo is not touched: callers follow with CargarSentencia.
void TfGENECSQL::CargarDescripciones(const QString& Seleccionar)
{
    EditDescripcionFiltro->clear();
    if (!ModuloDatos)
        return;
    for (const QVariantList& fila : ModuloDatos->FilasSentencia(
             QStringLiteral("SELECT Descripcion FROM FILTRO WHERE NombreTabla = ? ORDER BY Descripcion"), {kTipoCsql},
             QStringLiteral("Open,Silencio"))) {
        const QString d = fila.value(0).toString();
        if (ModuloDatos->EsConsultaSQLAutorizada(d, UsuarioCsql()))
            EditDescripcionFiltro->addItem(d);
    }
    if (!Seleccionar.isEmpty())
        EditDescripcionFiltro->setCurrentText(Seleccionar);
}

// Replaces the memo and the instructions together, dropping unsaved changes in either. Loading
// only one would let the users or font of one statement be applied to, and saved with, another.
void TfGENECSQL::CargarSentencia()
{
    const QString d = EditDescripcionFiltro->currentText();
    SentenciaSQL->setPlainText(LeerFiltro(kTipoCsql, d, QStringLiteral("Filtro")));
    ListaInstrucciones = LineasTexto(LeerFiltro(kTipoCsql, d, QStringLiteral("Instrucciones")));
}

// Sets each "key=value" line in the instructions, in memory only; GrabarFila is what stores them.
// The split is at the first "=", so a line "K=a=b" sets key K to "a=b".
void TfGENECSQL::FusionarInstrucciones(const QStringList& Lineas)
{
    QString texto = ListaInstrucciones.join(QStringLiteral("\r\n"));
    for (const QString& l : Lineas)
        texto = fw::informes::AsignarClave(texto, l.section(QLatin1Char('='), 0, 0), l.section(QLatin1Char('='), 1));
    ListaInstrucciones = LineasTexto(texto);
}

// Finds the connection by comparing NombreBaseDatos, in any letter case, with the company's, the
// general and the alternate database, in that order, and opens the first match if it is closed.
// The result is null when there is no data context or no name matches.
fw::db::TDbConnection* TfGENECSQL::ConexionConsulta()
{
    TContextoDatos* sc = ContextoDatos();
    if (!sc)
        return nullptr;
    for (TZRBDatabase* db : {sc->Database(), sc->DatabaseGeneral(), sc->DatabaseAlt()})
        if (db && db->DatabaseName().compare(NombreBaseDatos, Qt::CaseInsensitive) == 0) {
            if (!db->Connected())
                db->Open();
            return db->Conexion();
        }
    return nullptr;
}

void TfGENECSQL::BuscarDatosDBEdit(QObject*) { }

void TfGENECSQL::pbEjecutarClick(QObject*)
{
    if (SentenciaSQL->toPlainText().trimmed().isEmpty())
        return;
    // The instruction holds user codes separated by commas: "U1,U2" lets in those two and nobody
    // else. If the key is missing or empty the statement is open to everyone. Codes are compared
    // whole and with their letter case.
    const QStringList autorizados =
        fw::informes::ValorClave(ListaInstrucciones.join(QStringLiteral("\r\n")), QStringLiteral("UsuariosAutorizados"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!autorizados.isEmpty() && !autorizados.contains(UsuarioCsql())) {
        MensajeAviso(QStringLiteral("¡Vd. no tiene acceso a la consulta!"));
        return;
    }
    // The search covers the whole text in any letter case, so the name is also refused inside a
    // literal or a comment. In reading mode the test is skipped.
    if (pbEditar->isChecked() && SentenciaSQL->toPlainText().toUpper().contains(QLatin1String("REGACCES"))) {
        MensajeAviso(QStringLiteral("¡No es posible manipular el registro de accesos!"));
        return;
    }
    // The grid takes its mode here, at the run, and not when pbEditar is pressed, so the rows
    // already shown keep the mode they were read in.
    DBGrid1->ReadOnly = !pbEditar->isChecked();
    EjecutarConsulta();
}

// Goes from the memo's text to rows in the grid: tidies the last line, asks for the variables,
// checks mode and access, runs the statement and prepares the grid. Returns true only if the
// statement ran, and false if it was refused or failed, after telling the user.
bool TfGENECSQL::EjecutarConsulta()
{
    pbImportar->setEnabled(false);
    // A last line ending in a comma and one more character loses the comma.
    QStringList lineas = SentenciaSQL->toPlainText().split(QLatin1Char('\n'));
    if (!lineas.isEmpty()) {
        QString& ultima = lineas.last();
        // For a last line "A, " the size is 3, the comma stands at index 1 and the line becomes "A
        // ". The size test keeps the index from going below zero on shorter lines.
        if (ultima.size() >= 2 && ultima.at(ultima.size() - 2) == u',') {
            ultima.remove(ultima.size() - 2, 1);
            SentenciaSQL->setPlainText(lineas.join(QLatin1Char('\n')));
        }
    }
    // Read again after the correction, so the text that runs is the one the memo shows.
    const QString sentencia = SentenciaSQL->toPlainText();
    // Each variable is asked once; one whose name has "_" takes the answer
    // of the name before it.
    QMap<QString, QString> respuestas;
    QString valores;
    for (const QString& entrada :
         LineasTexto(TModuloDatos::GetParametrosSentenciaSQL(sentencia, QStringLiteral("ConValoresPorDefecto")))) {
        // An entry is a leading mark, a name and perhaps a default in brackets. In ":Fecha(10)"
        // the bracket is at 6, so the name is "Fecha" and the default "10". Without a bracket the
        // whole entry is the reference and the default is empty.
        const int a = entrada.indexOf(QLatin1Char('('));
        const QString referencia = a < 0 ? entrada : entrada.left(a);
        const QString nombre = referencia.mid(1);
        const QString base = nombre.section(QLatin1Char('_'), 0, 0);
        QString respuesta;
        // After "Fecha" has been answered, "Fecha_2" reuses that answer. If "Fecha_2" comes first
        // it is asked itself and its answer is stored under "Fecha", where a later "Fecha_3" finds
        // it.
        if (nombre.contains(QLatin1Char('_')) && respuestas.contains(base)) {
            respuesta = respuestas.value(base);
        } else {
            respuesta = a < 0 ? QString() : entrada.mid(a + 1, entrada.indexOf(QLatin1Char(')'), a) - a - 1);
            // The word is turned into a real value before it is offered. ValoresPorDefecto works
            // on named variables, so a throwaway one, &X, is passed in and read back.
            if (respuesta == QLatin1String("DiaActual"))
                respuesta = ValoresPorDefecto(QStringLiteral(":&X(DiaActual)")).value(QStringLiteral("&X"));
            MensajePedirDato(QStringLiteral("Introduzca el valor para la variable ") + nombre, respuesta);
            respuestas.insert(base, respuesta);
        }
        // One value per entry, in the order of the entries, each closed by "|". Reused and empty
        // answers add theirs too, because leaving one out would shift the values after it: two
        // variables sharing the answer 10 give "10|10|".
        valores += respuesta + QLatin1Char('|');
    }
    // The kind of statement and the mode are separate questions. A query may run in either mode;
    // any other statement goes on only with pbEditar pressed.
    const bool consulta = fw::informes::EsConsulta(sentencia);
    const bool modificacion = pbEditar->isChecked();
    PanelInserciones->hide();
    if (!consulta && !modificacion) {
        // The rows of an earlier query would pass for this statement's.
        LimpiarResultado();
        MensajeAviso(QStringLiteral("¡La sentencia no es una consulta (SELECT o WITH)! Para ejecutar otras "
                                    "sentencias active la Modificación de Datos y vuelva a ejecutarla."));
        return false;
    }
    // Writing needs full right on the console.
    if (modificacion && ModuloDatos
        && ModuloDatos->TipoAccesoPrograma(UsuarioCsql(), kTituloCsql, QStringLiteral("Silenciosa"))
               != QLatin1String("Total")) {
        MensajeAviso(QStringLiteral("¡Vd. no tiene acceso a la consulta!"));
        return false;
    }
    // The dataset is handed over only for a query, as other statements have no rows to put in it.
    const TEjecucionUsuario r = EjecutarSentenciaUsuario(ConexionConsulta(), sentencia, valores, modificacion,
                                                         consulta ? QryConsultasSQL : nullptr);
    // Kept before the result is tested, so the values can also be looked at after a failed run.
    ParametrosEjecutados = r.Parametros;
    if (!r.Correcta) {
        LimpiarResultado();
        // The engine's own words say what to mend in the statement.
        MensajeAviso(QStringLiteral("¡No se ha podido ejecutar la sentencia SQL!")
                     + (r.Motivo.isEmpty() ? QString() : QStringLiteral("\n\n") + r.Motivo));
        return false;
    }
    if (consulta) {
        // The grid in the statement's font, when it has one.
        const QString fuente =
            fw::informes::ValorClave(ListaInstrucciones.join(QStringLiteral("\r\n")), QStringLiteral("Font"));
        if (!fuente.isEmpty()) {
            QFont f = DBGrid1->font();
            QColor color = DBGrid1->palette().color(QPalette::Text);
            fw::salidasConsultas::LeerTextoFuente(fuente, f, color);
            fw::salidasConsultas::PonerFuenteRejilla(DBGrid1, f, color);
        }
        fw::salidasConsultas::PrepararRejilla(DBGrid1, QryConsultasSQL);
        QryConsultasSQL->First();
        HabilitarSalidas(true);
        // Import needs both a query's rows and the modification mode. It was switched off at the
        // start of the run, so any earlier exit leaves it off.
        pbImportar->setEnabled(modificacion);
    } else {
        HabilitarSalidas(false);
    }
    return true;
}

// Pressing the button does not run anything or change the grid; the next run reads its state.
// Releasing it takes import away at once.
void TfGENECSQL::pbEditarClick(QObject*)
{
    if (pbEditar->isChecked())
        MensajeInformacion(QStringLiteral("Para hacer efectiva la activación de la Modificación de Datos debe volver a "
                                          "ejecutar la Sentencia SQL."));
    else
        pbImportar->setEnabled(false);
    // What the user types next is the statement to run in the new mode:
    // the keys go back to its editor, not to where the box left them.
    if (isVisible()) {
        // The window is activated first because focus set in an inactive window does not receive
        // the keys until that window becomes active.
        window()->activateWindow();
        SentenciaSQL->setFocus(Qt::OtherFocusReason);
    }
}

// With the grid zoomed the statement is out of sight, so choosing a name runs it straight away. It
// goes through pbEjecutarClick, which checks the allowed users of the statement just loaded.
void TfGENECSQL::EditDescripcionFiltroClick(QObject*)
{
    CargarSentencia();
    if (pbGrid->isChecked())
        pbEjecutarClick();
}

// Inserts or updates the row for Descripcion with the memo's text and the current instructions, on
// the company's connection whatever NombreBaseDatos says. On failure it returns false with the
// cause in Motivo. The values are bound by position, and the two statements differ in order: the
// UPDATE takes the two texts first and the two key values last.
bool TfGENECSQL::GrabarFila(const QString& Descripcion, bool Nueva, QString& Motivo)
{
    fw::db::TDbConnection* c = ConexionEmpresa();
    if (!c) {
        Motivo = QStringLiteral("no hay conexión con la empresa");
        return false;
    }
    const QString instrucciones = ListaInstrucciones.join(QStringLiteral("\r\n"));
    const fw::db::TDbResult r =
        Nueva ? c->Exec(QStringLiteral("INSERT INTO FILTRO (NombreTabla, Descripcion, Filtro, Instrucciones) "
                                       "VALUES (?, ?, ?, ?)"),
                        {kTipoCsql, Descripcion, SentenciaSQL->toPlainText(), instrucciones})
              : c->Exec(QStringLiteral("UPDATE FILTRO SET Filtro = ?, Instrucciones = ? WHERE NombreTabla = ? AND "
                                       "Descripcion = ?"),
                        {SentenciaSQL->toPlainText(), instrucciones, kTipoCsql, Descripcion});
    Motivo = r.Error.Text;
    return r.Ok();
}

void TfGENECSQL::pbGuardar_FiltroClick(QObject*)
{
    const QString d = EditDescripcionFiltro->currentText();
    // With no name chosen there is no row to update, so saving becomes "save as", which asks for
    // one.
    if (d.isEmpty()) {
        pbGuardar2_FiltroComoClick();
        return;
    }
    QString motivo;
    if (!GrabarFila(d, false, motivo))
        MensajeAviso(QStringLiteral("¡El registro está siendo utilizado por otro usuario!"));
}

void TfGENECSQL::pbGuardar2_FiltroComoClick(QObject*)
{
    QString d;
    MensajePedirDato(QStringLiteral("Introduzca la Descripción de la Sentencia SQL: "), d);
    if (d.isEmpty())
        return;
    QString motivo;
    // The length is tested first, so a name that is too long never reaches the database. The new
    // row also takes the current ListaInstrucciones: a copy keeps the font and allowed users of
    // the statement it came from.
    if (d.size() > fw::informes::LongitudMaximaNombre || !GrabarFila(d, true, motivo)) {
        MensajeAviso(QStringLiteral("¡Imposible grabar el registro!"));
        return;
    }
    // The list is read again so that the new name appears in its place in the order, and it is
    // then selected and loaded.
    CargarDescripciones(d);
    CargarSentencia();
}

void TfGENECSQL::pbEliminar_FiltroClick(QObject*)
{
    QString r;
    MensajeConfirmacion(QStringLiteral("¿Está seguro de querer eliminar la sentencia SQL?"), QStringLiteral("NO"), r);
    if (r == QLatin1String("NO") || EditDescripcionFiltro->currentText().isEmpty())
        return;
    if (fw::db::TDbConnection* c = ConexionEmpresa())
        c->Exec(QStringLiteral("DELETE FROM FILTRO WHERE NombreTabla = ? AND Descripcion = ?"),
                {kTipoCsql, EditDescripcionFiltro->currentText()});
    // The first remaining statement takes the place of the deleted one. When none remains, the
    // memo keeps its text and can still be saved under a new name.
    CargarDescripciones(QString());
    if (EditDescripcionFiltro->count() > 0)
        CargarSentencia();
}

// Accepts the general database by its name, or a company's if the user is authorized for it. An
// empty answer or the unchanged name leaves everything as it is.
void TfGENECSQL::pbDatabase_CambiarClick(QObject*)
{
    QString nombre = NombreBaseDatos;
    MensajePedirDato(QStringLiteral("Introduzca el nombre de la nueva Base de Datos: "), nombre);
    if (nombre.isEmpty() || nombre == NombreBaseDatos)
        return;
    // Only the general database and the companies the user may enter.
    TContextoDatos* sc = ContextoDatos();
    if (!sc || !ModuloDatos)
        return;
    if (sc->DatabaseGeneral() && nombre.compare(sc->DatabaseGeneral()->DatabaseName(), Qt::CaseInsensitive) == 0) {
        NombreBaseDatos = sc->DatabaseGeneral()->DatabaseName();
        ConectarBaseDatos();
        return;
    }
    // A company's database is the model's alias followed by its code.
    const QString alias = TContextoDatos::DatabaseNameEmpresa(0);
    bool ok = false;
    // The code is what follows the alias: with an alias "EMP", "emp12" gives 12, while "empx"
    // fails the conversion and leaves ok false. The name is then rebuilt from the code and must
    // equal the typed one, so another way of writing the same number is refused.
    const int c = nombre.startsWith(alias, Qt::CaseInsensitive) ? nombre.mid(alias.size()).toInt(&ok) : 0;
    if (ok && c > 0 && TContextoDatos::DatabaseNameEmpresa(c).compare(nombre, Qt::CaseInsensitive) == 0
        && ModuloDatos->AccesoEmpresaAutorizado(UsuarioCsql(), c)) {
        try {
            // Another company is opened as the alternate database, so the main one stays on the
            // current company. If this throws, NombreBaseDatos has not been changed yet and the
            // window remains on its earlier database.
            if (c != sc->CodigoEmpresaActual())
                sc->ActivarBaseDatosAltEmpresa(c);
            // The name is taken from the database object and not from what was typed, since
            // ConexionConsulta later looks for the object by that name.
            if (c == sc->CodigoEmpresaActual() && sc->Database())
                NombreBaseDatos = sc->Database()->DatabaseName();
            else if (sc->DatabaseAlt())
                NombreBaseDatos = sc->DatabaseAlt()->DatabaseName();
            ConectarBaseDatos();
            return;
        } catch (const std::exception& e) {
            MensajeAviso(QStringLiteral("¡No es posible conectar con la base de datos! Motivo: ")
                         + QString::fromUtf8(e.what()));
            return;
        }
    }
    MensajeAviso(QStringLiteral("¡No tiene acceso a la base de datos indicada!"));
}

// Runs what the memo holds now, which may differ from what gave the rows on screen, and asks for
// the variables again.
void TfGENECSQL::pbRefrescarClick(QObject*)
{
    if (QryConsultasSQL->Active())
        EjecutarConsulta();
}

// Rewrites the statement and runs it again, so the engine does the sorting. With Campo "B", the
// line "FROM T order by A DESC" becomes "FROM T ORDER BY B". Each line that has an ORDER BY is
// changed in this way; if there is none, the clause is added as a new last line.
void TfGENECSQL::DBGrid1TitleClick(const QString& Campo)
{
    if (!QryConsultasSQL->Active())
        return;
    QStringList lineas = SentenciaSQL->toPlainText().split(QLatin1Char('\n'));
    bool hay = false;
    // The ordering is what follows ORDER BY on its line: whatever stands
    // before it on the same line stays.
    for (QString& l : lineas)
        if (const int p = l.indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive); p >= 0) {
            l = l.left(p) + QStringLiteral("ORDER BY ") + Campo;
            hay = true;
        }
    if (!hay)
        lineas << QStringLiteral("ORDER BY ") + Campo;
    SentenciaSQL->setPlainText(lineas.join(QLatin1Char('\n')));
    EjecutarConsulta();
}

// Takes out the line that DBGrid1TitleClick adds. It removes the first line containing ORDER BY,
// in any letter case, and stops there, then runs the statement even if no such line was found.
void TfGENECSQL::CancelarOrdenadoPor1Click(QObject*)
{
    QStringList lineas = SentenciaSQL->toPlainText().split(QLatin1Char('\n'));
    for (int i = 0; i < lineas.size(); ++i)
        if (lineas.at(i).contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive)) {
            lineas.removeAt(i);
            break;
        }
    SentenciaSQL->setPlainText(lineas.join(QLatin1Char('\n')));
    EjecutarConsulta();
}

void TfGENECSQL::pbSalirClick(QObject*)
{
    CerrarVentanaMdi(this);
}
