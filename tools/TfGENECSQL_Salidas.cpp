// The SQL console's outputs (chart, text and workbook exports, printing,
// the assistant) and the configuration of a stored statement (users,
// menus, copying it to other statements).
#include "tools/TfGENECSQL.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/FalloSentencia.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Dialect.h"
#include "tools/ConsultasUsuario.h"
#include "tools/EleccionesInformes.h"
#include "tools/InformesUsuario.h"
#include "tools/SalidasConsultas.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QToolButton>

namespace geneCsqlSalidas {

// Shown after a change to the users or menus and also after copying the configuration to other
// statements.
const QString kReabrirCsql = QStringLiteral("Recuerde que los cambios realizados no serán efectivos hasta que las "
                                            "aplicaciones de los usuarios afectados sean cerradas y abiertas de nuevo");

// Decides which columns pbGraficoClick draws as a series; dates, texts and other kinds are left
// out.
bool EsNumericoCsql(fw::db::TColumnKind Tipo)
{
    using fw::db::TColumnKind;
    return Tipo == TColumnKind::Float || Tipo == TColumnKind::Decimal || Tipo == TColumnKind::Integer
           || Tipo == TColumnKind::SmallInt || Tipo == TColumnKind::BigInt;
}

// If FormatearNumero leaves its output empty, Qt's plain rendering is used, so a point of the
// chart does not lose its value.
QString TextoNumeroCsql(double Valor)
{
    QString t;
    FormatearNumero(-1, Valor, t);
    return t.isEmpty() ? QString::number(Valor) : t;
}

} // namespace geneCsqlSalidas

using namespace geneCsqlSalidas;

void TfGENECSQL::pbExportarClick(QObject*)
{
    fw::salidasConsultas::ExportarTexto(QryConsultasSQL);
}

void TfGENECSQL::pbImportarClick(QObject*)
{
    // Rows come in only while editing is switched on; otherwise the click does nothing.
    if (pbEditar->isChecked())
        fw::salidasConsultas::ImportarTexto(QryConsultasSQL);
}

void TfGENECSQL::pbExcelClick(QObject*)
{
    fw::salidasConsultas::ExportarExcel(QryConsultasSQL, QStringLiteral("SQL"));
}

void TfGENECSQL::pbImprimirClick(QObject*)
{
    fw::salidasConsultas::Imprimir(QryConsultasSQL, EditDescripcionFiltro->currentText(), DBGrid1->font(), false);
}

void TfGENECSQL::pbImprimir2_ApaisadoClick(QObject*)
{
    // Differs from pbImprimirClick only in the last argument, which asks for the landscape page.
    fw::salidasConsultas::Imprimir(QryConsultasSQL, EditDescripcionFiltro->currentText(), DBGrid1->font(), true);
}

void TfGENECSQL::pbFontClick(QObject*)
{
    // A copy: if the user cancels, the grid keeps the font it had. The colour is not chosen here;
    // it is read from the grid and saved along with the font.
    QFont f = DBGrid1->font();
    if (!fw::salidasConsultas::ElegirFuente(this, f))
        return;
    const QColor color = DBGrid1->palette().color(QPalette::Text);
    fw::salidasConsultas::PonerFuenteRejilla(DBGrid1, f, color);
    // Kept with the statement when it is saved.
    FusionarInstrucciones({QStringLiteral("Font=") + fw::salidasConsultas::TextoFuente(f, color)});
}

void TfGENECSQL::pbGridClick(QObject*)
{
    PanelSentenciaSQL->setVisible(!pbGrid->isChecked());
}

