/*
 * Runs a stored SQL statement chosen by its menu title and shows the outcome. EjecutarConsultaSQL
 * loads the text; a statement with variables first gets a panel of edits from
 * EjecutarConsultaInteractiva, whose Aplicar button leads on to EjecutarConsulta, while one
 * without variables runs at once. EjecutarConsulta checks and joins the values, fills
 * ClientDataSet1 and copies its rows to fOriginales. pbGuardar_CambiosClick compares the two by
 * row position to build its updates, so the copy is renewed after a successful query and after a
 * save. The lists of labels and edits run parallel to the statement's variables, index by index.
 */
#include "tools/TfGENEUSQL.h"

#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Identificadores.h"
#include "tools/ConsultasUsuario.h"
#include "tools/InformesUsuario.h"
#include "tools/SalidasConsultas.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace geneUsql {

const QString kSinAccesoUsql = QStringLiteral("¡Vd. no tiene acceso a la consulta!");
const QString kErrorUsql = QStringLiteral("Error: No ha sido posible realizar la consulta SQL");

// The one table a statement reads, when it reads only one: the rows of the
// grid can then be written back to it by its key.
QString TablaUnicaUsql(const QString& Sentencia)
{
    // Captures the name after the first FROM and all the text behind it, across line breaks.
    // "SELECT * FROM CLIENTES WHERE CODIGO = 1" gives CLIENTES and "WHERE CODIGO = 1".
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = from.match(Sentencia);
    if (!m.hasMatch())
        return QString();
    const QString resto = m.captured(2).toUpper();
    // A comma right after the name or a JOIN further on means more than one table: "FROM A, B" and
    // "FROM A INNER JOIN B" both give an empty name, which the save refuses.
    if (resto.startsWith(QLatin1Char(',')) || resto.contains(QLatin1String("JOIN")))
        return QString();
    return m.captured(1);
}

} // namespace geneUsql

using namespace geneUsql;
using namespace fw::consultasUsuario;

