// From structure lines to DDL. The column types come from the dialect of
// the connection, so the same lines create the same table on SQLite and on
// PostgreSQL; a line that cannot become a column is an error with a name,
// never a statement that the engine would refuse with a riddle.
#include "data/TEstructurasTablas.h"

#include "helpers/Textos.h"
#include "platform/db/Identificadores.h"

namespace {

using fw::db::TColumnKind;

QString TokenScriptEstructuras(int Indice, const QString& Linea)
{
    QString r;
    ExtraerToken(Indice, Linea, QStringLiteral("/"), r);
    return r;
}

bool TieneOpcionScriptEstructuras(const QString& Opciones, const QString& Palabra)
{
    for (const QString& o : Opciones.split(u','))
        if (o.trimmed() == Palabra)
            return true;
    return false;
}

// The column definition of one field, or the reason why there is none.
struct TColumnaEstructura {
    QString Nombre;
    QString Definicion;
    bool Clave = false;
    bool AutoIncremento = false;
    QString Error;
};

TColumnaEstructura ColumnaDeLineaEstructuras(const QString& Linea, const fw::db::TDialect& Dialecto)
{
    TColumnaEstructura col;
    const QString original = TokenScriptEstructuras(3, Linea);
    col.Nombre = TEstructurasTablas::AjustarNombreColumna(original);
    col.Clave = TokenScriptEstructuras(6, Linea) == QLatin1String("*");
    const QString tipo = TokenScriptEstructuras(4, Linea);
    const QString textoLongitud = TokenScriptEstructuras(5, Linea).trimmed();
    if (!TEstructurasTablas::EsIdentificadorValido(col.Nombre)) {
        col.Error = QStringLiteral("Nombre de campo no válido: \"%1\"").arg(original);
        return col;
    }
    bool numero = false;
    const int longitud = textoLongitud.isEmpty() ? 0 : textoLongitud.toInt(&numero);
    if (!textoLongitud.isEmpty() && (!numero || longitud < 0)) {
        col.Error = QStringLiteral("Longitud no válida del campo %1: \"%2\"").arg(col.Nombre, textoLongitud);
        return col;
    }
    const QString vacio = QStringLiteral(" DEFAULT ''");
    const QString cero = QStringLiteral(" DEFAULT 0");
    QString tipoSQL;
    QString defecto;
    // The kind whose size or range the column's check holds (none for the
    // others).
    TColumnKind limitado = TColumnKind::Unknown;
    // Type names compare exactly, as the structure files write them.
    if (tipo == QLatin1String("ftString") || tipo == QLatin1String("ftAnsiString")
        || tipo == QLatin1String("ftWideString")) {
        tipoSQL = Dialecto.ColumnType(TColumnKind::Text, longitud);
        defecto = vacio;
        limitado = TColumnKind::Text;
    } else if (tipo == QLatin1String("ftSmallint") || tipo == QLatin1String("ftSmallInt")) {
        tipoSQL = Dialecto.ColumnType(TColumnKind::SmallInt);
        defecto = cero;
        limitado = TColumnKind::SmallInt;
    } else if (tipo == QLatin1String("ftInteger")) {
        tipoSQL = Dialecto.ColumnType(TColumnKind::Integer);
        defecto = cero;
        limitado = TColumnKind::Integer;
    } else if (tipo == QLatin1String("ftFloat") || tipo == QLatin1String("ftBCD")) {
        // Exchange rates and factors need more decimals than amounts.
        const bool fino = col.Nombre == QLatin1String("Cambio") || col.Nombre.contains(QLatin1String("Factor"));
        tipoSQL = Dialecto.ColumnType(TColumnKind::Decimal, 28, fino ? 12 : 8);
        defecto = cero;
    } else if (tipo == QLatin1String("ftDateTime")) {
        // The empty date is NULL, so a date column has no default.
        tipoSQL = Dialecto.ColumnType(TColumnKind::DateTime);
    } else if (tipo == QLatin1String("ftTime")) {
        // A time of day alone; like a date, empty is NULL.
        tipoSQL = Dialecto.ColumnType(TColumnKind::Time);
    } else if (tipo == QLatin1String("ftAutoInc")) {
        tipoSQL = Dialecto.AutoIncrementType();
        col.AutoIncremento = true;
    } else if (tipo == QLatin1String("ftBlob") || tipo == QLatin1String("ftGraphic")) {
        // A bounded binary becomes an unbounded one: neither engine has a
        // binary type of fixed length worth keeping.
        tipoSQL = Dialecto.ColumnType(TColumnKind::Blob);
    } else if (tipo == QLatin1String("ftMemo")) {
        tipoSQL = Dialecto.ColumnType(TColumnKind::Memo);
        defecto = vacio;
    } else {
        col.Error = QStringLiteral("Tipo de campo no admitido en el campo %1: \"%2\"").arg(col.Nombre, tipo);
        return col;
    }
    // The size and the range of the line hold in the database too, for any
    // statement that writes the table, not only the program's datasets.
    col.Definicion =
        col.Nombre + u' ' + tipoSQL + defecto
        + (limitado == TColumnKind::Unknown ? QString() : Dialecto.ColumnCheck(col.Nombre, limitado, longitud));
    return col;
}

} // namespace

