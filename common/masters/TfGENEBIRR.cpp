// The global consistency check "Búsqueda de Irregularidades Globales".
#include "common/masters/TfGENEBIRR.h"

#include "common/services/TfGENEINIC.h"
#include "data/FalloSentencia.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "platform/db/Identificadores.h"

#include <QCheckBox>
#include <QSet>

namespace geneBirr {

// Looks for stored rows that point at records no longer there, and for number series that overlap,
// and adds one report section for each check that is ticked. EjecutarProcesos starts the checks;
// the two orphan checks share BuscarHuerfanos and differ in their texts, their table and the query
// that lists the table names. For each listed table the keys of its records are read into a set,
// and the stored keys missing from that set are the orphans. Deleting comes last, after all tables
// have been searched, and only with the correction box ticked.
const QString kRojo = QStringLiteral("Color=Rojo");

// The key texts of every record of a table, in lower case (text keys
// compare without regard to case), as the attachments are keyed: the
// central module's builder over the primary-key fields. False, with the
// reason, when the table cannot be read.
bool ClavesRegistros(const QString& Tabla, const QStringList& Campos, QSet<QString>& Claves, QString& Motivo)
{
    // Claves and Motivo are filled in place. On false, Claves may already hold part of the keys,
    // so the caller must drop it: judged against a partial set, records that exist would look
    // gone.
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (!servicios || !servicios->Database()) {
        Motivo = QStringLiteral("no hay conexión con la base de datos de la empresa");
        return false;
    }
    try {
        TZRBQuery q(servicios);
        q.SetConnection(servicios->Database());
        // The names were checked against the catalogue before they reach here.
        q.SetSQLText(QStringLiteral("SELECT ") + Campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + Tabla
                     + QStringLiteral(" ORDER BY ") + Campos.join(QStringLiteral(", ")));
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList valores;
            for (const QString& c : Campos)
                valores << TModuloDatos::TextoCampoClave(q.FieldByName(c));
            // Joins the values in the order of Campos, the same order the stored key is expected
            // to follow. Two fields with the texts "A1" and "X" give "a1|x".
            Claves.insert(valores.join(u'|').toLower());
        }
        return true;
    } catch (const std::exception& e) {
        Motivo = QString::fromUtf8(e.what());
        return false;
    }
}

// Whether a stored key names a record: a one-field key is the value itself
// (it may hold ";" or "|"); the values of a longer key are separated by
// ";" or "|".
bool ClaveExiste(const QString& Guardada, int NumeroCampos, const QSet<QString>& Claves)
{
    // With two fields the stored "A1;X" becomes "a1|x" and matches the set. With one field "A;1"
    // keeps its ";" and is sought as "a;1", since replacing it would make an existing record look
    // like an orphan.
    QString clave = Guardada;
    if (NumeroCampos > 1)
        clave.replace(u';', u'|');
    return Claves.contains(clave.toLower());
}

} // namespace geneBirr

using namespace geneBirr;

// The three boxes are created here and kept in members because EjecutarProcesos reads them without
// a null check. Terminar is called once all of them have been added.
TfGENEBIRR::TfGENEBIRR(QWidget* Parent)
    : TfBusquedaIrregularidades({QStringLiteral("fGENEBIRR"), QStringLiteral("Búsqueda de Irregularidades Globales"),
                                 QStringLiteral("Procesos habituales"), QString(),
                                 QStringLiteral("Informe de Búsqueda de Irregularidades Globales"),
                                 QStringLiteral("size=\" "), QStringLiteral("<br>"), QSize(460, 330)},
                                Parent)
{
    cbBuscarRegistrosDocumentacionElectronicaHuerfanos =
        AgregarProceso("cbBuscarRegistrosDocumentacionElectronicaHuerfanos",
                       QStringLiteral("Buscar Registros de Documentación Electrónica Huérfanos"));
    cbBuscarRegistrosObjetosBinariosHuerfanos = AgregarProceso(
        "cbBuscarRegistrosObjetosBinariosHuerfanos", QStringLiteral("Buscar Registros de Objetos Binarios Huérfanos"));
    cbBuscarSeriesSolapadas = AgregarProceso("cbBuscarSeriesSolapadas", QStringLiteral("Buscar Series Solapadas"));
    Terminar();
}

const TfGENEBIRR::TTextosHuerfanos& TfGENEBIRR::TextosDocumentacion()
{
    // The values fill the struct by position, so a text added or moved here must match the field
    // order of TTextosHuerfanos. The first one is joined into SQL as a table name and must stay a
    // fixed constant. The object is built on the first call and lives until the program ends, so
    // the returned reference stays valid.
    static const TTextosHuerfanos t{
        QStringLiteral("VARUZUZO"),
        QStringLiteral("<b>Informe de Registros de Documentación Electrónica Huérfanos:</b>"),
        QStringLiteral("Buscando Registros de Documentación Electrónica Huérfanos..."),
        QStringLiteral("No hay registros de Documentación Electrónica."),
        QStringLiteral("Los siguientes registros de Documentación Electrónica son huérfanos: "),
        QStringLiteral("No hay registros de Documentación Electrónica huérfanos."),
        QStringLiteral("Corrigiendo Registros de Documentación Electrónica Huérfanos..."),
        QStringLiteral("Todos los registros de Documentación Electrónica huérfanos han sido corregidos.")};
    return t;
}