// Builds the whole window in code: button bar, hidden variables panel, grid with its filter menu,
// and status bar. The grid starts read-only and the output, save and import buttons disabled,
// because there are no rows until a query has run.
TfGENEUSQL::TfGENEUSQL(QWidget* Parent) : fw::ui::TForm(Parent)
{
    setObjectName(QStringLiteral("fGENEUSQL"));
    resize(482, 434);
    ClientDataSet1 = new fw::dataset::TMemDataSet(this);
    ClientDataSet1->setObjectName(QStringLiteral("ClientDataSet1"));
    DataSource1 = new TZRBDataSource(this);
    DataSource1->SetDataSet(ClientDataSet1);

    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    raiz->addLayout(barra);
    // The object name also makes the handler's name, so "pbEditar" is connected to pbEditarClick;
    // renaming one without the other breaks the button. The caption is the hint's first word:
    // "Guardar los cambios..." shows as "Guardar".
    auto boton = [&](const char* Nombre, const char* Pista) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(Nombre));
        b->setText(QString::fromUtf8(Pista).section(QLatin1Char(' '), 0, 0));
        b->setToolTip(QString::fromUtf8(Pista));
        ConectarBoton(b, QLatin1String(Nombre) + QStringLiteral("Click"));
        barra->addWidget(b);
        return b;
    };
    pbEditar = boton("pbEditar", "Activar/Desactivar Modificación de Datos");
    pbEditar->setCheckable(true);
    boton("pbEjecutar", "Ejecutar la sentencia SQL (F9)");
    pbGuardar_Cambios = boton("pbGuardar_Cambios", "Guardar los cambios realizados en la consulta");
    pbFont = boton("pbFont", "Cambio de Tipo de Letra (Pantalla e Impresora)");
    pbImportar = boton("pbImportar", "Importar los datos desde un fichero de texto (ASCII)");
    pbExportar = boton("pbExportar", "Exportar los datos a un fichero de texto (ASCII)");
    pbExcel_Exportar = boton("pbExcel_Exportar", "Exportar los datos a una Hoja Excel");
    pbImprimir = boton("pbImprimir", "Imprimir los datos (en impresora)");
    pbImprimir2_Apaisado = boton("pbImprimir2_Apaisado", "Imprimir los datos (en impresora en formato apaisado)");
    barra->addStretch();
    boton("pbSalir", "&Salir");
    // Must come after the four output buttons are created, as HabilitarSalidas uses their pointers
    // without a test.
    HabilitarSalidas(false);
    pbGuardar_Cambios->setEnabled(false);
    pbImportar->setEnabled(false);

    PanelParametros = new QWidget(this);
    PanelParametros->setObjectName(QStringLiteral("PanelParametros"));
    auto* panel = new QVBoxLayout(PanelParametros);
    LBPanelParametros = new QLabel(QStringLiteral("Introduzca los valores para la consulta"), PanelParametros);
    LBPanelParametros->setObjectName(QStringLiteral("LBPanelParametros"));
    panel->addWidget(LBPanelParametros);
    // EjecutarConsultaInteractiva finds this widget by its object name and casts its layout to a
    // grid, so both the name and the layout type have to stay as they are.
    auto* interno = new QWidget(PanelParametros);
    interno->setObjectName(QStringLiteral("PanelParametrosInterno"));
    new QGridLayout(interno);
    panel->addWidget(interno);
    PanelParametros->hide();
    raiz->addWidget(PanelParametros);

    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->ReadOnly = true;
    DBGrid1->OnEditButtonClick = [this](fw::ui::TDBGrid&) { DBGrid1EditButtonClick(); };
    raiz->addWidget(DBGrid1, 1);
    PopUpGrid = new QMenu(this);
    PopUpGrid->setObjectName(QStringLiteral("PopUpGrid"));
    for (const auto& [nombre, texto] :
         {std::pair{"FiltrarRegistrosporValorIgualA", "Filtrar Registros por Valor &Igual a..."},
          std::pair{"FiltrarRegistrosporValorDesde", "Filtrar Registros por Valor &Desde..."},
          std::pair{"FiltrarRegistrosporValorHasta", "Filtrar Registros por Valor &Hasta..."}}) {
        QAction* a = PopUpGrid->addAction(QString::fromUtf8(texto));
        a->setObjectName(QLatin1String(nombre));
        // The three filter entries share one handler, and the action passed as Sender is what
        // tells them apart.
        connect(a, &QAction::triggered, this, [this, a] { FiltrarRegistrosporValorClick(a); });
    }
    QAction* cancelar = PopUpGrid->addAction(QStringLiteral("&Cancelar Filtros"));
    cancelar->setObjectName(QStringLiteral("CancelarFiltros1"));
    connect(cancelar, &QAction::triggered, this, [this] { CancelarFiltros1Click(); });
    DBGrid1->SetPopupMenu(PopUpGrid);
    StatusBar1 = new QStatusBar(this);
    raiz->addWidget(StatusBar1);
}

TfGENEUSQL::~TfGENEUSQL() = default;

// Without a data module the answer is "Ninguno", so the checks for "Total" fail. The save relies
// on that: it uses ModuloDatos without a test of its own once the right has been confirmed.
QString TfGENEUSQL::DerechoEntrada() const
{
    if (!ModuloDatos)
        return QStringLiteral("Ninguno");
    return ModuloDatos->TipoAccesoPrograma(TModuloDatos::CodigoUsuarioActual(), Nombre, QStringLiteral("Silenciosa"));
}

void TfGENEUSQL::HabilitarSalidas(bool Habilitar)
{
    for (QToolButton* b : {pbExportar, pbExcel_Exportar, pbImprimir, pbImprimir2_Apaisado})
        b->setEnabled(Habilitar);
}

