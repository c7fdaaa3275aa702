// The SQL console's outputs (chart, text and workbook exports, printing,
// the assistant) and the configuration of a stored statement (users,
// menus, copying it to other statements).
#include "tools/TfGENECSQL.h"

#include "common/services/TfGENEINIC.h"
#include "data/FalloSentencia.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "tools/ConsultasUsuario.h"
#include "tools/InformesUsuario.h"
#include "tools/TfGENELPRO.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QToolButton>

namespace geneCsqlSalidas {

const QString kReabrirCsql = QStringLiteral("Recuerde que los cambios realizados no serán efectivos hasta que las "
                                            "aplicaciones de los usuarios afectados sean cerradas y abiertas de nuevo");

bool EsNumericoCsql(fw::db::TColumnKind Tipo)
{
    using fw::db::TColumnKind;
    return Tipo == TColumnKind::Float || Tipo == TColumnKind::Decimal || Tipo == TColumnKind::Integer
           || Tipo == TColumnKind::SmallInt || Tipo == TColumnKind::BigInt;
}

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
    ModuloDatos->ExportarRegistros(QryConsultasSQL, nullptr, QStringLiteral("SQL.TXT"), QString());
}

void TfGENECSQL::pbImportarClick(QObject*)
{
    if (pbEditar->isChecked() && QryConsultasSQL->Active())
        ModuloDatos->ImportarRegistros(QryConsultasSQL, nullptr, QStringLiteral("SQL.TXT"), QString());
}

void TfGENECSQL::pbExcelClick(QObject*)
{
    if (QryConsultasSQL->State() != fw::dataset::TDataSetState::dsBrowse) {
        MensajeInformacion(QStringLiteral("Debe finalizar la edición o grabación del registro antes de exportar"));
        return;
    }
    ModuloDatos->ExportarRegistrosAExcel(QryConsultasSQL, nullptr, QStringLiteral("SQL"), QString());
}

void TfGENECSQL::Imprimir(bool Apaisado)
{
    TfGENELPRO listado;
    fw::consultasUsuario::MarcarCamposOcultos(*QryConsultasSQL);
    listado.DataSet = QryConsultasSQL;
    listado.Titulo = EditDescripcionFiltro->currentText();
    listado.TieneWordWrap = true;
    listado.ColumnasConTotales = QStringLiteral("Todas");
    listado.Apaisado = Apaisado;
    listado.LBFont = DBGrid1->font();
    QString r;
    MensajeConfirmacion(QStringLiteral("¿Desea realizar una visualización previa?"), QStringLiteral("NO"), r);
    if (r == QLatin1String("SI"))
        listado.Previsualizar();
    else
        listado.Imprimir();
}

void TfGENECSQL::pbImprimirClick(QObject*)
{
    Imprimir(false);
}