QString TEstructurasTablas::AjustarNombreColumna(const QString& Nombre)
{
    QString r = Nombre;
    if (r.contains(u'ñ'))
        r.replace(u'ñ', u'_');
    else
        r.remove(u'-');
    return r;
}

bool TEstructurasTablas::EsIdentificadorValido(const QString& Nombre)
{
    return fw::db::EsIdentificadorSQL(Nombre);
}

QString TEstructurasTablas::GetSQLColumnDefinition(const QString& ScriptDATABASETXT, const fw::db::TDialect& Dialecto)
{
    if (TokenScriptEstructuras(1, ScriptDATABASETXT) != QLatin1String("C"))
        return {};
    const TColumnaEstructura col = ColumnaDeLineaEstructuras(ScriptDATABASETXT, Dialecto);
    return col.Error.isEmpty() ? col.Definicion : QString();
}

QStringList TEstructurasTablas::GetSentenciasTabla(const QStringList& EstructuraTabla, const fw::db::TDialect& Dialecto,
                                                   const QString& Opciones, QString* Error)
{
    QString error;
    QStringList sentencias;
    const auto fallo = [&](const QString& texto) {
        if (Error)
            *Error = texto;
        return QStringList();
    };
    if (Error)
        Error->clear();
    if (EstructuraTabla.isEmpty())
        return {};
    const QString tabla = TokenScriptEstructuras(0, EstructuraTabla.first());
    if (tabla.isEmpty())
        return {};
    if (!EsIdentificadorValido(tabla))
        return fallo(QStringLiteral("Nombre de tabla no válido: \"%1\"").arg(tabla));
    // Whatever the lines create is given back by the catalog in their
    // spelling, on every engine.
    RegistrarNombresEstructura(EstructuraTabla);

    if (TieneOpcionScriptEstructuras(Opciones, QStringLiteral("Tabla"))) {
        QStringList columnas;
        QStringList nombres;
        QStringList claves;
        QStringList ordenPrimario;
        for (const QString& linea : EstructuraTabla) {
            const QString tipoLinea = TokenScriptEstructuras(1, linea);
            if (tipoLinea == QLatin1String("I") && TokenScriptEstructuras(3, linea) == QLatin1String("<Primary>"))
                ordenPrimario = TokenScriptEstructuras(4, linea).split(u';', Qt::SkipEmptyParts);
            if (tipoLinea != QLatin1String("C"))
                continue;
            const TColumnaEstructura col = ColumnaDeLineaEstructuras(linea, Dialecto);
            if (!col.Error.isEmpty())
                return fallo(col.Error);
            // The engines compare names without regard to case.
            if (nombres.contains(col.Nombre, Qt::CaseInsensitive))
                return fallo(QStringLiteral("Campo repetido en la tabla %1: %2").arg(tabla, col.Nombre));
            nombres << col.Nombre;
            // Key columns never hold NULL; the others may (an empty date).
            columnas << col.Definicion + (col.Clave && !col.AutoIncremento ? QStringLiteral(" NOT NULL") : QString());
            if (col.Clave)
                claves << col.Nombre;
        }
        if (columnas.isEmpty())
            return {};
        // The key goes in the order of the <Primary> index line when it
        // names the same fields as the "*" marks, else in field order.
        QStringList primario;
        for (const QString& f : ordenPrimario)
            primario << AjustarNombreColumna(f.trimmed());
        if (primario.size() == claves.size()
            && std::all_of(primario.cbegin(), primario.cend(),
                           [&claves](const QString& f) { return claves.contains(f, Qt::CaseInsensitive); }))
            claves = primario;
        QString sql =
            QStringLiteral("CREATE TABLE ") + tabla + QStringLiteral(" (") + columnas.join(QStringLiteral(", "));
        if (!claves.isEmpty())
            sql += QStringLiteral(", CONSTRAINT ") + tabla + QStringLiteral("_Clave1 PRIMARY KEY (")
                   + claves.join(QStringLiteral(", ")) + u')';
        sentencias << sql + u')';
    }

    if (TieneOpcionScriptEstructuras(Opciones, QStringLiteral("Indices"))) {
        for (const QString& linea : EstructuraTabla) {
            if (TokenScriptEstructuras(1, linea) != QLatin1String("I"))
                continue;
            const QString nombre = TokenScriptEstructuras(3, linea);
            if (nombre == QLatin1String("<Primary>"))
                continue;
            QStringList campos;
            for (const QString& f : TokenScriptEstructuras(4, linea).split(u';', Qt::SkipEmptyParts)) {
                const QString campo = AjustarNombreColumna(f.trimmed());
                if (!EsIdentificadorValido(campo))
                    return fallo(QStringLiteral("Campo no válido en el índice %1: \"%2\"").arg(nombre, f));
                campos << campo;
            }
            const QString indice = tabla + u'_' + nombre;
            if (!EsIdentificadorValido(indice))
                return fallo(QStringLiteral("Nombre de índice no válido: \"%1\"").arg(nombre));
            if (campos.isEmpty())
                return fallo(QStringLiteral("El índice %1 no tiene campos").arg(indice));
            sentencias << QStringLiteral("CREATE INDEX ") + indice + QStringLiteral(" ON ") + tabla
                              + QStringLiteral(" (") + campos.join(QStringLiteral(", ")) + u')';
        }
    }
    return sentencias;
}