void TfGENECSQL::pbCopiar2_AOtrasEmpresasClick(QObject*)
{
    // The statements the user sees, and only those, go to the companies
    // the user chooses.
    TContextoDatos* sc = ContextoDatos();
    // With no statement listed, the filter below would hold an empty IN (), which is not valid
    // SQL.
    if (!sc || !sc->Database() || EditDescripcionFiltro->count() == 0)
        return;
    QStringList vistas;
    for (int i = 0; i < EditDescripcionFiltro->count(); ++i)
        vistas << fw::db::TDialect::QuoteText(EditDescripcionFiltro->itemText(i));
    TZRBTable tabla(this);
    tabla.SetConnection(sc->Database());
    tabla.SetTableName(QStringLiteral("FILTRO"));
    if (!PuertaPantallas().AperturaTablaOK(&tabla))
        return;
    // With the statements A and B the filter reads NombreTabla = 'SQL' AND Descripcion IN
    // ('A','B'), so rows that FILTRO keeps under another NombreTabla stay out of the copy.
    tabla.SetFilter(QStringLiteral("NombreTabla = ") + fw::db::TDialect::QuoteText(QStringLiteral("SQL"))
                    + QStringLiteral(" AND Descripcion IN (") + vistas.join(QLatin1Char(',')) + QLatin1Char(')'));
    tabla.SetFiltered(true);
    ServiciosBusqueda().CopiarRegistrosAOtrasEmpresas(&tabla, QString());
    tabla.Close();
}

void TfGENECSQL::FiltrarRegistrosporValorClick(QObject* Sender)
{
    fw::salidasConsultas::FiltrarPorValor(Sender, DBGrid1, QryConsultasSQL);
}

void TfGENECSQL::FiltrarRegistrosporValoresDesdeHasta1Click(QObject*)
{
    // Two bare objects act as senders, and the object name is all that tells the lower limit from
    // the upper one. The second filter is asked for only if the first was accepted.
    QObject desde, hasta;
    desde.setObjectName(QStringLiteral("FiltrarRegistrosporValorDesde"));
    hasta.setObjectName(QStringLiteral("FiltrarRegistrosporValorHasta"));
    if (fw::salidasConsultas::FiltrarPorValor(&desde, DBGrid1, QryConsultasSQL))
        fw::salidasConsultas::FiltrarPorValor(&hasta, DBGrid1, QryConsultasSQL);
}

void TfGENECSQL::CancelarFiltros1Click(QObject*)
{
    fw::salidasConsultas::CancelarFiltros(QryConsultasSQL);
}

void TfGENECSQL::BuscarRegistroconValorIguala1Click(QObject*)
{
    fw::salidasConsultas::BuscarValorIgual(DBGrid1, QryConsultasSQL);
}

void TfGENECSQL::DBGrid1EditButtonClick(QObject*)
{
    fw::salidasConsultas::VerCampoMemo(DBGrid1, QryConsultasSQL, DBGrid1->ReadOnly);
}

void TfGENECSQL::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    const bool ctrlMayus = Shift.testFlag(Qt::ControlModifier) && Shift.testFlag(Qt::ShiftModifier);
    if (ctrlMayus && Key == Qt::Key_C) {
        // Without a current row there is nothing to copy, but the key is consumed all the same.
        if (ModuloDatos && QryConsultasSQL->Active() && !QryConsultasSQL->Eof())
            ModuloDatos->CopiarRegistroAlBuffer(QryConsultasSQL);
        // The zero marks the key as used, and the return keeps the combination from reaching the
        // base form.
        Key = 0;
        return;
    }
    if (ctrlMayus && Key == Qt::Key_V) {
        // Only rows that may be changed take the buffer.
        if (ModuloDatos && QryConsultasSQL->Active() && pbEditar->isChecked() && !DBGrid1->ReadOnly)
            ModuloDatos->PegarRegistroDelBuffer(QryConsultasSQL, QString());
        Key = 0;
        return;
    }
    // F9 has to come alone: with Ctrl, Shift or Alt it goes on to the base form.
    if (Key == Qt::Key_F9 && Shift == Qt::NoModifier) {
        pbEjecutarClick();
        Key = 0;
        return;
    }
    fw::ui::TForm::FormKeyDown(Key, Shift);
}