void TfGENECSQL::pbImprimir2_ApaisadoClick(QObject*)
{
    Imprimir(true);
}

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
        if (!EsNumericoCsql(campos.at(c)->DataType()))
            continue;
        QString linea = QStringLiteral("Titulo=") + campos.at(c)->FieldName() + QLatin1Char(';');
        linea += esTarta ? QStringLiteral("Tipo=Tarta;Color=;Marcas=SI;")
                         : QStringLiteral("Tipo=Barras;Color=") + colores.value(qMin(serie, 4)) + QLatin1Char(';');
        linea += QStringLiteral("IncluirEnLeyenda=SI;Valores=");
        double otros = 0;
        for (int i = 0; i < filas.size(); ++i) {
            const double v = filas.at(i).value(c).toDouble();
            if (i < n)
                linea += QString::number(i + 1) + QLatin1Char(':') + TextoNumeroCsql(v) + QLatin1Char(':')
                         + filas.at(i).value(0).toString() + QStringLiteral(":/");
            else
                otros += v;
        }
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
    if (!PuertaPantallas().PreguntarIA(QString(), QStringLiteral("Origen:GetTransactSQL(FullAccess)"), respuesta)
        || respuesta.trimmed().isEmpty())
        return;
    // The assistant's statement only reads.
    SentenciaSQL->setPlainText(respuesta);
    pbEditar->setChecked(false);
    pbEjecutarClick();
}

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
    const QString texto = ListaInstrucciones.join(QStringLiteral("\r\n"));
    const QStringList actuales = fw::informes::ValorClave(texto, QStringLiteral("UsuariosAutorizados"))
                                     .split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString usuarios = ModuloDatos->EjecutarSentenciaSQL(
        QStringLiteral("SELECT Codigo, Nombre FROM USUARIO ORDER BY Codigo"), QStringLiteral("DatabaseGeneral"));
    if (EsFalloSentenciaSQL(usuarios))
        return;
    QStringList ofrecidos;
    for (const QString& fila : LineasTexto(usuarios)) {
        const QString codigo = fila.section(QLatin1Char('|'), 0, 0);
        ofrecidos << (actuales.contains(codigo) ? QStringLiteral("*") : QString()) + codigo + QStringLiteral(" - ")
                         + fila.section(QLatin1Char('|'), 1);
    }
    const QString elegidos = PuertaPantallas().SeleccionOpciones(
        QStringLiteral(
            "Titulo=Seleccion de Usuarios\r\nFormato=0,0,300,0\r\nModo=Multiple\r\nOpciones=AccionCancelarON"),
        ofrecidos.join(QStringLiteral("\r\n")));
    // Cancelling keeps the list; an accepted empty choice lifts it.
    if (elegidos == QLatin1String("Cancelar"))
        return;
    QString valor;
    for (const QString& l : LineasTexto(elegidos))
        valor += l.section(QLatin1Char(' '), 0, 0) + QLatin1Char(',');
    FusionarInstrucciones({QStringLiteral("UsuariosAutorizados=") + valor});
    PreguntarGuardarConfiguracion();
}

void TfGENECSQL::pbConfigurar_PersonalizarMenuClick(QObject*)
{
    const QStringList actuales = fw::informes::ValorClave(ListaInstrucciones.join(QStringLiteral("\r\n")),
                                                          QStringLiteral("AplicacionesContenedoras"))
                                     .split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList ofrecidas;
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        for (int n = 100; n <= 9900; n += 100) {
            const QString entrada = servicios->GetEntradaRAVAVUMAP(QString::number(n));
            if (!entrada.isEmpty())
                ofrecidas << (actuales.contains(entrada) ? QStringLiteral("*") : QString()) + entrada;
        }
    const QString elegidas = PuertaPantallas().SeleccionOpciones(
        QStringLiteral("Titulo=Seleccion de Aplicaciones Contenedoras\r\nFormato=0,0,300,0\r\nModo=Multiple\r\n"
                       "Opciones=Ordenada,AccionCancelarON"),
        ofrecidas.join(QStringLiteral("\r\n")));
    if (elegidas == QLatin1String("Cancelar"))
        return;
    QString valor;
    for (const QString& l : LineasTexto(elegidas))
        valor += l + QLatin1Char(',');
    FusionarInstrucciones({QStringLiteral("AplicacionesContenedoras=") + valor});
    PreguntarGuardarConfiguracion();
}

void TfGENECSQL::pbCopiar_ConfiguracionClick(QObject*)
{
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
    if (!c || !c->BeginTransaction())
        return;
    bool correcto = true;
    for (const QString& d : LineasTexto(elegidas))
        correcto =
            c->Exec(QStringLiteral("UPDATE FILTRO SET Instrucciones = ? WHERE NombreTabla = ? AND Descripcion = ?"),
                    {ListaInstrucciones.join(QStringLiteral("\r\n")), QStringLiteral("SQL"), d})
                .Ok()
            && correcto;
    if (!correcto || !c->Commit()) {
        c->Rollback();
        MensajeAviso(QStringLiteral("¡Imposible grabar el registro!"));
        return;
    }
    MensajeInformacion(kReabrirCsql);
}