// Entry point from the menu title. The name taken from the title is the key for reading both the
// statement and its instructions, and DerechoEntrada uses it later too. An empty statement leaves
// the window open with nothing to run.
void TfGENEUSQL::EjecutarConsultaSQL(const QString& Descripcion)
{
    SetCaption(Descripcion);
    Nombre = NombreDeTitulo(Descripcion, fw::informes::TipoConsultasSQL);
    SentenciaSQL = LeerFiltro(fw::informes::TipoConsultasSQL, Nombre, QStringLiteral("Filtro"));
    if (SentenciaSQL.trimmed().isEmpty())
        return;
    Instrucciones = LeerFiltro(fw::informes::TipoConsultasSQL, Nombre, QStringLiteral("Instrucciones"));
    // Variables have to be typed in first, so the run waits for the Aplicar button and this method
    // ends with the window open.
    if (!TModuloDatos::GetParametrosSentenciaSQL(SentenciaSQL, QString()).isEmpty()) {
        EsConsultaInteractiva = true;
        EjecutarConsultaInteractiva(SentenciaSQL, Instrucciones);
        return;
    }
    EsConsultaInteractiva = false;
    // EjecutarConsulta returns an empty text on success. The window closes after a failure, and
    // also after a finished process, which has no rows to show; a successful query stays open.
    if (!EjecutarConsulta(SentenciaSQL, Instrucciones).isEmpty() || !fw::informes::EsConsulta(SentenciaSQL))
        CerrarVentanaMdi(this);
}

// Adds a label and an edit for each variable, filled with the statement's default or else with a
// neutral value chosen by the variable's first character, the same mark that EjecutarConsulta
// later checks by.
void TfGENEUSQL::EjecutarConsultaInteractiva(const QString& Sentencia, const QString&)
{
    const QMap<QString, QString> defectos = ValoresPorDefecto(Sentencia);
    const QStringList variables = LineasTexto(TModuloDatos::GetParametrosSentenciaSQL(Sentencia, QString()));
    auto* interno = PanelParametros->findChild<QWidget*>(QStringLiteral("PanelParametrosInterno"));
    auto* rejilla = static_cast<QGridLayout*>(interno->layout());
    int k = 0;
    for (const QString& v : variables) {
        QString texto;
        SepararPalabras(SinMarcas(v), texto);
        auto* etiqueta = new QLabel(texto, interno);
        auto* edit = new QLineEdit(interno);
        // EjecutarConsulta looks up the edit by this name to copy its value into the hidden
        // repeats of the variable.
        edit->setObjectName(SinMarcas(v));
        edit->setText(defectos.contains(v) ? defectos.value(v) : ValorNeutro(v.at(0)));
        lbParametros << etiqueta;
        edParametros << edit;
        // A name with an underscore repeats another variable, so the user is not asked again. Its
        // label and edit are hidden but still stay in both lists; leaving them out would shift the
        // indexes against the variables.
        if (v.contains(QLatin1Char('_'))) {
            etiqueta->hide();
            edit->hide();
            continue;
        }
        // Two label and edit pairs per row, counting the visible ones: the fourth has k = 3 and
        // goes to row 1, columns 2 and 3.
        rejilla->addWidget(etiqueta, k / 2, (k % 2) * 2);
        rejilla->addWidget(edit, k / 2, (k % 2) * 2 + 1);
        ++k;
    }
    auto* aplicar = new QPushButton(QStringLiteral("Aplicar"), interno);
    aplicar->setObjectName(QStringLiteral("pbAplicar"));
    ConectarBoton(aplicar, QStringLiteral("pbAplicarClick"));
    // Lands on the row below the last pair: with three visible variables the pairs fill rows 0 and
    // 1 and the button goes to row 2.
    rejilla->addWidget(aplicar, (k + 1) / 2, 4);
    // A process yields no rows, so the grid goes, and with it the buttons that act on the grid.
    if (!fw::informes::EsConsulta(Sentencia)) {
        LBPanelParametros->setText(QStringLiteral("Introduzca los datos para realizar el proceso"));
        pbEditar->setEnabled(false);
        pbFont->setEnabled(false);
        DBGrid1->hide();
    }
    PanelParametros->show();
    if (!edParametros.isEmpty())
        edParametros.first()->setFocus();
}