// Builds a header text and one line for each numeric column, then hands both to VisualizarGrafico.
// The first n rows become points of their own and the rest are added into one point called Otros.
// The first column of the rows gives the labels, whatever its type.
void TfGENECSQL::pbGraficoClick(QObject*)
{
    fw::dataset::TMemDataSet* q = QryConsultasSQL;
    if (!q->Active() || q->RecordCount() == 0) {
        MensajeInformacion(QStringLiteral("No es posible realizar una representación gráfica de los datos"));
        return;
    }
    QString valores = QStringLiteral("10");
    MensajePedirDato(QStringLiteral("Introduzca el número de Valores a Representar"), valores);
    if (!ValidarEntero(valores, QStringLiteral("Valores a Representar")))
        return;
    const int n = valores.trimmed().toInt();
    QString tarta;
    MensajeConfirmacion(QStringLiteral("¿Desea que la representación sea en forma de tarta?"), QStringLiteral("NO"),
                        tarta);
    // Anything other than an exact SI draws bars.
    const bool esTarta = tarta == QLatin1String("SI");
    const QString cabecera = QStringLiteral("Titulo=") + EditDescripcionFiltro->currentText() + QLatin1Char(';')
                             + (esTarta ? QStringLiteral("Medidas=450x300;") : QStringLiteral("Medidas=400x300;"))
                             + QStringLiteral("PanelControl=SI;StatusBar=SI;Leyenda=SI;");
    static const QStringList colores = {QStringLiteral("Rojo"), QStringLiteral("Verde"), QStringLiteral("Azul"),
                                        QStringLiteral("Amarillo"), QStringLiteral("Magenta")};
    const QList<fw::dataset::TFila> filas = q->Filas();
    const QList<fw::dataset::TField*>& campos = q->Fields();
    QString datos;
    int serie = 0;
    for (int c = 0; c < campos.size(); ++c) {
        // The position c serves the field list and the values of a row alike, so it also advances
        // over skipped columns; serie counts only the drawn ones.
        if (!EsNumericoCsql(campos.at(c)->DataType()))
            continue;
        QString linea = QStringLiteral("Titulo=") + campos.at(c)->FieldName() + QLatin1Char(';');
        // Bars take the colours in order and stay with Magenta from the fifth series on; a pie
        // leaves the colour blank.
        linea += esTarta ? QStringLiteral("Tipo=Tarta;Color=;Marcas=SI;")
                         : QStringLiteral("Tipo=Barras;Color=") + colores.value(qMin(serie, 4)) + QLatin1Char(';');
        linea += QStringLiteral("IncluirEnLeyenda=SI;Valores=");
        double otros = 0;
        for (int i = 0; i < filas.size(); ++i) {
            const double v = filas.at(i).value(c).toDouble();
            // Points count from 1 and are written as position:value:label, so a second row
            // labelled Norte gives "2:", its value and ":Norte:/".
            if (i < n)
                linea += QString::number(i + 1) + QLatin1Char(':') + TextoNumeroCsql(v) + QLatin1Char(':')
                         + filas.at(i).value(0).toString() + QStringLiteral(":/");
            else
                otros += v;
        }
        // With 12 rows and n = 10, rows 11 and 12 are added up into a point at position 11. A
        // remainder that adds up to 0 is not drawn.
        if (filas.size() > n && otros != 0)
            linea += QString::number(n + 1) + QLatin1Char(':') + TextoNumeroCsql(otros) + QStringLiteral(":Otros:/");
        datos += linea + QStringLiteral("\r\n");
        ++serie;
    }
    ModuloDatos->VisualizarGrafico(cabecera, datos);
}

void TfGENECSQL::pbIAGClick(QObject*)
{
    QString respuesta;
    // A blank answer counts as no answer: the editor keeps the statement it had.
    if (!PuertaPantallas().PreguntarIA(QString(), QStringLiteral("Origen:GetTransactSQL(FullAccess)"), respuesta)
        || respuesta.trimmed().isEmpty())
        return;
    // The assistant's statement goes into the editor for the user to read
    // and run: it is not run by itself (with full rights the model may have
    // written anything).
    SentenciaSQL->setPlainText(respuesta);
    // With pbEditar off, importing rows and pasting the buffer are refused until the user switches
    // editing on again.
    pbEditar->setChecked(false);
}

