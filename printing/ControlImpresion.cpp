/*
 * Decides which print control applies to a kind of document and keeps the log of what was printed.
 * The control comes from a general setting, which may defer to the template that last printed a
 * document of the same table. A document is known by a text key built from its key fields; the
 * same key must be used to record a print and to look it up later, since rows are matched by
 * equality. Looking up and recording work on the connection they are given, while the control and
 * the key read through the global ModuloDatos and fall back to "Ninguno" or an empty text without
 * it.
 */
#include "printing/ControlImpresion.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Dialect.h"
#include "platform/format/Regional.h"

#include <QSqlQuery>

namespace fw::impresion {

namespace {

// The answer for every case where no control can be determined: no setting, a failed query, no
// recorded print or an empty value.
const QString kNingunoControl = QStringLiteral("Ninguno");

// Newest first; an empty date or time counts as the oldest on both engines.
const QString kOrdenControlImpresion =
    QStringLiteral(" ORDER BY CASE WHEN CTRLIMPR.Fecha IS NULL THEN 1 ELSE 0 END, CTRLIMPR.Fecha DESC,"
                   " CASE WHEN CTRLIMPR.Hora IS NULL THEN 1 ELSE 0 END, CTRLIMPR.Hora DESC, CTRLIMPR.Id DESC LIMIT 1");

// Reads one field of the general parameters as trimmed text. A missing module, a closed or empty
// table and an unknown field all give an empty text, which the caller treats as "not set".
QString ParametroGeneralControl(const QString& Campo)
{
    if (!ModuloDatos || !ModuloDatos->ParamGenerales || !ModuloDatos->ParamGenerales->Active()
        || TModuloDatos::EsTablaVacia(ModuloDatos->ParamGenerales))
        return QString();
    const fw::dataset::TField* f = ModuloDatos->ParamGenerales->FindField(Campo);
    return f ? f->AsString().trimmed() : QString();
}

} // namespace

QString ControlImpresionEfectivo(const QString& NombreTabla)
{
    const QString general = ParametroGeneralControl(QStringLiteral("ControlImpresionGeneral"));
    if (general.isEmpty())
        return kNingunoControl;
    // Any setting without "Por Impreso" in it is the answer itself, and the log is not queried.
    if (!general.contains(QLatin1String("Por Impreso")))
        return general;
    if (!ModuloDatos)
        return kNingunoControl;
    // The control of the template that printed a document of the table last.
    bool correcta = false;
    // The join drops log rows whose template no longer exists. The shared ordering ends in LIMIT
    // 1, so at most one row comes back.
    const QList<QVariantList> filas = ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT IMPRESO.ControlImpresion FROM CTRLIMPR"
                       " JOIN IMPRESO ON CTRLIMPR.CodigoImpreso = IMPRESO.Codigo"
                       " WHERE IMPRESO.TablaControlImpresion = ?")
            + kOrdenControlImpresion,
        {NombreTabla}, QStringLiteral("Open"), nullptr, &correcta);
    if (!correcta || filas.isEmpty() || filas.first().isEmpty())
        return kNingunoControl;
    QString control = filas.first().first().toString().trimmed();
    // The template defers to the general setting: with "Por Impreso (X)" the parentheses are at 12
    // and 14, so mid(13, 1) gives "X". Without a closed pair the text stays empty and the result
    // is "Ninguno".
    if (control == QLatin1String("Por Defecto")) {
        const qsizetype a = general.indexOf(u'(');
        const qsizetype b = general.indexOf(u')', a + 1);
        control = a >= 0 && b > a ? general.mid(a + 1, b - a - 1).trimmed() : QString();
    }
    return control.isEmpty() ? kNingunoControl : control;
}

QString ClaveDocumentoImpreso(fw::dataset::TDataSet* Temporal, const QString& TablaControl)
{
    if (!Temporal || !ModuloDatos)
        return QString();
    // The order of the index fields sets the order of the values in the key, so changing an index
    // definition changes the keys and older log rows no longer match.
    QStringList campos;
    if (!TablaControl.trimmed().isEmpty()) {
        try {
            campos = ModuloDatos->NombreCamposIndice(TablaControl.trimmed(), QString())
                         .split(u';', Qt::SkipEmptyParts);
        } catch (const std::exception&) {
            campos.clear(); // a control table without a catalog: Temporal's own key below
        }
    }
    if (campos.isEmpty()) {
        if (auto* t = qobject_cast<TZRBTable*>(Temporal))
            campos = ModuloDatos->NombreCamposIndice(t, QString()).split(u';', Qt::SkipEmptyParts);
    }
    // Fields that Temporal lacks are skipped without leaving a gap: of three key fields with the
    // second one missing, the key is "A|7", not "A||7".
    QStringList valores;
    for (const QString& c : campos)
        if (const fw::dataset::TField* f = Temporal->FindField(c.trimmed()))
            valores << TModuloDatos::TextoCampoClave(f);
    return valores.join(u'|');
}

