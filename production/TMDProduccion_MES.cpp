// The export of a work order to the plant's MES service: the article it
// makes, its components, the order and its operations (phases), one record
// each, every record sent logged in LOGMES with the service's verdict.
#include "production/TMDProduccion.h"

#include "data/TModuloDatos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "production/EnvioMES.h"

#include <QRegularExpression>
#include <cmath>

namespace tmdProduccionMES {

// Another export taking the log number meanwhile is met by reading it
// again, a bounded number of times.
constexpr int kIntentosLogMES = 20;

// Turns a database value into the text the service receives. Null becomes an empty text; a value
// held as a number is written with up to 15 significant digits and no padding zeros, so 2.50 goes
// out as 2.5 and 12.0 as 12. A value held as text is only trimmed, even when it looks like a
// number, so that a code such as 007 keeps its zeros.
QString TextoMES(const QVariant& Valor)
{
    if (Valor.isNull())
        return QStringLiteral("");
    bool numero = false;
    const double n = Valor.toDouble(&numero);
    if (numero && Valor.typeId() != QMetaType::QString)
        return QString::number(n, 'g', 15);
    return Valor.toString().trimmed();
}

// Finds one setting in a text of "name=value" lines. The first line whose name matches, whatever
// its case, wins; a line with no "=", or nothing before it, is passed over. The value runs from
// the first "=" to the end of the line, so it may hold further "=" signs. A missing name gives a
// null string, which callers see as empty.
QString ValorCfgMES(const QString& Configuracion, const QString& Nombre)
{
    for (const QString& linea : Configuracion.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (igual > 0 && linea.left(igual).trimmed().compare(Nombre, Qt::CaseInsensitive) == 0)
            return linea.mid(igual + 1).trimmed();
    }
    return QString();
}

} // namespace tmdProduccionMES

using namespace tmdProduccionMES;

