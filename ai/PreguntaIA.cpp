// One question of the assistant (PreguntaIA.h).
#include "ai/PreguntaIA.h"

#include "ai/TOpenAIClient.h"
#include "ai/TextoSQLIA.h"
#include "data/TModuloDatos.h"
#include "tools/ConsultasUsuario.h"
#include "tools/InformesUsuario.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <chrono>

namespace fw::ai {

namespace preguntaIA {

// Takes one question from its text to its answer: PrepararPregunta settles the routing text and
// the prompt, and ExecuteRequest makes one or two model calls according to that routing. On the
// general route the model's SQL goes to the Extraer callback; ExtraerYGuardarDatos does that work,
// reading the rows and keeping them in TConjuntosDatosIA. A later prompt that cites such rows as
// "@1" takes the data set route, with the rows pasted into it. Extraction errors travel as row
// text beginning with "Error", and that prefix decides whether rows are stored and presented.
const QRegularExpression& CitaConjunto()
{
    // Built once, on first use, and shared by later calls. The digits match greedily, so "@12" is
    // one citation and not "@1" followed by a 2.
    static const QRegularExpression re(QStringLiteral("@\\d+"));
    return re;
}

} // namespace preguntaIA

using namespace preguntaIA;

QString TConjuntosDatosIA::StoreDataSet(const QString& Pregunta, const QString& Filas)
{
    // Incremented before use, so the first data set after construction or Reiniciar is "@1".
    ++FNextDataSetId;
    const QString id = QLatin1Char('@') + QString::number(FNextDataSetId);
    FStoredDataSets.append({id, Pregunta.trimmed(), Filas});
    return id;
}

QString TConjuntosDatosIA::CollectDataSets(const QString& Prompt) const
{
    QStringList citas;
    auto it = CitaConjunto().globalMatch(Prompt);
    while (it.hasNext()) {
        const QString cita = it.next().captured(0);
        // A prompt that names "@2" twice gets its rows once, which keeps large row texts from
        // being repeated.
        if (!citas.contains(cita, Qt::CaseInsensitive))
            citas.append(cita);
    }
    // This is a sort of texts, not of numbers: "@10" comes before "@2".
    std::sort(citas.begin(), citas.end());
    QStringList partes;
    for (const QString& cita : std::as_const(citas))
        for (const TStoredDataSet& d : FStoredDataSets)
            if (d.Id.compare(cita, Qt::CaseInsensitive) == 0) {
                partes.append(d.Id + QStringLiteral(" | ") + d.Description + QStringLiteral("\r\n") + d.DataSetText);
                break;
            }
    // Empty when no citation matches a stored set; PrepararPregunta tests for that to send a "not
    // found" notice instead of rows.
    return partes.join(QStringLiteral("\r\n\r\n"));
}

void TConjuntosDatosIA::Reiniciar()
{
    // The counter and the list go back together. Restarting the numbers over a list still holding
    // sets would give two sets the same id, and CollectDataSets stops at the first match.
    FNextDataSetId = 0;
    FStoredDataSets.clear();
}

TPreguntaPreparada PrepararPregunta(const QString& Params, const QString& Prompt, const TConjuntosDatosIA& Conjuntos)
{
    TPreguntaPreparada r;
    // A citation outweighs the origin of the window: a prompt with "@1" sent from the general
    // assistant is answered from the stored rows and generates no SQL.
    r.Enrutado = CitaConjunto().match(Prompt).hasMatch() ? QStringLiteral("Origen:DataSets") : Params;
    // Looks at the routing already decided, so a question from an SQL origin that cites a data set
    // does get its cost row.
    r.FilaCostes = !r.Enrutado.contains(QLatin1String("Origen:GetTransactSQL"));
    r.Prompt = Prompt;
    if (r.Enrutado.contains(QLatin1String("Origen:DataSets"))) {
        const QString conjuntos = Conjuntos.CollectDataSets(Prompt);
        r.Prompt = QStringLiteral("En base a los conjuntos de datos que te proporciono a continuación, responde a esta "
                                  "pregunta: ")
                   + Prompt + QStringLiteral(". Estos son los conjuntos de datos: ")
                   + (conjuntos.isEmpty()
                          ? QStringLiteral("No se han encontrado datasets para los identificadores indicados.")
                          : conjuntos);
    }
    r.Estado = r.Enrutado.contains(QLatin1String("Origen:GetTransactSQL"))
                       || r.Enrutado.contains(QLatin1String("Origen:General"))
                   ? QStringLiteral("Construyendo expresión Transact-SQL...")
                   : QStringLiteral("Pensando...");
    return r;
}

TResultadoPreguntaIA ExecuteRequest(TOpenAIClient& Cliente, const QString& Prompt, const QString& Pregunta,
                                    const QString& PreviousResponseId, const QString& Enrutado,
                                    const TExtraerDatosIA& Extraer, const TEstadoIA& Estado)
{
    TResultadoPreguntaIA r;
    // Starting from the previous id keeps the conversation chain when the first call fails. AskAI
    // replaces it after a good reply, so the second call continues from the first.
    r.ResponseId = PreviousResponseId;
    // The client's counters cover one call only, so they are added up after each one; a general
    // question reports the sum of its two calls.
    auto llamar = [&](const QString& Texto, const QString& Opciones) {
        QString respuesta;
        Cliente.AskAI(Texto, r.ResponseId, respuesta, Opciones);
        r.InputTokens += Cliente.LastInputTokens();
        r.OutputTokens += Cliente.LastOutputTokens();
        return respuesta;
    };
    auto estado = [&](const QString& Texto) {
        if (Estado)
            Estado(Texto);
    };
    try {
        const bool sql = Enrutado.contains(QLatin1String("Origen:GetTransactSQL"));
        const bool general = Enrutado.contains(QLatin1String("Origen:General"));
        // Grid, report and data set questions end here after one plain call, as does a routing
        // text with no known origin.
        if (Enrutado.contains(QLatin1String("Origen:DataSets")) || (!sql && !general)) {
            r.Answer = llamar(Prompt, QString());
            return r;
        }
        estado(QStringLiteral("Construyendo sentencia Transact-SQL..."));
        const QString opciones = Enrutado.contains(QLatin1String("Origen:GetTransactSQL(FullAccess)"))
                                     ? QStringLiteral("GetTransactSQL(FullAccess)")
                                     : QStringLiteral("GetTransactSQL");
        QString sentencia = llamar(Prompt, opciones);
        // Line breaks become spaces, so the statement goes on as a single line.
        sentencia = CleanSqlText(NormalizeLineBreaks(sentencia).replace(QLatin1String("\r\n"), QLatin1String(" ")));
        // Stops here for a refusal from the model, for a reply that yielded no SQL, and for the
        // SQL origins, which want the statement itself and not its rows.
        if (sentencia.startsWith(QLatin1String("Error:")) || sentencia.isEmpty() || sql) {
            r.Answer = sentencia;
            return r;
        }
        estado(QStringLiteral("Extrayendo datos..."));
        // Without a callback the extraction is empty, and the answer becomes the "no data" text.
        const TExtraccionIA datos = Extraer ? Extraer(sentencia) : TExtraccionIA();
        const qint64 ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
        // Percent-encoding keeps "|" and "]" of the statement from breaking the marker's own
        // layout. The statement has to be the last argument, because its "%20" sequences would
        // otherwise be taken for places to fill.
        r.SqlMarker = QStringLiteral("[[SQLTOGGLE|ai-sql-%1|%2]]")
                          .arg(ticks)
                          .arg(QString::fromLatin1(QUrl::toPercentEncoding(sentencia)));
        if (!datos.IdConjunto.isEmpty())
            r.DataSetInfo = QStringLiteral("Id dataset: ") + datos.IdConjunto;
        if (datos.Filas.isEmpty()) {
            r.Answer = QStringLiteral("No existen datos para su consulta. Pruebe a reformular la pregunta.");
        } else if (datos.Filas.startsWith(QLatin1String("Error"))) {
            r.Answer = QStringLiteral("Se ha producido un error al extraer los datos: ") + datos.Filas;
        } else {
            estado(QStringLiteral("Conformando una respuesta..."));
            QString pregunta = Pregunta;
            pregunta.replace(QLatin1Char('\''), QStringLiteral("''"));
            r.Answer = llamar(QStringLiteral("El resultado de la pregunta: ") + pregunta
                                  + QStringLiteral(" es el siguiente dataset: ") + datos.Filas
                                  + QStringLiteral(". Muestra este resultado en el formato más adecuado posible."),
                              QString());
        }
    } catch (const std::exception& e) {
        // Exceptions become text in the result. Tokens and the response id of a call that had
        // already succeeded stay in r, so its use is still reported.
        r.ErrorMessage = QString::fromStdString(e.what());
    }
    return r;
}

QString ExtraerDatosSQL(TModuloDatos& Modulo, const QString& Sentencia)
{
    QString s = Sentencia.trimmed();
    // The statement is about to become a subquery, where a closing semicolon would be a syntax
    // error: "SELECT 1 ; ;" is reduced to "SELECT 1".
    while (s.endsWith(QLatin1Char(';')))
        s = s.chopped(1).trimmed();
    if (!fw::informes::EsSentenciaUnica(s))
        return QStringLiteral("Error. La sentencia contiene más de una instrucción y no se ha ejecutado: ") + s;
    if (!fw::informes::EsConsulta(s))
        return QStringLiteral("Error. Solo se ejecutan consultas de lectura; la sentencia no se ha ejecutado: ") + s;
    fw::db::TDbConnection* conexion = fw::consultasUsuario::ConexionEmpresa();
    if (!conexion)
        return QStringLiteral("Error. No hay conexión con la empresa");
    // The rows beyond the limit are not read at all.
    const QString limitada = QStringLiteral("SELECT * FROM (") + s + QStringLiteral(") consulta_ia")
                             + conexion->Dialect().LimitClause(kMaxFilasIA);
    return Modulo.EjecutarSentenciaSQL(limitada, QStringLiteral("Database"),
                                       QStringLiteral("Query,FieldNamesON,SoloLectura,No Crear Tabla"));
}

TExtraccionIA ExtraerYGuardarDatos(TModuloDatos& Modulo, TConjuntosDatosIA& Conjuntos, const QString& Pregunta,
                                   const QString& Sentencia)
{
    TExtraccionIA r;
    r.Filas = ExtraerDatosSQL(Modulo, Sentencia);
    // Only real rows use up a number; an empty or failed extraction leaves IdConjunto empty and
    // the numbering as it was.
    if (!r.Filas.isEmpty() && !r.Filas.startsWith(QLatin1String("Error")))
        r.IdConjunto = Conjuntos.StoreDataSet(Pregunta, r.Filas);
    return r;
}

} // namespace fw::ai