const TfGENEBIRR::TTextosHuerfanos& TfGENEBIRR::TextosObjetosBinarios()
{
    static const TTextosHuerfanos t{
        QStringLiteral("BLOBTAB"),
        QStringLiteral("<b>Informe de Registros de Objetos Binarios Huérfanos:</b>"),
        QStringLiteral("Buscando Registros de Objetos Binarios Huérfanos..."),
        QStringLiteral("No hay registros de Objetos Binarios."),
        QStringLiteral("Los siguientes registros de Objetos Binarios son huérfanos: "),
        QStringLiteral("No hay registros de Objetos Binarios huérfanos."),
        QStringLiteral("Corrigiendo Registros de Objetos Binarios Huérfanos..."),
        QStringLiteral("Todos los registros de Objetos Binarios huérfanos han sido corregidos.")};
    return t;
}

// SentenciaTablas must return the table name in its first column, with Valores bound to its
// placeholders. If a table with a one-field key has the records "C1" and "C2" and the stored keys
// are "c1" and "C9", the first matches despite its case and "C9" is listed as an orphan.
void TfGENEBIRR::BuscarHuerfanos(const TTextosHuerfanos& Textos, const QString& SentenciaTablas,
                                 const QVariantList& Valores)
{
    MostrarEstado(Textos.Buscando);
    struct THuerfano {
        QString Tabla, Clave;
    };
    QList<THuerfano> huerfanos;
    QStringList fallos; // searches that could not be done, each on its line
    // Stays false when there is no ModuloDatos, so that case is reported as a table that could not
    // be read and not as one without rows.
    bool correcta = false;
    const QList<QVariantList> tablas =
        ModuloDatos ? ModuloDatos->FilasSentencia(SentenciaTablas, Valores, QStringLiteral("Open"), nullptr, &correcta)
                    : QList<QVariantList>();
    if (!correcta)
        fallos << QStringLiteral("No ha sido posible leer la tabla ") + Textos.Tabla;
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    fw::db::TDbConnection* conexion = servicios && servicios->Database() ? servicios->Database()->Conexion() : nullptr;
    // ModuloDatos is used below without a check: without it tablas is empty and the loop does not
    // run.
    for (const QVariantList& fila : tablas) {
        const QString tabla = fila.value(0).toString();
        if (tabla.trimmed().isEmpty())
            continue;
        // Only a table of the company's catalogue is ever named in SQL.
        if (!fw::db::EsIdentificadorSQL(tabla) || !conexion
            || !conexion->Dialect().TableExists(*conexion, conexion->LogicalDatabase(), tabla)) {
            fallos << QStringLiteral("No ha sido posible buscar en la tabla ") + tabla
                          + QStringLiteral(". Motivo: la tabla no existe en la base de datos de la empresa.");
            continue;
        }
        const QStringList campos =
            ModuloDatos->NombreCamposIndice(tabla, tabla + QStringLiteral("_Clave1")).split(u';', Qt::SkipEmptyParts);
        // Without key fields there is nothing to compare, and the query in ClavesRegistros would
        // have no column list.
        if (campos.isEmpty())
            continue;
        QSet<QString> claves;
        QString motivo;
        if (!ClavesRegistros(tabla, campos, claves, motivo)) {
            fallos << QStringLiteral("No ha sido posible buscar en la tabla ") + tabla + QStringLiteral(". Motivo: ")
                          + motivo;
            continue;
        }
        // Tells a failed read from an empty result, which would otherwise pass for a table without
        // orphans.
        bool leidas = false;
        const QList<QVariantList> guardadas =
            ModuloDatos->FilasSentencia(QStringLiteral("SELECT DISTINCT ClaveTabla FROM ") + Textos.Tabla
                                            + QStringLiteral(" WHERE NombreTabla = ? ORDER BY ClaveTabla"),
                                        {tabla}, QStringLiteral("Open"), nullptr, &leidas);
        if (!leidas) {
            fallos << QStringLiteral("No ha sido posible leer la tabla ") + Textos.Tabla
                          + QStringLiteral(" para la tabla ") + tabla;
            continue;
        }
        for (const QVariantList& g : guardadas) {
            const QString clave = g.value(0).toString();
            // The key is kept exactly as stored, not in the normalised form used to compare,
            // because the DELETE further down has to match the stored text.
            if (!ClaveExiste(clave, int(campos.size()), claves))
                huerfanos << THuerfano{tabla, clave};
        }
    }

    QString texto;
    // The "no rows" text needs an empty list and no failure; after a failure an empty list proves
    // nothing. Failures are added below whichever text is chosen.
    if (tablas.isEmpty() && fallos.isEmpty()) {
        texto = Textos.NoHayRegistros;
    } else if (huerfanos.isEmpty()) {
        texto = Textos.NoHayHuerfanos;
    } else {
        QStringList lista;
        // Table names and keys are data going into an HTML page, so they are escaped before the
        // colour markup is put around them.
        for (const THuerfano& h : huerfanos)
            lista << (h.Tabla + u'/' + h.Clave).toHtmlEscaped();
        texto = ColorearTexto(kRojo, Textos.Huerfanos + lista.join(QStringLiteral(", ")));
    }
    for (const QString& f : fallos)
        texto += QStringLiteral("<br>") + ColorearTexto(kRojo, f.toHtmlEscaped());

    // Orphans exist only if ModuloDatos was there to find them, so it can be used here unchecked.
    if (CorregirIrregularidades->isChecked() && !huerfanos.isEmpty()) {
        QStringList errores;
        for (const THuerfano& h : huerfanos) {
            MostrarEstado(Textos.Corrigiendo + h.Tabla + u'|' + h.Clave);
            // Each pair is deleted by its own statement, and a failure does not stop the ones
            // after it. The pairs came from DISTINCT reads, but one DELETE removes all the rows
            // stored under that table and key.
            const QString r = ModuloDatos->EjecutarSentenciaSQLParametros(
                QStringLiteral("DELETE FROM ") + Textos.Tabla
                    + QStringLiteral(" WHERE NombreTabla = ? AND ClaveTabla = ?"),
                QStringLiteral("Database"), QString(), {h.Tabla, h.Clave});
            if (EsFalloSentenciaSQL(r))
                errores << r;
        }
        // The "all corrected" text appears only when no DELETE failed. With one failure among
        // several, the reasons are shown instead, although the other orphans may be gone.
        if (errores.isEmpty()) {
            texto += QStringLiteral("<br><br>") + ColorearTexto(kRojo, Textos.Corregidos);
        } else {
            QString motivos;
            for (const QString& e : errores)
                motivos += e.toHtmlEscaped() + QStringLiteral("<br>");
            texto += QStringLiteral("<br><br>")
                     + ColorearTexto(kRojo, QStringLiteral("No ha sido posible corregir la irregularidad. Motivo: ")
                                                + motivos);
        }
    }
    AgregarSeccion(Textos.Titulo, texto);
    MostrarEstado(QString());
}