// Sends the records in the order in which they refer to each other: articles first, then the order
// that names its article, then the phases that name the order. The returned text is the service's
// answer to the last record sent; the answers to the earlier ones are kept in LOGMES. It is also
// empty when there is no connection or no such order.
QString TMDProduccion::ExportarOrdenMES(int NumeroOrden)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return QString();
    // Only the newest configuration row counts; the same text is read here for the sequence and
    // handed whole to the sender.
    const QString configuracion =
        c->Scalar(QStringLiteral("SELECT CfgMES FROM PARAPROD ORDER BY IdRegistro DESC LIMIT 1")).toString();
    const QString secuencia = ValorCfgMES(configuracion, QStringLiteral("SecuenciaAExportar"));
    QString respuesta;

    // Sends one record and logs it. The answer goes into the shared respuesta, cleared first so
    // that the answer to the previous record cannot be taken for this one; an empty answer is
    // logged as Correcta.
    const auto enviar = [&](const QString& Tipo, const QStringList& Datos, const QString& TipoLog,
                            const QString& IdRegistro) {
        respuesta.clear();
        EnvioMES()->EnviarDatosPRUNAX(configuracion, Tipo, respuesta, Datos);
        const QDateTime ahora = QDateTime::currentDateTime();
        // The time is logged to the whole second, without milliseconds.
        const QDateTime hora(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
        // The sending stays outside this loop: a repeated log number repeats the insert alone,
        // never the record already sent.
        for (int intento = 0; intento < kIntentosLogMES; ++intento) {
            const int id =
                static_cast<int>(fw::db::NumeroDeValor(c->Scalar(QStringLiteral("SELECT MAX(Id) FROM LOGMES")))) + 1;
            const fw::db::TDbResult r = c->Exec(
                QStringLiteral("INSERT INTO LOGMES (Id, TipoRegistro, IdRegistro, Situacion, Fecha, Hora, Respuesta) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {id, TipoLog, IdRegistro,
                 respuesta.isEmpty() ? QStringLiteral("Correcta") : QStringLiteral("Incorrecta"),
                 QDateTime(ahora.date(), QTime(0, 0)), hora, respuesta.isEmpty() ? QStringLiteral("") : respuesta});
            // Only a duplicate key is worth another try with a fresh number; success or any other
            // error ends the loop.
            if (r.Ok() || r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
                break;
        }
    };

    QString articulo, nombreArticulo, descripcion, cantidad;
    bool hayOrden = false;
    // The left join keeps an order whose article has no row in ARTICULO; hayOrden is what tells a
    // missing order from one with empty fields.
    c->ReadRows(QStringLiteral("SELECT O.Descripcion, O.CodigoArticulo, A.Descripcion, O.Cantidad FROM ORDEN O "
                               "LEFT JOIN ARTICULO A ON A.Codigo = O.CodigoArticulo WHERE O.Numero = ?"),
                {NumeroOrden}, 4, [&](const QVariant* v) {
                    hayOrden = true;
                    descripcion = TextoMES(v[0]);
                    articulo = TextoMES(v[1]);
                    nombreArticulo = TextoMES(v[2]);
                    cantidad = TextoMES(v[3]);
                });
    if (!hayOrden)
        return QString();
    const QString orden = QString::number(NumeroOrden);
    const QString referencia = QStringLiteral("ManufacturingReference");
    enviar(referencia,
           {QStringLiteral("manufacturingReference=") + articulo,
            QStringLiteral("manufacturingReferenceName=") + nombreArticulo, QStringLiteral("recordState=OP")},
           QStringLiteral("Articulo"), articulo);

    QList<QPair<QString, QString>> componentes;
    // The rows are gathered before any is sent, so the read is over when enviar runs its own
    // statements on the same connection. Each CORDEN row gives a record: a component used in two
    // operations is sent twice.
    c->ReadRows(QStringLiteral("SELECT CodigoComponente, Descripcion FROM CORDEN WHERE NumeroOrden = ? "
                               "ORDER BY NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente"),
                {NumeroOrden}, 2, [&](const QVariant* v) { componentes << qMakePair(TextoMES(v[0]), TextoMES(v[1])); });
    for (const auto& co : componentes)
        enviar(referencia,
               {QStringLiteral("manufacturingReference=") + co.first,
                QStringLiteral("manufacturingReferenceName=") + co.second, QStringLiteral("recordState=OP")},
               QStringLiteral("Articulo"), co.first);

    // The order takes the article's name as its own, and a fixed duration of 0; real durations go
    // with the phases.
    enviar(QStringLiteral("ManufacturingOrder"),
           {QStringLiteral("manufacturingOrder=") + orden, QStringLiteral("manufacturingOrderName=") + nombreArticulo,
            QStringLiteral("manufacturingOrderDescription=") + descripcion,
            QStringLiteral("manufacturingReference=") + articulo, QStringLiteral("standardProdDuration=0"),
            QStringLiteral("plannedQuantity=") + cantidad, QStringLiteral("manufacturingState=Abierta"),
            QStringLiteral("recordState=OP")},
           QStringLiteral("Orden"), orden);

    QString sentencia = QStringLiteral("SELECT Descripcion, TiempoEjecucionPrev, CodigoProceso, NumeroSecuencia FROM "
                                       "OORDEN WHERE NumeroOrden = ?");
    QVariantList valores{NumeroOrden};
    // A configured sequence limits the export to that operation: 20 sends phase 20 alone. One that
    // is not a whole number ends the export here, with the articles and the order already sent.
    if (!secuencia.isEmpty()) {
        bool ok = false;
        const int s = secuencia.toInt(&ok);
        if (!ok)
            return respuesta;
        sentencia += QStringLiteral(" AND NumeroSecuencia = ?");
        valores << s;
    }
    // Tiempo is used below as a rate per hour, despite its name: it is sent as standardProdRate
    // and divides 3600 to give the seconds per piece.
    struct TFase {
        QString Descripcion, Proceso, Secuencia;
        double Tiempo = 0;
    };
    QList<TFase> fases;
    c->ReadRows(sentencia + QStringLiteral(" ORDER BY NumeroOrden, NumeroSecuencia"), valores, 4,
                [&](const QVariant* v) {
                    fases << TFase{TextoMES(v[0]), TextoMES(v[2]), TextoMES(v[3]), fw::db::NumeroDeValor(v[1])};
                });
    const QString categoria =
        ModuloDatos ? ModuloDatos->CategoriaGrupoPorDefecto(QStringLiteral("Proceso")) : QString();
    for (const TFase& f : fases) {
        // A process may belong to several analysis groups; the lowest group code of the default
        // category is taken.
        const QString grupo =
            TextoMES(c->Scalar(QStringLiteral("SELECT T.GrupoAnalisis FROM GRANTAB T JOIN GRANALIS G "
                                              "ON G.Codigo = T.GrupoAnalisis WHERE T.NombreTabla = 'PROCESO' "
                                              "AND T.ClaveTabla = ? AND G.CategoriaGrupo = ? "
                                              "ORDER BY T.NombreTabla, T.ClaveTabla, T.GrupoAnalisis LIMIT 1"),
                               {f.Proceso, categoria.isNull() ? QStringLiteral("") : categoria}));
        // An operation without a rate has no duration to give.
        const long long duracion = f.Tiempo != 0 ? static_cast<long long>(std::trunc(3600.0 / f.Tiempo)) : 0;
        // The duration is cut to whole seconds while the rate keeps its decimals: a rate of 120
        // gives 30, a rate of 7 gives 514 from 514.28. Every phase is logged under the order
        // number, not under its own sequence.
        enviar(QStringLiteral("ManufacturingPhase"),
               {QStringLiteral("manufacturingOrder=") + orden, QStringLiteral("manufacturingPhase=") + f.Secuencia,
                QStringLiteral("manufacturingPhaseName=") + f.Proceso,
                QStringLiteral("manufacturingPhaseDescription=") + f.Descripcion,
                QStringLiteral("workplaceGroup=") + grupo,
                QStringLiteral("standardProdDuration=") + QString::number(duracion),
                QStringLiteral("standardProdRate=") + QString::number(f.Tiempo, 'g', 15),
                QStringLiteral("plannedQuantity=") + cantidad, QStringLiteral("manufacturingState=Abierta"),
                QStringLiteral("recordState=OP")},
               QStringLiteral("Operaciones"), orden);
    }
    return respuesta;
}