TRegistroImpresion UltimaImpresion(fw::db::TDbConnection& Conexion, const QString& CodigoImpreso,
                                   const QString& ClaveRegistro)
{
    TRegistroImpresion r;
    fw::db::TDbError error;
    auto q = Conexion.Select(QStringLiteral("SELECT CTRLIMPR.ClaveRegistro, CTRLIMPR.Fecha, CTRLIMPR.Hora,"
                                            " CTRLIMPR.CodigoUsuario FROM CTRLIMPR"
                                            " WHERE CTRLIMPR.CodigoImpreso = ? AND CTRLIMPR.ClaveRegistro = ?")
                                 + kOrdenControlImpresion,
                             {CodigoImpreso, ClaveRegistro}, &error);
    // A failed query and a document never printed look the same to the caller: Existe stays false
    // and the error is not passed on.
    if (!q || !q->next())
        return r;
    const fw::db::TDialect& d = Conexion.Dialect();
    r.Existe = true;
    r.ClaveRegistro = q->value(0).toString();
    // Date and time go through the dialect, because the database engines may hand them over in
    // different forms.
    r.Fecha = d.FromDb(q->value(1), fw::db::TColumnKind::DateTime).toDateTime();
    r.Hora = d.FromDb(q->value(2), fw::db::TColumnKind::DateTime).toDateTime();
    r.CodigoUsuario = q->value(3).toString();
    return r;
}

bool RegistrarImpresion(fw::db::TDbConnection& Conexion, const QString& CodigoImpreso, const QString& NombreTabla,
                        const QString& ClaveRegistro, const QString& CodigoUsuario, const QDateTime& Momento,
                        QString& Motivo, int* IdGrabado)
{
    // The time of day is kept on the zero day of the SQL date format.
    const QDateTime fecha(Momento.date(), QTime(0, 0));
    // Milliseconds are dropped. With the day in Fecha and the time in Hora on one fixed day,
    // ordering by Fecha and then Hora gives the true order of the prints.
    const QDateTime hora(QDate(1899, 12, 30), QTime(Momento.time().hour(), Momento.time().minute(),
                                                    Momento.time().second()));
    for (int intento = 0; intento < TModuloDatos::IntentosNumeracion; ++intento) {
        fw::db::TDbError error;
        const QVariant maximo = Conexion.Scalar(QStringLiteral("SELECT MAX(CTRLIMPR.Id) FROM CTRLIMPR"), {}, &error);
        if (error.IsError()) {
            Motivo = error.Text;
            return false;
        }
        // MAX over an empty table is null, so the first record gets Id 1.
        const int id = (maximo.isNull() ? 0 : maximo.toInt()) + 1;
        const fw::db::TDbResult r = Conexion.Exec(
            QStringLiteral("INSERT INTO CTRLIMPR (Id, CodigoImpreso, NombreTabla, ClaveRegistro, Fecha, Hora,"
                           " CodigoUsuario) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {id, CodigoImpreso, NombreTabla, ClaveRegistro, fecha, hora, CodigoUsuario});
        if (r.Ok()) {
            if (IdGrabado)
                *IdGrabado = id;
            return true;
        }
        // Only a key violation is worth another attempt with a new number; any other error would
        // come back, so it ends the loop with its reason.
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation) {
            Motivo = fw::db::TextoSistemaErrorMotor(r.Error);
            if (Motivo.isEmpty())
                Motivo = r.Error.Text;
            return false;
        }
        // Another workstation took the number: the greatest is read again.
    }
    // Reached only when every attempt ended in a key violation.
    Motivo = QStringLiteral("¡Ya existe el registro!");
    return false;
}

QString TextoDocumentoImpreso(const TRegistroImpresion& Registro)
{
    // An invalid date or time leaves its place blank instead of spoiling the sentence.
    return QStringLiteral("El documento actual N.") + Registro.ClaveRegistro + QStringLiteral(" ya ha sido impreso el ")
           + (Registro.Fecha.isValid() ? fw::FechaRegional(Registro.Fecha.date()) : QString())
           + QStringLiteral(" a las ")
           + (Registro.Hora.isValid() ? Registro.Hora.time().toString(QStringLiteral("HH:mm")) : QString())
           + QStringLiteral(" por el usuario ") + Registro.CodigoUsuario + QStringLiteral(". ");
}

} // namespace fw::impresion