QString TEstructurasTablas::GetScriptTabla(const QStringList& EstructuraTabla, const fw::db::TDialect& Dialecto,
                                           const QString& Opciones, QString* Error)
{
    const QStringList sentencias = GetSentenciasTabla(EstructuraTabla, Dialecto, Opciones, Error);
    const bool variasTablas = TieneOpcionScriptEstructuras(Opciones, QStringLiteral("Tablas"));
    QString r;
    for (const QString& s : sentencias) {
        if (!r.isEmpty())
            r += variasTablas ? QStringLiteral("; ") : QStringLiteral("\r\n");
        r += s;
    }
    return r;
}

// ------------------------------------------------------- temporary tables

bool TEstructurasTablas::EsDefinicionTablaTemporal(const QString& Texto)
{
    return Texto.contains(QLatin1String("Tabla Temporal"));
}

int TEstructurasTablas::InstanciaTablaTemporal(const QString& DefinicionTablaTemporal)
{
    const QStringList lineas = LineasTexto(DefinicionTablaTemporal);
    if (lineas.isEmpty())
        return 0;
    const QString primera = lineas.first().trimmed();
    const QString prefijo = QStringLiteral("Tabla Temporal ");
    if (!primera.startsWith(prefijo))
        return 0;
    bool numero = false;
    const int n = primera.mid(prefijo.size()).trimmed().toInt(&numero);
    return numero ? n : 0;
}

QStringList TEstructurasTablas::LineasTablaTemporal(const QString& DefinicionTablaTemporal, const QString& NombreTabla)
{
    QStringList lineas = LineasTexto(DefinicionTablaTemporal);
    if (!lineas.isEmpty())
        lineas.removeFirst();
    QStringList r;
    for (const QString& linea : lineas) {
        if (linea.trimmed().isEmpty())
            continue;
        // The table name stands in the empty field 0.
        r << NombreTabla + linea.mid(linea.indexOf(u'/') < 0 ? linea.size() : linea.indexOf(u'/'));
    }
    return r;
}

QStringList TEstructurasTablas::GetSentenciasTablaTemporal(const QString& DefinicionTablaTemporal,
                                                           const QString& NombreTabla, const fw::db::TDialect& Dialecto,
                                                           QString* Error)
{
    return GetSentenciasTabla(LineasTablaTemporal(DefinicionTablaTemporal, NombreTabla), Dialecto,
                              QStringLiteral("Tabla,Indices"), Error);
}
