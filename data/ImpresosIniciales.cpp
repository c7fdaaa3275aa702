// The print templates a company starts with: read from the folder IMPRESOS
// of the structure folder and written on a new IMPRESO.
#include "data/ImpresosIniciales.h"

#include "data/ContextoDatos.h"
#include "data/TEstructurasTablas.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace impresosIniciales {

// The name is joined into the SQL text, where it cannot be bound as a value, so it has to remain a
// constant of the program.
const QString kTablaImpresos = QStringLiteral("IMPRESO");

// A column of the template given by its header line; false for a name
// that is none of them.
bool PonerColumna(TImpresoInicial& Impreso, const QString& Nombre, const QString& Valor)
{
    // Pairs each header name with the member it fills, so one loop serves all of them. Codigo and
    // Instrucciones are left out because they come from the file's name and body: a "Codigo=" line
    // in a file changes nothing. A new column needs an entry here and a place in the INSERT of
    // AltaImpresosIniciales.
    const struct {
        const char* Nombre;
        QString TImpresoInicial::*Campo;
    } columnas[] = {
        {"Descripcion", &TImpresoInicial::Descripcion},
        {"TipoDocumento", &TImpresoInicial::TipoDocumento},
        {"Modo", &TImpresoInicial::Modo},
        {"Formato", &TImpresoInicial::Formato},
        {"ImpresoraPorDefecto", &TImpresoInicial::ImpresoraPorDefecto},
        {"ControlImpresion", &TImpresoInicial::ControlImpresion},
        {"TablaControlImpresion", &TImpresoInicial::TablaControlImpresion},
    };
    for (const auto& c : columnas)
        if (Nombre.compare(QLatin1String(c.Nombre), Qt::CaseInsensitive) == 0) {
            Impreso.*(c.Campo) = Valor;
            return true;
        }
    return false;
}

} // namespace impresosIniciales

QString CarpetaImpresosIniciales()
{
    return QDir(TEstructurasTablas::PathBaseDatosGeneral()).filePath(QStringLiteral("IMPRESOS"));
}

// Works in two passes over the lines: header lines overwrite the defaults until the first blank
// line, and what follows becomes the instructions.
TImpresoInicial ImpresoInicialDeTexto(const QString& Codigo, const QString& Texto)
{
    TImpresoInicial r;
    r.Codigo = Codigo;
    // A template without its own words is drawn, on A4, on the printer the
    // user chooses, under no print control: what a new template gets.
    r.Modo = QStringLiteral("Grafico");
    r.Formato = QStringLiteral("A4");
    r.ImpresoraPorDefecto = QStringLiteral("Predeterminada");
    r.ControlImpresion = QStringLiteral("Ninguno");
    // CR LF is tried before LF alone, so files with either line ending give lines without a stray
    // CR at the end.
    const QStringList lineas = Texto.split(QRegularExpression(QStringLiteral("\r\n|\n")));
    // The index outlives the loop because the template text starts on the line after the one where
    // it stopped.
    qsizetype i = 0;
    for (; i < lineas.size(); ++i) {
        const QString linea = lineas.at(i);
        if (linea.trimmed().isEmpty())
            break;
        // The cut is at the first "=", so "Descripcion=A=B" gives the value "A=B". Lines without
        // "=" or starting with it are passed over, while "Formato=" does replace the default with
        // an empty text.
        const qsizetype igual = linea.indexOf(u'=');
        if (igual > 0)
            impresosIniciales::PonerColumna(r, linea.left(igual).trimmed(), linea.mid(igual + 1).trimmed());
    }
    // When no blank line was found, the index is already at the end and this is an empty list.
    // Blank lines at the end of the file are dropped, so a non-empty text ends in exactly one CR
    // LF.
    QStringList instrucciones = lineas.mid(i + 1);
    while (!instrucciones.isEmpty() && instrucciones.last().trimmed().isEmpty())
        instrucciones.removeLast();
    r.Instrucciones = instrucciones.isEmpty() ? QString() : instrucciones.join(QStringLiteral("\r\n")) + "\r\n";
    return r;
}