// Runs the statement with the values now in the edits and returns an empty text on success or
// kErrorUsql on a refusal, an invalid value or a database error. The unnamed second argument is
// not used; the font is read from the Instrucciones member.
QString TfGENEUSQL::EjecutarConsulta(const QString& Sentencia, const QString&)
{
    // Switched off before any early return, so a run that fails does not leave the save or the
    // outputs enabled.
    pbGuardar_Cambios->setEnabled(false);
    HabilitarSalidas(false);
    const bool consulta = fw::informes::EsConsulta(Sentencia);
    // A process changes data: only a user with full right on the entry.
    if (!consulta && DerechoEntrada() != QLatin1String("Total")) {
        MensajeAviso(kSinAccesoUsql);
        return kErrorUsql;
    }
    const QStringList variables = LineasTexto(TModuloDatos::GetParametrosSentenciaSQL(Sentencia, QString()));
    // Fills the hidden repeats from the visible edit before the values are joined: "&FECHA_2" is
    // cut at its first underscore to "&FECHA", whose edit gives the text. If no such edit is
    // found, the repeat keeps what it had.
    for (int i = 0; i < variables.size() && i < edParametros.size(); ++i)
        if (variables.at(i).contains(QLatin1Char('_')))
            if (auto* primero = PanelParametros->findChild<QLineEdit*>(SinMarcas(variables.at(i).section(u'_', 0, 0))))
                edParametros.at(i)->setText(primero->text());
    bool correcto = true;
    // The validator stands before "&& correcto", so the remaining fields are still checked after
    // one has failed. Repeats are skipped, and a variable marked neither # nor & is taken as
    // typed.
    for (int i = 0; i < variables.size() && i < edParametros.size(); ++i) {
        const QString& v = variables.at(i);
        if (v.contains(QLatin1Char('_')))
            continue;
        const QString texto = edParametros.at(i)->text();
        // Text that reads as a whole number goes to the integer check and anything else to the
        // decimal one: "12" is checked as an integer, "12.5" as a decimal.
        bool entero = false;
        texto.trimmed().toLongLong(&entero);
        if (v.startsWith(QLatin1Char('#')))
            correcto = (entero ? ValidarEntero(texto, lbParametros.at(i)->text())
                               : ValidarFloat(texto, lbParametros.at(i)->text()))
                       && correcto;
        else if (v.startsWith(QLatin1Char('&')))
            correcto = ValidarFecha(texto, lbParametros.at(i)->text()) && correcto;
    }
    if (!correcto)
        return kErrorUsql;
    // One value per edit in variable order, each closed by a bar: 10 and 20 become "10|20|". The
    // order has to match that of the variables in the statement.
    QString valores;
    for (QLineEdit* e : edParametros)
        valores += e->text() + QLatin1Char('|');

    // The wait cursor is a stack in Qt, so this call needs its matching restore, which comes
    // before the messages below are shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StatusBar1->showMessage(consulta ? QStringLiteral("Ejecutando la consulta...")
                                     : QStringLiteral("Procesando datos..."));
    const TEjecucionUsuario r =
        EjecutarSentenciaUsuario(ConexionEmpresa(), Sentencia, valores, !consulta, ClientDataSet1);
    StatusBar1->clearMessage();
    QApplication::restoreOverrideCursor();
    if (!r.Correcta) {
        MensajeAviso(QStringLiteral("¡No es posible ejecutar la sentencia SQL. Motivo: ") + r.Motivo);
        return kErrorUsql;
    }
    EsPrimeraConsulta = false;
    if (!consulta) {
        MensajeInformacion(QStringLiteral("El proceso ha finalizado correctamente"));
        return QString();
    }
    // Keeps the rows as they were read. The save needs the old values to find the changed columns
    // and to locate the row by its former key.
    fOriginales.clear();
    for (const fw::dataset::TFila& f : ClientDataSet1->Filas())
        fOriginales << QList<QVariant>(f.begin(), f.end());
    // The grid in the statement's font, when it has one.
    const QString fuente = fw::informes::ValorClave(Instrucciones, QStringLiteral("Font"));
    if (!fuente.isEmpty()) {
        QFont f = DBGrid1->font();
        QColor color = DBGrid1->palette().color(QPalette::Text);
        fw::salidasConsultas::LeerTextoFuente(fuente, f, color);
        fw::salidasConsultas::PonerFuenteRejilla(DBGrid1, f, color);
    }
    fw::salidasConsultas::PrepararRejilla(DBGrid1, ClientDataSet1);
    HabilitarSalidas(true);
    // Saving and importing depend on the edit button at the time of the run, which is why
    // switching it on asks for the query to be run again.
    pbGuardar_Cambios->setEnabled(pbEditar->isChecked());
    pbImportar->setEnabled(pbEditar->isChecked());
    return QString();
}