void TfGENEBIRR::BuscarSeriesSolapadas()
{
    MostrarEstado(QStringLiteral("Buscando Series Solapadas..."));
    QStringList lineas;
    bool correcta = false;
    const QList<QVariantList> series =
        ModuloDatos ? ModuloDatos->FilasSentencia(QStringLiteral("SELECT Codigo FROM SERIE ORDER BY Codigo"), {},
                                                  QStringLiteral("Open"), nullptr, &correcta)
                    : QList<QVariantList>();
    for (const QVariantList& fila : series) {
        const QString codigo = fila.value(0).toString();
        // Asks about one series at a time; an empty answer means no overlap to report.
        const QString solapada = ModuloDatos->GetSerieSolapada(codigo);
        // Commas separate the report's entries, so those inside the answer become spaces: "B,C"
        // for series "A" gives "A con B C". The replacement works on a copy because solapada is
        // const.
        if (!solapada.isEmpty())
            lineas << codigo + QStringLiteral(" con ") + QString(solapada).replace(u',', u' ');
    }
    QString texto = lineas.isEmpty() ? QStringLiteral("No hay series solapadas.")
                                     : ColorearTexto(kRojo, QStringLiteral("Las siguientes series están solapadas: ")
                                                                + lineas.join(QStringLiteral(", ")).toHtmlEscaped());
    // The failure is added after the result, so the reader can tell an unread SERIE table from one
    // without overlaps.
    if (!correcta)
        texto +=
            QStringLiteral("<br>") + ColorearTexto(kRojo, QStringLiteral("No ha sido posible leer la tabla SERIE"));
    AgregarSeccion(QStringLiteral("<b>Informe de Series Solapadas:</b>"), texto);
    MostrarEstado(QString());
}

void TfGENEBIRR::EjecutarProcesos()
{
    // The checks are independent and their sections are added in this order. The second query has
    // a placeholder for the start date, so its value list must hold exactly one value, while the
    // first takes none.
    if (cbBuscarRegistrosDocumentacionElectronicaHuerfanos->isChecked())
        BuscarHuerfanos(TextosDocumentacion(),
                        QStringLiteral("SELECT DISTINCT NombreTabla FROM VARUZUZO ORDER BY NombreTabla"), {});
    if (cbBuscarRegistrosObjetosBinariosHuerfanos->isChecked())
        BuscarHuerfanos(TextosObjetosBinarios(),
                        QStringLiteral("SELECT DISTINCT NombreTabla FROM BLOBTAB WHERE FechaCreacion >= ? "
                                       "ORDER BY NombreTabla"),
                        {InicioDesdeFecha()});
    if (cbBuscarSeriesSolapadas->isChecked())
        BuscarSeriesSolapadas();
}