QList<TImpresoInicial> LeerImpresosIniciales(const QString& Carpeta, QString* Error)
{
    const QDir carpeta(Carpeta.isEmpty() ? CarpetaImpresosIniciales() : Carpeta);
    QList<TImpresoInicial> r;
    QStringList fallidos;
    const QFileInfoList archivos =
        carpeta.entryInfoList({QStringLiteral("*.TXT"), QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : archivos) {
        QFile f(info.filePath());
        if (!f.open(QIODevice::ReadOnly)) {
            fallidos << info.fileName();
            continue;
        }
        // The code is the file's name up to its last dot, in upper case: "pizarra.txt" gives
        // PIZARRA. The contents are read as UTF-8.
        r << ImpresoInicialDeTexto(info.completeBaseName().toUpper(), QString::fromUtf8(f.readAll()));
    }
    if (Error)
        *Error = fallidos.isEmpty() ? QString() : QStringLiteral("No se pueden leer: ") + fallidos.join(u',');
    return r;
}

// A file that cannot be read does not stop the others: the count is then answered with the names
// left in *Error. Callers must therefore tell failure by the -1, not by a text in *Error.
int AltaImpresosIniciales(fw::db::TDbConnection& Conexion, const QString& Carpeta, QString* Error)
{
    QString error;
    const QList<TImpresoInicial> impresos = LeerImpresosIniciales(Carpeta, &error);
    auto fallo = [&](const QString& Motivo) {
        if (Error)
            *Error = Motivo;
        return -1;
    };
    // A folder without templates is no failure and answers 0. If there were files but none could
    // be read, the answer is -1.
    if (impresos.isEmpty())
        return error.isEmpty() ? 0 : fallo(error);
    if (!Conexion.BeginTransaction())
        return fallo(Conexion.LastError().Text);
    int escritos = 0;
    for (const TImpresoInicial& p : impresos) {
        fw::db::TDbError e;
        // The count runs inside the transaction, so it also sees the templates inserted in earlier
        // turns: if two files give the same code, the second is skipped.
        const QVariant hay = Conexion.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + impresosIniciales::kTablaImpresos
                                                 + " WHERE Codigo = ?",
                                             {p.Codigo}, &e);
        if (e.Class != fw::db::TDbErrorClass::None) {
            Conexion.Rollback();
            return fallo(e.Text);
        }
        if (hay.toInt() > 0)
            continue;
        const fw::db::TDbResult r = Conexion.Exec(
            QStringLiteral("INSERT INTO ") + impresosIniciales::kTablaImpresos
                + " (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, ControlImpresion, "
                  "TablaControlImpresion, Instrucciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {p.Codigo, p.Descripcion, p.TipoDocumento, p.Modo, p.Formato, p.ImpresoraPorDefecto, p.ControlImpresion,
             p.TablaControlImpresion, p.Instrucciones});
        if (!r.Ok()) {
            Conexion.Rollback();
            return fallo(p.Codigo + QStringLiteral(": ") + r.Error.Text);
        }
        ++escritos;
    }
    if (!Conexion.Commit()) {
        // The reason is taken before the rollback, which is another operation on the same
        // connection and could replace the last error.
        const QString motivo = Conexion.LastError().Text;
        Conexion.Rollback();
        return fallo(motivo);
    }
    if (Error)
        *Error = error;
    return escritos;
}

bool CreacionImpresosEmpresaOK(TContextoDatos& Contexto)
{
    TZRBDatabase* empresa = Contexto.Database();
    // Without an open company database there is nowhere to look or create, so the answer is false
    // and no creation is tried.
    fw::db::TDbConnection* c = empresa && empresa->Connected() ? empresa->Conexion() : nullptr;
    if (!c)
        return false;
    if (c->Dialect().TableExists(*c, c->LogicalDatabase(), impresosIniciales::kTablaImpresos))
        return true;
    return Contexto.CreacionTablaOK(impresosIniciales::kTablaImpresos, QStringLiteral("Database"), QString(), -1);
}