void TfGENEUSQL::BuscarDatosDBEdit(QObject*) { }

void TfGENEUSQL::pbEjecutarClick(QObject*)
{
    if (!SentenciaSQL.isEmpty())
        EjecutarConsulta(SentenciaSQL, Instrucciones);
}

void TfGENEUSQL::pbAplicarClick(QObject* Sender)
{
    pbEjecutarClick(Sender);
}

// The grid follows the button at once. Switching off also disables the import, but switching on
// does not enable it: EjecutarConsulta does that on the next run.
void TfGENEUSQL::pbEditarClick(QObject*)
{
    DBGrid1->ReadOnly = !pbEditar->isChecked();
    if (!pbEditar->isChecked())
        pbImportar->setEnabled(false);
    if (pbEditar->isChecked())
        MensajeInformacion(QStringLiteral("Para hacer efectiva la activación de la Modificación de Datos debe volver a "
                                          "ejecutar la consulta."));
}

// Writes the changed rows back in a single transaction, with one UPDATE per changed row, so either
// all of them are stored or none.
void TfGENEUSQL::pbGuardar_CambiosClick(QObject*)
{
    if (!ClientDataSet1->Active())
        return;
    // Writing back needs full right and a statement of one table with a key.
    if (DerechoEntrada() != QLatin1String("Total")) {
        MensajeAviso(kSinAccesoUsql);
        return;
    }
    // An edit still open in the grid is posted first, otherwise its values would be missing from
    // the rows read below.
    if (ClientDataSet1->State() != fw::dataset::TDataSetState::dsBrowse)
        ClientDataSet1->Post();
    const QString tabla = TablaUnicaUsql(SentenciaSQL);
    const QStringList clave = tabla.isEmpty()
                                  ? QStringList()
                                  : ModuloDatos->NombreCamposIndice(tabla, QString()).split(u';', Qt::SkipEmptyParts);
    // Positions of the key's fields among the result's columns. A single key field missing from
    // the result empties the list and so refuses the save, since part of a key could match several
    // rows.
    QList<int> posicionesClave;
    for (const QString& c : clave) {
        fw::dataset::TField* f = ClientDataSet1->FindField(c);
        if (!f) {
            posicionesClave.clear();
            break;
        }
        posicionesClave << ClientDataSet1->Fields().indexOf(f);
    }
    if (!fw::db::EsIdentificadorSQL(tabla) || posicionesClave.isEmpty()) {
        MensajeAviso(QStringLiteral("¡No es posible grabar los cambios: la consulta no lee una sola tabla con su "
                                    "clave!"));
        return;
    }
    fw::db::TDbConnection* c = ConexionEmpresa();
    const QList<fw::dataset::TFila> filas = ClientDataSet1->Filas();
    const QList<fw::dataset::TField*>& campos = ClientDataSet1->Fields();
    if (!c || !c->BeginTransaction())
        return;
    QString motivo;
    for (int i = 0; i < filas.size() && i < fOriginales.size() && motivo.isEmpty(); ++i) {
        QStringList sets;
        QVariantList valores;
        // Only columns that differ from the copy are set. Names cannot be bound as parameters and
        // are joined into the text, so a column's name must first pass the identifier test.
        for (int j = 0; j < campos.size(); ++j)
            if (filas.at(i).value(j) != fOriginales.at(i).value(j)
                && fw::db::EsIdentificadorSQL(campos.at(j)->FieldName())) {
                sets << campos.at(j)->FieldName() + QStringLiteral(" = ?");
                valores << filas.at(i).value(j);
            }
        if (sets.isEmpty())
            continue;
        QStringList donde;
        // The key is compared with its old values, so a row whose key was edited is still found.
        // Values follow the order of the marks: a new NOMBRE for CODIGO 7 gives "SET NOMBRE = ?
        // WHERE CODIGO = ?" with the name first and 7 second.
        for (int p : posicionesClave) {
            donde << campos.at(p)->FieldName() + QStringLiteral(" = ?");
            valores << fOriginales.at(i).value(p);
        }
        const fw::db::TDbResult r =
            c->Exec(QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                        + QStringLiteral(" WHERE ") + donde.join(QStringLiteral(" AND ")),
                    valores);
        if (!r.Ok())
            motivo = r.Error.Text;
    }
    // Commit is not tried after a failed update. When Commit itself fails, its reason is read
    // before Rollback makes another call on the same connection.
    if (!motivo.isEmpty() || !c->Commit()) {
        if (motivo.isEmpty())
            motivo = c->LastError().Text;
        c->Rollback();
        // The changes stay on screen for another try.
        MensajeAviso(QStringLiteral("¡No ha sido posible grabar el registro!. Motivo: ") + motivo);
        return;
    }
    // What was just stored becomes the new base, so a second save sends only later changes and
    // looks for rows by their new key.
    fOriginales.clear();
    for (const fw::dataset::TFila& f : filas)
        fOriginales << QList<QVariant>(f.begin(), f.end());
}