// Called once the new instructions are already merged into ListaInstrucciones: any answer but SI
// leaves them there without going on to save the statement.
void TfGENECSQL::PreguntarGuardarConfiguracion()
{
    MensajeInformacion(kReabrirCsql);
    QString r;
    MensajeConfirmacion(
        QStringLiteral("Para que los cambios realizados queden registrados debe guardar la Sentencia SQL "
                       "actual. ¿Desea hacerlo a continuación?"),
        QStringLiteral("NO"), r);
    if (r == QLatin1String("SI"))
        pbGuardar_FiltroClick();
}

void TfGENECSQL::pbUsuarios_RestringirAccesoClick(QObject*)
{
    // The value is a comma-separated list kept under its key. Empty parts are dropped, so
    // "U1,,U2," gives U1 and U2, and an empty value gives an empty list rather than one blank
    // user.
    const std::optional<QString> valor = eleccionesInformes::ElegirUsuariosAutorizados(
        fw::informes::ValorClave(ListaInstrucciones.join(QStringLiteral("\r\n")), QStringLiteral("UsuariosAutorizados"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts),
        false);
    // No value means that nothing is changed. An empty text does count as a value and replaces the
    // earlier list.
    if (!valor)
        return;
    FusionarInstrucciones({QStringLiteral("UsuariosAutorizados=") + *valor});
    PreguntarGuardarConfiguracion();
}

void TfGENECSQL::pbConfigurar_PersonalizarMenuClick(QObject*)
{
    // Follows the same path as the users: read the current value by its key, let the user choose,
    // merge the result and offer to save it.
    const std::optional<QString> valor = eleccionesInformes::ElegirAplicacionesContenedoras(
        fw::informes::ValorClave(ListaInstrucciones.join(QStringLiteral("\r\n")),
                                 QStringLiteral("AplicacionesContenedoras"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts));
    if (!valor)
        return;
    FusionarInstrucciones({QStringLiteral("AplicacionesContenedoras=") + *valor});
    PreguntarGuardarConfiguracion();
}

void TfGENECSQL::pbCopiar_ConfiguracionClick(QObject*)
{
    // The stored SQL statements are the options; the answer is read further down as one
    // description per line.
    const QString elegidas = PuertaPantallas().SeleccionOpciones(
        QStringLiteral("Titulo=Selección de Consultas SQL\r\nFormato=0,0,300,0\r\nModo=Multiple"),
        ModuloDatos->GetFormatosPersonalizados(QString(), QString(), QStringLiteral("SQL")));
    if (elegidas.isEmpty())
        return;
    QString r;
    MensajeConfirmacion(QStringLiteral("¿Está seguro de querer copiar la configuración a las consultas SQL indicadas?"),
                        QStringLiteral("NO"), r);
    if (r != QLatin1String("SI"))
        return;
    fw::db::TDbConnection* c = fw::consultasUsuario::ConexionEmpresa();
    // The updates share one transaction, so either the chosen statements all take the
    // configuration or none of them does.
    if (!c || !c->BeginTransaction())
        return;
    bool correcto = true;
    // Exec stands to the left of the &&, so it runs for each description even after a failure, and
    // one failure is enough to leave correcto false. The whole list of instructions is written, a
    // Font entry included, and replaces what the target statement had.
    for (const QString& d : LineasTexto(elegidas))
        correcto =
            c->Exec(QStringLiteral("UPDATE FILTRO SET Instrucciones = ? WHERE NombreTabla = ? AND Descripcion = ?"),
                    {ListaInstrucciones.join(QStringLiteral("\r\n")), QStringLiteral("SQL"), d})
                .Ok()
            && correcto;
    // The commit is tried only if the updates went well, and a failed commit is rolled back too.
    if (!correcto || !c->Commit()) {
        c->Rollback();
        MensajeAviso(QStringLiteral("¡Imposible grabar el registro!"));
        return;
    }
    MensajeInformacion(kReabrirCsql);
}
