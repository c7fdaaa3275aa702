// Copying the active rows of a keyed table into the same table of another
// database (another company) with set-based statements. The origin's
// connection reaches the destination by its logical name (an attached file
// on SQLite, a schema on PostgreSQL), so every statement reads and writes
// both sides at once and the whole copy is one transaction of that
// connection: an outer transaction of the caller (a company's headers and
// lines) takes it in as one of its levels.
//
// A form whose rows carry links that mean nothing in another company (a
// note line's stock movement, invoice or order line) names those columns
// in the origin table's property "CamposSinCopiar" (a QStringList) while
// it copies: they are left out of the statements, so new rows take the
// destination table's defaults and rows replaced keep their own.
#include "data/TModuloDatos.h"

#include "data/ContextoDatos.h"

#include "data/TModuloDatos_Interno.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Identificadores.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

using fw::db::TDbConnection;

namespace moduloDatosCopia {

// A table of a keyed table: its logical database (the connection's own when
// the name has none) and its bare name.
struct TTablaCopia {
    QString Logica;
    QString Tabla;
};

TTablaCopia PartesTablaCopia(const TZRBTable& Tabla, const TDbConnection& Conexion)
{
    QString nombre = Tabla.TableName().trimmed();
    if (nombre.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        nombre = nombre.mid(4);
    const int punto = nombre.lastIndexOf(QLatin1Char('.'));
    TTablaCopia t;
    t.Logica = (punto > 0 ? nombre.left(punto) : Conexion.LogicalDatabase()).toUpper();
    t.Tabla = punto > 0 ? nombre.mid(punto + 1) : nombre;
    if (!TDbConnection::IsValidLogicalName(t.Logica) || !fw::db::EsIdentificadorSQL(t.Tabla))
        throw std::runtime_error(QStringLiteral("Nombre de tabla no válido: %1").arg(nombre).toStdString());
    return t;
}

[[noreturn]] void FallaCopia(const TDbConnection& Conexion)
{
    throw std::runtime_error(Conexion.LastError().Text.toStdString());
}

// The statements of one copy, built from the columns both tables share and
// the origin's primary key. The origin is named as the origin's connection
// names it (bare when it is the connection's own database), so that a
// filter written with the table's name still reads; the destination is
// always named with its database and read through the alias D.
struct TSentenciasCopia {
    QString Origen, Destino, Condicion;
    QStringList Columnas, Clave;
    // Both tables have the same columns in the same order.
    bool MismaEstructura = false;

    QString ListaColumnas(const QString& Prefijo = QString()) const
    {
        QStringList l;
        for (const QString& c : Columnas)
            l << Prefijo + c;
        return l.join(QStringLiteral(", "));
    }
    // D's key against the origin's (typed values, as the engine compares
    // them: text keys without regard to case).
    QString EnlaceClave(const QString& OtraTabla) const
    {
        QStringList l;
        for (const QString& k : Clave)
            l << QStringLiteral("D.") + k + QStringLiteral(" = ") + OtraTabla + QLatin1Char('.') + k;
        return l.join(QStringLiteral(" AND "));
    }
    QString DondeOrigen(const QString& Union) const
    {
        return Condicion.isEmpty() ? QString() : Union + QStringLiteral("(") + Condicion + QStringLiteral(")");
    }
    QString Borrar() const
    {
        return QStringLiteral("DELETE FROM ") + Destino + QStringLiteral(" AS D WHERE EXISTS (SELECT 1 FROM ") + Origen
               + QStringLiteral(" WHERE ") + EnlaceClave(NombreOrigen()) + DondeOrigen(QStringLiteral(" AND ")) + ")";
    }
    QString InsertarTodas() const
    {
        // Two tables of one structure copied whole are written as the plain
        // INSERT … SELECT *, which the engine copies row by row without
        // reading each value (SQLite's transfer of records).
        if (MismaEstructura && Condicion.isEmpty())
            return QStringLiteral("INSERT INTO ") + Destino + QStringLiteral(" SELECT * FROM ") + Origen;
        return QStringLiteral("INSERT INTO ") + Destino + QStringLiteral(" (") + ListaColumnas()
               + QStringLiteral(") SELECT ") + ListaColumnas() + QStringLiteral(" FROM ") + Origen
               + DondeOrigen(QStringLiteral(" WHERE "));
    }
    QString InsertarNuevas() const
    {
        return QStringLiteral("INSERT INTO ") + Destino + QStringLiteral(" (") + ListaColumnas()
               + QStringLiteral(") SELECT ") + ListaColumnas() + QStringLiteral(" FROM ") + Origen
               + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM ") + Destino + QStringLiteral(" AS D WHERE ")
               + EnlaceClave(NombreOrigen()) + QStringLiteral(")") + DondeOrigen(QStringLiteral(" AND "));
    }
    // Empty when the tables share nothing but the key.
    QString Sustituir() const
    {
        QStringList asignaciones;
        for (const QString& c : Columnas)
            if (!Clave.contains(c, Qt::CaseInsensitive))
                asignaciones << c + QStringLiteral(" = S.") + c;
        if (asignaciones.isEmpty())
            return QString();
        return QStringLiteral("UPDATE ") + Destino + QStringLiteral(" AS D SET ")
               + asignaciones.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ") + ListaColumnas()
               + QStringLiteral(" FROM ") + Origen + DondeOrigen(QStringLiteral(" WHERE "))
               + QStringLiteral(") S WHERE ") + EnlaceClave(QStringLiteral("S"));
    }
    // How the origin's columns are qualified inside a sub-select.
    QString NombreOrigen() const { return Origen.section(QLatin1Char('.'), -1); }
};

// The copy proper: the rows of the origin under Condicion (with its values)
// into the destination. The rows inserted, or -1 with the reason in
// Motivo.
int CopiaRegistrosTablas(TDbConnection& c, TZRBTable& TablaOrigen, TZRBTable& TablaDestino, bool Agregar,
                         bool Sustituir, bool SoloFilaActual, QString& Motivo)
{
    bool iniciada = false;
    int insertadas = 0;
    try {
        TDbConnection& destino = TModuloDatos::ConexionDeTablaCopia(TablaDestino);
        const TTablaCopia o = PartesTablaCopia(TablaOrigen, c);
        const TTablaCopia d = PartesTablaCopia(TablaDestino, destino);
        if (o.Logica != c.LogicalDatabase() && !c.Attach(o.Logica))
            FallaCopia(c);
        if (d.Logica != c.LogicalDatabase() && !c.Attach(d.Logica))
            FallaCopia(c);

        const fw::db::TTableCatalog co = c.TableCatalog(o.Logica, o.Tabla);
        const fw::db::TTableCatalog cd = c.TableCatalog(d.Logica, d.Tabla);
        if (co.Columns.isEmpty() || cd.Columns.isEmpty())
            throw std::runtime_error(QStringLiteral("No existe la tabla %1")
                                         .arg(co.Columns.isEmpty() ? o.Tabla : d.Logica + '.' + d.Tabla)
                                         .toStdString());
        TSentenciasCopia s;
        s.Origen = o.Logica == c.LogicalDatabase() ? o.Tabla : o.Logica + QLatin1Char('.') + o.Tabla;
        s.Destino = d.Logica + QLatin1Char('.') + d.Tabla;
        const QStringList sinCopiar = TablaOrigen.property("CamposSinCopiar").toStringList();
        for (const fw::db::TColumnInfo& col : co.Columns)
            for (const fw::db::TColumnInfo& otra : cd.Columns)
                if (col.Name.compare(otra.Name, Qt::CaseInsensitive) == 0
                    && !sinCopiar.contains(col.Name, Qt::CaseInsensitive))
                    s.Columnas << col.Name;
        s.MismaEstructura = sinCopiar.isEmpty() && co.Columns.size() == cd.Columns.size()
                            && s.Columnas.size() == co.Columns.size();
        for (int i = 0; s.MismaEstructura && i < co.Columns.size(); ++i)
            s.MismaEstructura = co.Columns.at(i).Name.compare(cd.Columns.at(i).Name, Qt::CaseInsensitive) == 0
                                && co.Columns.at(i).Kind == cd.Columns.at(i).Kind;
        for (const fw::db::TIndexInfo& i : co.Indexes)
            if (i.Primary)
                s.Clave = i.Fields;
        if (s.Clave.isEmpty())
            throw std::runtime_error(QStringLiteral("La tabla %1 no tiene clave primaria").arg(o.Tabla).toStdString());
        for (const QString& k : std::as_const(s.Clave))
            if (!s.Columnas.contains(k, Qt::CaseInsensitive))
                throw std::runtime_error(
                    QStringLiteral("La tabla %1 no tiene el campo %2").arg(s.Destino, k).toStdString());
        QVariantList valores;
        if (SoloFilaActual) {
            // The current row by its key, each value bound with its own type.
            QStringList partes;
            for (const QString& k : std::as_const(s.Clave)) {
                partes << k + QStringLiteral(" = ?");
                valores << TablaOrigen.FieldByName(k)->Value();
            }
            s.Condicion = partes.join(QStringLiteral(" AND "));
        } else {
            s.Condicion = TablaOrigen.CalculaRangoFiltro();
            valores = TablaOrigen.ValoresRango();
        }

        if (!c.BeginTransaction())
            FallaCopia(c);
        iniciada = true;
        auto ejecutar = [&](const QString& Sentencia) {
            if (Sentencia.isEmpty())
                return 0;
            const fw::db::TDbResult r = c.Exec(Sentencia, valores);
            if (!r.Ok())
                FallaCopia(c);
            return std::max(r.RowsAffected, 0);
        };
        if (Agregar && Sustituir) {
            ejecutar(s.Borrar());
            insertadas = ejecutar(s.InsertarTodas());
        } else if (Agregar) {
            insertadas = ejecutar(s.InsertarNuevas());
        } else {
            ejecutar(s.Sustituir());
        }
        if (!c.Commit())
            FallaCopia(c);
        iniciada = false;
    } catch (const std::exception& e) {
        Motivo = fw::moduloDatos::MotivoExcepcion(e);
        // A level the engine ended with its failed commit is not rolled
        // back again.
        if (iniciada && c.InTransaction())
            c.Rollback();
        return -1;
    }
    return insertadas;
}

bool ModoCopia(const QString& Modo, bool& Agregar, bool& Sustituir)
{
    Agregar = Modo == QLatin1String("Agregar") || Modo == QLatin1String("Agregar/Sustituir");
    Sustituir = Modo == QLatin1String("Sustituir") || Modo == QLatin1String("Agregar/Sustituir");
    return Agregar || Sustituir;
}

} // namespace moduloDatosCopia

using namespace moduloDatosCopia;

TDbConnection& TModuloDatos::ConexionDeTablaCopia(const TZRBTable& Tabla)
{
    return ConexionDeTablaZRB(Tabla);
}

bool TModuloDatos::CopiarRegistros(TZRBTable* TablaOrigen, TZRBTable* TablaDestino, const QString& Modo,
                                   QString* Motivo)
{
    bool agregar = false, sustituir = false;
    if (!TablaOrigen || !TablaDestino || !ModoCopia(Modo, agregar, sustituir))
        return false;
    MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Copiando Registros"), QString(), QString());
    QString motivo;
    TDbConnection* c = nullptr;
    try {
        c = &ConexionDeTablaZRB(*TablaOrigen);
    } catch (const std::exception& e) {
        motivo = fw::moduloDatos::MotivoExcepcion(e);
    }
    if (c)
        CopiaRegistrosTablas(*c, *TablaOrigen, *TablaDestino, agregar, sustituir, false, motivo);
    MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    if (!motivo.isEmpty()) {
        if (Motivo)
            *Motivo = motivo;
        else
            MensajeAviso(motivo);
        return false;
    }
    // The destination shows what it holds now, once nothing of the copy is
    // left uncommitted.
    if (TablaDestino->Active() && !c->InTransaction())
        TablaDestino->Refresh();
    return true;
}

int TModuloDatos::CopiarRegistroActual(TZRBTable* TablaOrigen, TZRBTable* TablaDestino, const QString& Modo,
                                       QString& Motivo)
{
    bool agregar = false, sustituir = false;
    if (!TablaOrigen || !TablaDestino || !ModoCopia(Modo, agregar, sustituir) || EsTablaVacia(TablaOrigen))
        return 0;
    try {
        return CopiaRegistrosTablas(ConexionDeTablaZRB(*TablaOrigen), *TablaOrigen, *TablaDestino, agregar, sustituir,
                                    true, Motivo);
    } catch (const std::exception& e) {
        Motivo = fw::moduloDatos::MotivoExcepcion(e);
        return -1;
    }
}

bool TModuloDatos::IniciarCopiaEmpresa(TZRBTable* TablaOrigen, int CodEmpresa, QString& Motivo)
{
    try {
        TDbConnection& c = ConexionDeTablaZRB(*TablaOrigen);
        // The other company's database is reached by name before the
        // transaction opens (an attachment cannot be made inside one).
        if (!c.Attach(TContextoDatos::DatabaseNameEmpresa(CodEmpresa))) {
            Motivo = c.LastError().Text;
            return false;
        }
        // What the destination holds before the copy is read now, outside
        // the copy's transaction.
        emit CopiaEmpresaIniciada(TablaOrigen, CodEmpresa);
        if (!c.BeginTransaction()) {
            Motivo = c.LastError().Text;
            return false;
        }
        fEmpresaCopia = CodEmpresa;
        return true;
    } catch (const std::exception& e) {
        Motivo = fw::moduloDatos::MotivoExcepcion(e);
        return false;
    }
}

bool TModuloDatos::TerminarCopiaEmpresa(TZRBTable* TablaOrigen, bool Confirmar, QString& Motivo)
{
    const int empresa = std::exchange(fEmpresaCopia, 0);
    try {
        TDbConnection& c = ConexionDeTablaZRB(*TablaOrigen);
        if (Confirmar && c.Commit()) {
            if (empresa > 0)
                emit CopiaEmpresaConfirmada(TablaOrigen, empresa);
            return true;
        }
        if (Confirmar)
            Motivo = c.LastError().Text;
        if (c.InTransaction())
            c.Rollback();
        return false;
    } catch (const std::exception& e) {
        Motivo = fw::moduloDatos::MotivoExcepcion(e);
        return false;
    }
}