void TfGENEUSQL::pbExportarClick(QObject*)
{
    fw::salidasConsultas::ExportarTexto(ClientDataSet1);
}

void TfGENEUSQL::pbImportarClick(QObject*)
{
    if (pbEditar->isChecked())
        fw::salidasConsultas::ImportarTexto(ClientDataSet1);
}

void TfGENEUSQL::pbExcel_ExportarClick(QObject*)
{
    fw::salidasConsultas::ExportarExcel(ClientDataSet1, QStringLiteral("SQL.XLS"));
}

void TfGENEUSQL::pbImprimirClick(QObject*)
{
    fw::salidasConsultas::Imprimir(ClientDataSet1, Caption(), DBGrid1->font(), false);
}

void TfGENEUSQL::pbImprimir2_ApaisadoClick(QObject*)
{
    fw::salidasConsultas::Imprimir(ClientDataSet1, Caption(), DBGrid1->font(), true);
}

void TfGENEUSQL::pbFontClick(QObject*)
{
    QFont f = DBGrid1->font();
    if (fw::salidasConsultas::ElegirFuente(this, f))
        fw::salidasConsultas::PonerFuenteRejilla(DBGrid1, f, DBGrid1->palette().color(QPalette::Text));
}

void TfGENEUSQL::FiltrarRegistrosporValorClick(QObject* Sender)
{
    fw::salidasConsultas::FiltrarPorValor(Sender, DBGrid1, ClientDataSet1);
}

void TfGENEUSQL::CancelarFiltros1Click(QObject*)
{
    fw::salidasConsultas::CancelarFiltros(ClientDataSet1);
}

void TfGENEUSQL::DBGrid1EditButtonClick(QObject*)
{
    fw::salidasConsultas::VerCampoMemo(DBGrid1, ClientDataSet1, DBGrid1->ReadOnly);
}

void TfGENEUSQL::pbSalirClick(QObject*)
{
    CerrarVentanaMdi(this);
}
