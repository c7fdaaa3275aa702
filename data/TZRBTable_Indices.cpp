// The keyed table's order and statements: the catalog (columns, indexes,
// primary key), the order in force, and the SELECTs every movement sends.
//
// Paging is by key. The order is completed with the primary key's remaining
// fields, so that a key names one row; a block after the rows held is
//   SELECT cols FROM T WHERE (where) AND (k1, k2) > (?, ?) ORDER BY k1, k2 LIMIT n
// and the block before them the same with "<" and DESC, read back in
// ascending order. Both engines take row values and use the index for them;
// an order with a reversed field, or a key holding a NULL, falls back to the
// expanded form (k1 > ?) OR (k1 = ? AND k2 < ?)… Every order places NULLs
// explicitly (first in ascending order), the same on both engines. Values
// are bound with their own types.
#include "data/TZRBTable_Interno.h"

#include "platform/db/DbConnection.h"
#include "platform/db/VarianteNula.h"
#include "platform/widgets/MessageService.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

using fw::dataset::TFila;
using fw::db::TColumnKind;

namespace zrbTableIndices {

const QString kDbo = QStringLiteral("dbo.");

// The statement texts a table keeps made at most.
constexpr qsizetype kSentenciasGuardadas = 8;

QStringList PartirLista(const QString& Texto)
{
    QStringList lista;
    for (const QString& p : Texto.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            lista << p.trimmed();
    return lista;
}

int IndiceDe(const QStringList& Lista, const QString& Nombre)
{
    for (int i = 0; i < Lista.size(); ++i)
        if (Lista.at(i).compare(Nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace zrbTableIndices

using namespace zrbTableIndices;

QString TZRBTableInterno::NombreSQL(const TZRBTable& T)
{
    QString nombre = T.fTableName.trimmed();
    if (nombre.startsWith(kDbo, Qt::CaseInsensitive))
        nombre = nombre.mid(kDbo.size());
    return nombre;
}

void TZRBTableInterno::PartesNombre(const TZRBTable& T, fw::db::TDbConnection& C, QString& Logica, QString& Tabla)
{
    const QString nombre = NombreSQL(T);
    const int punto = nombre.indexOf(QLatin1Char('.'));
    Logica = punto > 0 ? nombre.left(punto) : C.LogicalDatabase();
    Tabla = punto > 0 ? nombre.mid(punto + 1) : nombre;
}

void TZRBTableInterno::LeerCatalogo(TZRBTable& T)
{
    if (T.d->CatalogoLeido)
        return;
    fw::db::TDbConnection& c = Conexion(T);
    QString logica, tabla;
    PartesNombre(T, c, logica, tabla);
    // The connection keeps the catalog while the schema stands: a table
    // opened again does not read it again.
    const fw::db::TTableCatalog catalogo = c.TableCatalog(logica, tabla);
    T.d->Columnas = catalogo.Columns;
    T.d->Indices = catalogo.Indexes;
    T.d->ClavePrimaria.clear();
    for (const fw::db::TIndexInfo& indice : T.d->Indices)
        if (indice.Primary)
            T.d->ClavePrimaria = indice.Fields;
    T.d->CatalogoLeido = !T.d->Columnas.isEmpty();
    T.d->OrdenResuelto = false;
    T.d->Textos = {};
    T.d->TextosEscritura.clear();
}

// The fields of the order in force: IndexFieldNames when set last, else the
// index named by IndexName (a full name, a suffix, or the primary key).
void TZRBTableInterno::ResolverOrden(TZRBTable& T)
{
    if (T.d->OrdenResuelto)
        return;
    LeerCatalogo(T);
    TZRBTable::TPrivado& d = *T.d;
    d.CamposOrden.clear();
    if (!T.fIndexFieldNames.isEmpty()) {
        d.CamposOrden = PartirLista(T.fIndexFieldNames);
    } else {
        QString logica, tabla;
        const QString nombre = NombreSQL(T);
        tabla = nombre.mid(nombre.indexOf(QLatin1Char('.')) + 1);
        QString buscado;
        if (T.fIndexName.contains(QLatin1Char('_')))
            buscado = T.fIndexName;
        else if (!T.fIndexName.isEmpty())
            buscado = tabla + QLatin1Char('_') + T.fIndexName;
        if (buscado.isEmpty() || buscado.compare(tabla + QStringLiteral("_Clave1"), Qt::CaseInsensitive) == 0) {
            d.CamposOrden = d.ClavePrimaria;
        } else {
            for (const fw::db::TIndexInfo& indice : d.Indices)
                if (indice.Name.compare(buscado, Qt::CaseInsensitive) == 0)
                    d.CamposOrden = indice.Fields;
        }
    }
    d.CamposPaginacion = d.CamposOrden;
    for (const QString& campo : d.ClavePrimaria)
        if (IndiceDe(d.CamposPaginacion, campo) < 0)
            d.CamposPaginacion << campo;

    QStringList columnas;
    for (const fw::db::TColumnInfo& c : d.Columnas)
        columnas << c.Name;
    d.ColumnaPaginacion.clear();
    d.Descendente.clear();
    const QStringList descendentes = PartirLista(T.fDescendingFields);
    for (const QString& campo : d.CamposPaginacion) {
        const int columna = IndiceDe(columnas, campo);
        if (columna < 0)
            throw fw::dataset::TDataSetError(QStringLiteral("No se encuentra el campo '") + campo
                                             + QStringLiteral("' en la tabla ") + T.fTableName);
        d.ColumnaPaginacion << columna;
        d.Descendente << (IndiceDe(descendentes, campo) >= 0);
    }
    d.ColumnaClavePrimaria.clear();
    for (const QString& campo : d.ClavePrimaria)
        d.ColumnaClavePrimaria << IndiceDe(columnas, campo);
    d.Textos = {};
    d.OrdenResuelto = true;
}

QList<fw::dataset::TFieldDef> TZRBTableInterno::DefinicionesCampos(const TZRBTable& T)
{
    QList<fw::dataset::TFieldDef> defs;
    for (const fw::db::TColumnInfo& c : T.d->Columnas)
        defs.append(fw::dataset::TFieldDef{c.Name, c.Kind, c.Size});
    return defs;
}

bool TZRBTableInterno::TextosGuardables(const TZRBTable& T)
{
    return T.d->CatalogoLeido && T.d->OrdenResuelto;
}

QString TZRBTableInterno::ListaSeleccion(const TZRBTable& T)
{
    QStringList nombres;
    for (const fw::db::TColumnInfo& c : T.d->Columnas)
        nombres << c.Name;
    return nombres.isEmpty() ? QStringLiteral("*") : nombres.join(QLatin1Char(','));
}

// NULLs go first in ascending order and last in descending order, said
// explicitly: the engines differ when left alone (SQLite puts them first,
// PostgreSQL last), and the key conditions below rely on this placement.
QString TZRBTableInterno::Ordenacion(const TZRBTable& T, bool Ascendente)
{
    const TZRBTable::TPrivado& d = *T.d;
    if (d.CamposPaginacion.isEmpty())
        return QStringLiteral("1 ") + (Ascendente ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    QStringList partes;
    for (int i = 0; i < d.CamposPaginacion.size(); ++i) {
        const bool asc = Ascendente != d.Descendente.at(i);
        // A field that can hold no NULL keeps the plain order, so the
        // server reads it straight from its index (PostgreSQL's indexes
        // keep NULLs last: "ASC NULLS FIRST" would make it sort the table).
        const bool sinNulos = d.Columnas.at(d.ColumnaPaginacion.at(i)).NotNull
                              || IndiceDe(d.ClavePrimaria, d.CamposPaginacion.at(i)) >= 0;
        if (sinNulos)
            partes << d.CamposPaginacion.at(i) + (asc ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        else
            partes << d.CamposPaginacion.at(i)
                          + (asc ? QStringLiteral(" ASC NULLS FIRST") : QStringLiteral(" DESC NULLS LAST"));
    }
    return partes.join(QStringLiteral(", "));
}

// Every field is read in ascending order with NULLs first (a reversed field
// in the mirror of it), so a NULL is below every value. A row-value
// comparison with a NULL is unknown, so row values serve only when no value
// of the position is NULL, no field is reversed, and either the rows sought
// lie after the position (a NULL field sorts before it and is rightly left
// out) or no field can hold NULL. Otherwise the expanded form:
//   (f0 after v0) OR (f0 = v0 AND f1 after v1) OR … [OR (f0 = v0 AND … fn = vn)]
// where "= v" is "IS NULL" for a NULL value, "after" is "IS NOT NULL" after a
// NULL and "> v" after a value, and "before" is "IS NULL OR < v" before a
// value and nothing before a NULL.
QString TZRBTableInterno::CondicionClave(const TZRBTable& T, const QVariantList& Valores, const QString& Operador,
                                         QVariantList& Parametros, bool DeClase)
{
    const TZRBTable::TPrivado& d = *T.d;
    const int n = std::min<int>(Valores.size(), d.CamposPaginacion.size());
    if (n == 0)
        return QStringLiteral("(1=2)");
    const bool haciaDelante = Operador.startsWith(QLatin1Char('>'));
    const bool incluida = Operador.endsWith(QLatin1Char('='));
    // A key made ready already (FindKey's) is shared as it is, not made again.
    QVariantList valores;
    if (DeClase && Valores.size() == n) {
        valores = Valores;
    } else {
        valores.reserve(n);
        for (int i = 0; i < n; ++i)
            valores << ValorDeClase(Valores.at(i), d.Columnas.at(d.ColumnaPaginacion.at(i)).Kind);
    }

    // Whether a paging field can hold no NULL (declared so, or of the primary key).
    const auto CampoSinNulos = [&d](int I) {
        return d.Columnas.at(d.ColumnaPaginacion.at(I)).NotNull
               || IndiceDe(d.ClavePrimaria, d.CamposPaginacion.at(I)) >= 0;
    };
    bool filaDeValores = true;
    for (int i = 0; i < n; ++i)
        filaDeValores =
            filaDeValores && !d.Descendente.at(i) && !fw::db::VarianteNula(valores.at(i)) && (haciaDelante || CampoSinNulos(i));
    if (filaDeValores) {
        if (Parametros.isEmpty())
            Parametros = std::move(valores);
        else
            Parametros << valores;
        QString* guardada = nullptr;
        if (TextosGuardables(T)) {
            QVector<QString>& porCampos = T.d->Textos.Condicion[(haciaDelante ? 2 : 0) + (incluida ? 1 : 0)];
            if (porCampos.size() <= n)
                porCampos.resize(n + 1);
            guardada = &porCampos[n];
            if (!guardada->isEmpty())
                return *guardada;
        }
        QString texto;
        if (n == 1) {
            texto =
                QStringLiteral("(") + d.CamposPaginacion.first() + QLatin1Char(' ') + Operador + QStringLiteral(" ?)");
        } else {
            QStringList campos, marcas;
            for (int i = 0; i < n; ++i) {
                campos << d.CamposPaginacion.at(i);
                marcas << QStringLiteral("?");
            }
            texto = QStringLiteral("((") + campos.join(QStringLiteral(", ")) + QStringLiteral(") ") + Operador
                    + QStringLiteral(" (") + marcas.join(QStringLiteral(", ")) + QStringLiteral("))");
        }
        if (guardada)
            *guardada = texto;
        return texto;
    }
    const auto igual = [&](int j, QStringList& Partes) {
        const QString& campo = d.CamposPaginacion.at(j);
        if (fw::db::VarianteNula(valores.at(j))) {
            Partes << campo + QStringLiteral(" IS NULL");
        } else {
            Partes << campo + QStringLiteral(" = ?");
            Parametros << valores.at(j);
        }
    };
    QStringList terminos;
    for (int i = 0; i < n; ++i) {
        const bool mayor = haciaDelante != d.Descendente.at(i);
        const bool nulo = fw::db::VarianteNula(valores.at(i));
        // Nothing lies below a NULL.
        if (!mayor && nulo)
            continue;
        QStringList partes;
        for (int j = 0; j < i; ++j)
            igual(j, partes);
        const QString& campo = d.CamposPaginacion.at(i);
        if (mayor && nulo) {
            partes << campo + QStringLiteral(" IS NOT NULL");
        } else if (mayor) {
            partes << campo + QStringLiteral(" > ?");
            Parametros << valores.at(i);
        } else if (CampoSinNulos(i)) {
            partes << campo + QStringLiteral(" < ?");
            Parametros << valores.at(i);
        } else {
            partes << QStringLiteral("(") + campo + QStringLiteral(" IS NULL OR ") + campo + QStringLiteral(" < ?)");
            Parametros << valores.at(i);
        }
        terminos << QStringLiteral("(") + partes.join(QStringLiteral(" AND ")) + QStringLiteral(")");
    }
    if (incluida) {
        QStringList partes;
        for (int j = 0; j < n; ++j)
            igual(j, partes);
        terminos << QStringLiteral("(") + partes.join(QStringLiteral(" AND ")) + QStringLiteral(")");
    }
    if (terminos.isEmpty())
        return QStringLiteral("(1=2)");
    return QStringLiteral("(") + terminos.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

TSentenciaTabla TZRBTableInterno::Seleccion(const TZRBTable& T, const QString& Where, const QVariantList& Valores,
                                            bool Ascendente, int Limite)
{
    TSentenciaTabla s;
    const QString propia = T.CalculaRangoFiltro();
    if (!propia.isEmpty())
        s.Valores << T.d->ValoresRango;
    if (!Where.isEmpty()) {
        if (s.Valores.isEmpty())
            s.Valores = Valores; // shared, not copied
        else
            s.Valores << Valores;
    }
    s.Limite = std::max(Limite, 0);
    const bool guardable = TextosGuardables(T);
    TZRBTable::TPrivado::TTextosSentencia& textos = T.d->Textos;
    if (guardable)
        for (const auto& hecha : std::as_const(textos.Hechas))
            if (hecha.Ascendente == Ascendente && hecha.Limite == Limite && hecha.Where == Where
                && hecha.Propia == propia) {
                s.Sql = hecha.Sql;
                return s;
            }

    QString cabecera = guardable ? textos.Cabecera : QString();
    if (cabecera.isEmpty())
        cabecera = QStringLiteral("SELECT ") + ListaSeleccion(T) + QStringLiteral(" FROM ") + NombreSQL(T);
    QString orden = guardable ? textos.Orden[Ascendente ? 1 : 0] : QString();
    if (orden.isEmpty())
        orden = QStringLiteral(" ORDER BY ") + Ordenacion(T, Ascendente);
    s.Sql = cabecera;
    QStringList condiciones;
    if (!propia.isEmpty())
        condiciones << propia;
    if (!Where.isEmpty())
        condiciones << Where;
    if (!condiciones.isEmpty())
        s.Sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    s.Sql += orden;
    if (Limite > 0)
        s.Sql += Conexion(T).Dialect().LimitClause(Limite);
    if (guardable) {
        textos.Cabecera = cabecera;
        textos.Orden[Ascendente ? 1 : 0] = orden;
        // A few shapes serve every move (first, last, next, previous, a
        // key); a table whose range or filter keeps changing starts again.
        if (textos.Hechas.size() >= zrbTableIndices::kSentenciasGuardadas)
            textos.Hechas.clear();
        textos.Hechas.append({propia, Where, s.Sql, Ascendente, Limite});
    }
    return s;
}

void TZRBTableInterno::Traza(TZRBTable& T, const TSentenciaTabla& S)
{
    if (!T.Traza)
        return;
    QStringList valores;
    for (const QVariant& v : S.Valores)
        valores << v.toString();
    T.SentenciasEnviadas << S.Sql
                                + (valores.isEmpty()
                                       ? QString()
                                       : QStringLiteral(" [") + valores.join(QStringLiteral(", ")) + QLatin1Char(']'));
}

namespace zrbTableIndices {

// How a value read from the engine becomes the field's value, decided once
// per statement from the column's kind (not once per value).
enum class TLecturaColumna : unsigned char { Texto, Real, Entero, EnteroLargo, Otro };

TLecturaColumna LecturaDeColumna(TColumnKind Tipo)
{
    switch (Tipo) {
    case TColumnKind::Text:
    case TColumnKind::Memo:
        return TLecturaColumna::Texto;
    case TColumnKind::Decimal:
    case TColumnKind::Float:
        return TLecturaColumna::Real;
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
        return TLecturaColumna::Entero;
    case TColumnKind::BigInt:
        return TLecturaColumna::EnteroLargo;
    default:
        return TLecturaColumna::Otro;
    }
}

// The cell the session writes a column's values into as they are.
fw::db::TClaseCelda TomaDeLectura(TLecturaColumna Lectura)
{
    switch (Lectura) {
    case TLecturaColumna::Texto:
        return fw::db::TClaseCelda::Texto;
    case TLecturaColumna::Real:
        return fw::db::TClaseCelda::Real;
    case TLecturaColumna::Entero:
        return fw::db::TClaseCelda::Entero;
    case TLecturaColumna::EnteroLargo:
        return fw::db::TClaseCelda::EnteroLargo;
    case TLecturaColumna::Otro:
        break;
    }
    return fw::db::TClaseCelda::Nulo;
}

} // namespace zrbTableIndices

fw::dataset::TAlmacenFilas TZRBTableInterno::Leer(TZRBTable& T, const TSentenciaTabla& S, bool Escritura)
{
    Traza(T, S);
    fw::dataset::TAlmacenFilas filas;
    // What the table reads may replace the rows held: the rows written by
    // statement since are not taken over them (the take reads).
    if (!Escritura) {
        T.d->Escritas.Valida = false;
        T.d->PrimeroSinLeer = false;
    }
    if (T.Mostrar0Percent && !Escritura)
        return filas;
    fw::db::TDbConnection& c = Conexion(T);
    fw::db::TDbError error;
    const QList<fw::db::TColumnInfo>& columnas = T.d->Columnas;
    const int n = static_cast<int>(columnas.size());
    const fw::db::TDialect& dialecto = c.Dialect();
    // The key's first number column, the one a search among the rows held
    // walks (numbers go first, PrepararClave), kept beside each row's
    // reference.
    for (const int columna : std::as_const(T.d->ColumnaPaginacion)) {
        const TLecturaColumna l =
            columna >= 0 && columna < n ? LecturaDeColumna(columnas.at(columna).Kind) : TLecturaColumna::Otro;
        if (l == TLecturaColumna::Entero || l == TLecturaColumna::EnteroLargo || l == TLecturaColumna::Real) {
            filas.FijarColumnaClave(columna);
            break;
        }
    }
    filas.EmpezarBloque(n, S.Limite);
    QVarLengthArray<TLecturaColumna, 32> lecturas;
    for (const fw::db::TColumnInfo& columna : columnas)
        lecturas.append(LecturaDeColumna(columna.Kind));
    // The date-times read from texts (SQLite keeps them as text), by their
    // text, for each date or time column: per statement, or, read forward,
    // for the table's whole pass (TPrivado::FechasLeidas).
    using TFechaLeida = TFechaLeidaTabla;
    using TFechasLeidas = TFechasLeidasTabla;
    constexpr qsizetype kFechasLeidasMaximo = 4096;
    const auto esFecha = [](const fw::db::TColumnInfo& C) {
        return C.Kind == TColumnKind::DateTime || C.Kind == TColumnKind::Time;
    };
    std::vector<std::unique_ptr<TFechasLeidas>> fechasSentencia;
    std::vector<std::unique_ptr<TFechasLeidas>>& fechas =
        T.LecturaHaciaAdelante ? T.d->FechasLeidas : fechasSentencia;
    if (fechas.size() != static_cast<size_t>(n)) {
        fechas.clear();
        if (std::any_of(columnas.cbegin(), columnas.cend(), esFecha)) {
            fechas.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                if (esFecha(columnas.at(i)))
                    fechas[static_cast<size_t>(i)] = std::make_unique<TFechasLeidas>();
        }
    }
    // A value the engine gives in the field's own type goes into the rows
    // held as it is (texts as their UTF-8 bytes, made QString only when a
    // row is shown); anything else through the dialect, as a QVariant.
    auto valorGeneral = [&](const QVariant& v, int i) {
        if (v.isNull()) {
            return; // the cell is null already
        }
        const int leido = v.typeId();
        switch (lecturas[i]) {
        case TLecturaColumna::Texto:
            if (leido == QMetaType::QString && !static_cast<const QString*>(v.constData())->isNull()) {
                filas.PonerValor(i, v);
                return;
            }
            break;
        case TLecturaColumna::Real:
            if (leido == QMetaType::Double) {
                filas.PonerReal(i, *static_cast<const double*>(v.constData()));
                return;
            }
            filas.PonerValor(i, dialecto.FromDb(v, columnas.at(i).Kind).toDouble());
            return;
        case TLecturaColumna::Entero:
            if (leido == QMetaType::Int) {
                filas.PonerEntero(i, *static_cast<const int*>(v.constData()));
                return;
            }
            if (leido == QMetaType::LongLong) {
                // Narrowed as QVariant::toInt narrows it.
                filas.PonerEntero(i, static_cast<int>(*static_cast<const qlonglong*>(v.constData())));
                return;
            }
            break;
        case TLecturaColumna::EnteroLargo:
            if (leido == QMetaType::LongLong) {
                filas.PonerEnteroLargo(i, *static_cast<const qlonglong*>(v.constData()));
                return;
            }
            break;
        case TLecturaColumna::Otro:
            break;
        }
        filas.PonerValor(i, dialecto.FromDb(v, columnas.at(i).Kind));
    };
    using TClaseCruda = fw::db::TRawValue::TKind;
    // A value the session does not write into its cell as it is: a date
    // read from a text, a value of another kind than its column's.
    const auto otro = [&](int i, const fw::db::TRawValue& v) {
        switch (v.Kind) {
        case TClaseCruda::Null:
            return; // the cell is null already
        case TClaseCruda::Text:
            if (lecturas[i] == TLecturaColumna::Texto) {
                filas.PonerTexto(i, v.Text, v.Bytes);
                return;
            }
            if (!fechas.empty() && fechas[static_cast<size_t>(i)] && v.Bytes > 0) {
                // A date column repeats few texts: each is read
                // into its date-time once per statement.
                TFechasLeidas& leidas = *fechas[static_cast<size_t>(i)];
                const auto anadir = [&](const TFechaLeida& F) {
                    if (F.Tipada)
                        filas.PonerFechaHora(i, F.Dia, F.Ms);
                    else
                        filas.PonerValor(i, F.Valor);
                };
                const auto hallada = leidas.constFind(QByteArray::fromRawData(v.Text, v.Bytes));
                if (hallada != leidas.cend()) {
                    anadir(*hallada);
                    return;
                }
                TFechaLeida fecha;
                fecha.Valor = dialecto.FromDb(QVariant(QString::fromUtf8(v.Text, v.Bytes)), columnas.at(i).Kind);
                if (columnas.at(i).Kind == TColumnKind::DateTime && fecha.Valor.typeId() == QMetaType::QDateTime) {
                    const QDateTime* fh = static_cast<const QDateTime*>(fecha.Valor.constData());
                    if (fh->isValid() && fh->timeSpec() == Qt::LocalTime) {
                        fecha.Dia = fh->date().toJulianDay();
                        fecha.Ms = fh->time().msecsSinceStartOfDay();
                        // Made again from its day and time it must be
                        // the same value (a time skipped by a change
                        // of the clock was moved already).
                        fecha.Tipada =
                            QDateTime(QDate::fromJulianDay(fecha.Dia), QTime::fromMSecsSinceStartOfDay(fecha.Ms))
                            == *fh;
                    }
                }
                if (leidas.size() < kFechasLeidasMaximo)
                    leidas.insert(QByteArray(v.Text, v.Bytes), fecha);
                anadir(fecha);
                return;
            }
            valorGeneral(v.Bytes > 0 ? QVariant(QString::fromUtf8(v.Text, v.Bytes)) : QVariant(QString(QLatin1String(""))),
                         i);
            return;
        case TClaseCruda::Integer:
            if (lecturas[i] == TLecturaColumna::Entero) {
                filas.PonerEntero(i, static_cast<int>(v.Integer));
                return;
            }
            if (lecturas[i] == TLecturaColumna::EnteroLargo) {
                filas.PonerEnteroLargo(i, v.Integer);
                return;
            }
            if (lecturas[i] == TLecturaColumna::Real) {
                // SQLite keeps a whole amount of a NUMERIC column (and
                // its default 0) as an integer: the field's double, as
                // the dialect would make it.
                filas.PonerReal(i, static_cast<double>(v.Integer));
                return;
            }
            valorGeneral(QVariant(v.Integer), i);
            return;
        case TClaseCruda::Real:
            if (lecturas[i] == TLecturaColumna::Real) {
                filas.PonerReal(i, v.Real);
                return;
            }
            valorGeneral(QVariant(v.Real), i);
            return;
        case TClaseCruda::Other:
            valorGeneral(v.Value ? *v.Value : QVariant(), i);
            return;
        }
    };
    // The same few texts come back on every move (only the key values
    // change): the connection keeps them prepared and the session writes
    // each row's values straight into the rows held, one pass over the
    // result; a number, a text of a text column go into their cells as they
    // are, anything else through otro. A condition the user wrote runs under
    // its time limit.
    QVarLengthArray<fw::db::TClaseCelda, 32> tomas;
    for (const TLecturaColumna l : lecturas)
        tomas.append(TomaDeLectura(l));
    struct TDestino final : fw::dataset::TAlmacenFilas::TDestino {
        TDestino(fw::dataset::TAlmacenFilas& Filas, int N, const fw::db::TClaseCelda* Tomas,
                 const decltype(otro)& Otro)
            : fw::dataset::TAlmacenFilas::TDestino(Filas, N, Tomas), otro_(Otro)
        {
        }
        void Valor(int Columna, const fw::db::TRawValue& Valor) override { otro_(Columna, Valor); }
        const decltype(otro)& otro_;
    } destino(filas, n, tomas.constData(), otro);
    const auto leer = [&] { return c.ReadRawRowsInto(S.Sql, S.Valores, destino, &error); };
    const bool ok = Escritura ? leer() : c.RunWithTimeLimit(TiempoLimite(T), [&leer] { return leer(); });
    if (!ok) {
        if (!error.IsError())
            error = c.LastError();
        throw fw::db::TDbException(error);
    }
    return filas;
}

QVariant TZRBTableInterno::ValorDeClase(const QVariant& V, TColumnKind Clase)
{
    if (fw::db::VarianteNula(V))
        return QVariant();
    // A value of its column's kind already (a key made ready before) is
    // what the conversion below would give. (Its type asked once: each ask
    // is a call into Qt.)
    const int tipo = V.typeId();
    switch (Clase) {
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
    case TColumnKind::BigInt:
        if (tipo == QMetaType::LongLong)
            return V;
        // A whole number given as int (the usual key value): what toLongLong
        // gives, without Qt's conversion.
        if (tipo == QMetaType::Int)
            return QVariant(static_cast<qlonglong>(*static_cast<const int*>(V.constData())));
        break;
    case TColumnKind::Decimal:
    case TColumnKind::Float:
        if (tipo == QMetaType::Double)
            return V;
        break;
    case TColumnKind::Text:
    case TColumnKind::Memo:
        if (tipo == QMetaType::QString && !static_cast<const QString*>(V.constData())->isNull())
            return V;
        break;
    default:
        break;
    }
    switch (Clase) {
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
    case TColumnKind::BigInt: {
        bool ok = false;
        const qlonglong n =
            V.typeId() == QMetaType::QString ? V.toString().trimmed().toLongLong(&ok) : V.toLongLong(&ok);
        return ok ? QVariant(n) : V;
    }
    case TColumnKind::Decimal:
    case TColumnKind::Float: {
        bool ok = false;
        QString texto = V.toString().trimmed();
        if (V.typeId() == QMetaType::QString)
            texto.replace(QLatin1Char(','), QLatin1Char('.'));
        const double x = V.typeId() == QMetaType::QString ? texto.toDouble(&ok) : V.toDouble(&ok);
        return ok ? QVariant(x) : V;
    }
    case TColumnKind::Text:
    case TColumnKind::Memo: {
        // An empty text key is the text "", never NULL: a null QString would
        // be bound as NULL on one engine and as "" on the other.
        const QString texto = V.toString();
        return texto.isNull() ? QVariant(QStringLiteral("")) : (V.typeId() == QMetaType::QString ? V : QVariant(texto));
    }
    default:
        return V;
    }
}

int TZRBTableInterno::TamanoBloque(const QString& Texto)
{
    // Plain digits (how the forms write a block's size) read in place;
    // anything else as toInt reads it.
    if (!Texto.isEmpty() && Texto.size() <= 9) {
        int n = 0;
        bool digitos = true;
        for (const QChar c : Texto) {
            if (c < u'0' || c > u'9') {
                digitos = false;
                break;
            }
            n = n * 10 + (c.unicode() - u'0');
        }
        if (digitos)
            return n > 0 ? n : 50;
    }
    const int n = Texto.trimmed().toInt();
    return n > 0 ? n : 50;
}

void TZRBTableInterno::EscribirTamanoBloque(TZRBTable& T, int N)
{
    char texto[16];
    const char* fin = std::to_chars(texto, texto + sizeof texto, N).ptr;
    const QLatin1String escrito(texto, fin - texto);
    // Most moves read blocks of the size written already.
    if (T.fNumRegistrosBloque != escrito)
        T.fNumRegistrosBloque = QString::number(N);
}

bool TZRBTableInterno::ModoCompleto(const TZRBTable& T)
{
    if (T.d->CamposPaginacion.isEmpty())
        return true;
    // A grid that selects several rows holds every row.
    const TZRBEnlaceDataSource* enlace = Enlace(T);
    if (enlace && enlace->RejillaVisible() && enlace->RejillaMultiSeleccion())
        return true;
    // Read forward, a key closed by the primary key names each row: the
    // blocks read by key give every row once, in order, without holding
    // them all.
    if (T.LecturaHaciaAdelante && !T.d->ClavePrimaria.isEmpty())
        return false;
    return T.Mostrar100Percent;
}

QVariantList TZRBTableInterno::ClaveDeFila(const TZRBTable& T, const TFila& Fila)
{
    QVariantList clave;
    for (int columna : T.d->ColumnaPaginacion)
        clave << Fila.value(columna);
    return clave;
}

QVariantList TZRBTableInterno::ClaveDeFila(const TZRBTable& T, const fw::dataset::TAlmacenFilas& Filas, int Indice)
{
    QVariantList clave;
    clave.reserve(T.d->ColumnaPaginacion.size());
    for (int columna : T.d->ColumnaPaginacion)
        clave << Filas.Valor(Indice, columna);
    return clave;
}

QVariantList TZRBTableInterno::ClaveDeClase(const TZRBTable& T, const QVariantList& Clave)
{
    QVariantList r;
    const int n = std::min<int>(Clave.size(), T.d->ColumnaPaginacion.size());
    r.reserve(n);
    for (int i = 0; i < n; ++i)
        r << ValorDeClase(Clave.at(i), T.d->Columnas.at(T.d->ColumnaPaginacion.at(i)).Kind);
    return r;
}

// The first N key values of the row equal the given ones: texts trimmed and
// without regard to case (as the server's collation compares them), the
// rest by value.
bool TZRBTableInterno::MismaClave(const TZRBTable& T, const TFila& Fila, const QVariantList& Clave, int N)
{
    return MismaClaveDeClase(T, Fila, ClaveDeClase(T, Clave), N);
}

namespace zrbTableIndices {

// Two texts equal without regard to case, as QStringView::compare with
// Qt::CaseInsensitive tells, with plain ASCII compared in place (the usual key
// text) and only what lies beyond it handed to Qt's case folding.
bool MismoTextoSinCaso(QStringView X, QStringView Y)
{
    if (X.size() != Y.size())
        return X.compare(Y, Qt::CaseInsensitive) == 0;
    for (qsizetype k = 0; k < X.size(); ++k) {
        const char16_t a = X[k].unicode();
        const char16_t b = Y[k].unicode();
        if (a == b)
            continue;
        if (a >= 0x80 || b >= 0x80)
            return X.sliced(k).compare(Y.sliced(k), Qt::CaseInsensitive) == 0;
        const auto menor = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (menor(a) != menor(b))
            return false;
    }
    return true;
}

} // namespace zrbTableIndices

namespace zrbTableIndices {

// A value of a row held against a key value (both in the column's kind).
bool MismoValorClave(const QList<fw::db::TColumnInfo>& Columnas, int Columna, const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    const TColumnKind tipo = Columnas.at(Columna).Kind;
    if (tipo == TColumnKind::Text || tipo == TColumnKind::Memo) {
        // Compared in place when both are texts already (the usual case).
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
            const QStringView x = QStringView(*static_cast<const QString*>(a.constData())).trimmed();
            const QStringView y = QStringView(*static_cast<const QString*>(b.constData())).trimmed();
            return MismoTextoSinCaso(x, y);
        }
        return a.toString().trimmed().compare(b.toString().trimmed(), Qt::CaseInsensitive) == 0;
    }
    if (tipo == TColumnKind::DateTime || tipo == TColumnKind::Time)
        return a.toDateTime() == b.toDateTime() || a.toString() == b.toString();
    return a.toDouble() == b.toDouble();
}

} // namespace zrbTableIndices

bool TZRBTableInterno::MismaClaveDeClase(const TZRBTable& T, const TFila& Fila, const QVariantList& Clave, int N)
{
    static const QVariant kNulo;
    const TZRBTable::TPrivado& d = *T.d;
    for (int i = 0; i < N && i < d.ColumnaPaginacion.size(); ++i) {
        const int columna = d.ColumnaPaginacion.at(i);
        const QVariant& a = columna >= 0 && columna < Fila.size() ? Fila.at(columna) : kNulo;
        const QVariant& b = i < Clave.size() ? Clave.at(i) : kNulo;
        if (!zrbTableIndices::MismoValorClave(d.Columnas, columna, a, b))
            return false;
    }
    return true;
}

namespace zrbTableIndices {

enum class TComparacionEnSitio { Igual, Distinto, NoSabe };

constexpr bool EsBlancoAscii(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr unsigned char MinusculaAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// Written into v (a default one): the key's values are made ready in
// place, never copied.
void PrepararBuscado(TColumnKind Tipo, const QVariant& Buscado, TValorBuscado& v)
{
    if (fw::db::VarianteNula(Buscado))
        return;
    if (Tipo == TColumnKind::Text || Tipo == TColumnKind::Memo) {
        if (Buscado.typeId() != QMetaType::QString)
            return;
        // Trimmed of ASCII blanks by hand: a blank beyond ASCII left at
        // either end stops the preparation below, as any such character
        // does, and the key is compared as Qt trims and folds it.
        QStringView y(*static_cast<const QString*>(Buscado.constData()));
        while (!y.isEmpty() && y.front().unicode() < 0x80 && EsBlancoAscii(static_cast<unsigned char>(y.front().unicode())))
            y = y.sliced(1);
        while (!y.isEmpty() && y.back().unicode() < 0x80 && EsBlancoAscii(static_cast<unsigned char>(y.back().unicode())))
            y.chop(1);
        v.Minusculas.resize(y.size());
        for (qsizetype k = 0; k < y.size(); ++k) {
            const char16_t c = y[k].unicode();
            if (c >= 0x80) {
                v.Minusculas.clear();
                return;
            }
            v.Minusculas[k] = static_cast<char>(MinusculaAscii(static_cast<unsigned char>(c)));
        }
        v.Clase = TValorBuscado::TClase::Texto;
        return;
    }
    if (Tipo == TColumnKind::DateTime || Tipo == TColumnKind::Time)
        return;
    v.Clase = TValorBuscado::TClase::Numero;
    // A key made ready holds a whole number or a real: read as toDouble
    // reads it, without Qt's conversion.
    switch (Buscado.typeId()) {
    case QMetaType::LongLong:
        v.Numero = static_cast<double>(*static_cast<const qlonglong*>(Buscado.constData()));
        break;
    case QMetaType::Int:
        v.Numero = *static_cast<const int*>(Buscado.constData());
        break;
    case QMetaType::Double:
        v.Numero = *static_cast<const double*>(Buscado.constData());
        break;
    default:
        v.Numero = Buscado.toDouble();
        break;
    }
}

// A held cell against a prepared key value, without making a QVariant of
// the cell: plain ASCII texts trimmed and compared without case, numbers by
// value, as MismoValorClave decides. Anything else (nulls, dates, texts
// beyond ASCII, which Qt's case folding may match to ASCII) is left to it.
inline TComparacionEnSitio CompararEnSitio(const fw::dataset::TAlmacenFilas& Filas, int Indice, int Columna,
                                           const TValorBuscado& Buscado)
{
    switch (Buscado.Clase) {
    case TValorBuscado::TClase::Otro:
        return TComparacionEnSitio::NoSabe;
    case TValorBuscado::TClase::Numero: {
        double a = 0;
        if (!Filas.NumeroEnSitio(Indice, Columna, a))
            return TComparacionEnSitio::NoSabe;
        return a == Buscado.Numero ? TComparacionEnSitio::Igual : TComparacionEnSitio::Distinto;
    }
    case TValorBuscado::TClase::Texto:
        break;
    }
    const char* utf8 = nullptr;
    int bytes = 0;
    if (!Filas.TextoEnSitio(Indice, Columna, utf8, bytes))
        return TComparacionEnSitio::NoSabe;
    const auto* t = reinterpret_cast<const unsigned char*>(utf8);
    int ini = 0, fin = bytes;
    while (ini < fin && EsBlancoAscii(t[ini]))
        ++ini;
    while (fin > ini && EsBlancoAscii(t[fin - 1]))
        --fin;
    const auto* y = reinterpret_cast<const unsigned char*>(Buscado.Minusculas.constData());
    if (fin - ini != Buscado.Minusculas.size()) {
        for (int k = ini; k < fin; ++k)
            if (t[k] >= 0x80)
                return TComparacionEnSitio::NoSabe;
        return TComparacionEnSitio::Distinto;
    }
    // Up to the first byte beyond ASCII, positions are characters: a
    // difference there is final.
    for (int k = ini; k < fin; ++k) {
        if (t[k] >= 0x80)
            return TComparacionEnSitio::NoSabe;
        if (MinusculaAscii(t[k]) != y[k - ini])
            return TComparacionEnSitio::Distinto;
    }
    return TComparacionEnSitio::Igual;
}

} // namespace zrbTableIndices

bool TZRBTableInterno::MismaClaveDeClase(const TZRBTable& T, const fw::dataset::TAlmacenFilas& Filas, int Indice,
                                         const QVariantList& Clave, int N)
{
    if (Indice >= 0 && Indice < Filas.size())
        return PrimeraFilaConClave(T, Filas, Clave, N, Indice, 1) == Indice;
    // No such row: every value reads as null.
    static const QVariant kNulo;
    const TZRBTable::TPrivado& d = *T.d;
    for (int i = 0; i < N && i < d.ColumnaPaginacion.size(); ++i)
        if (!zrbTableIndices::MismoValorClave(d.Columnas, d.ColumnaPaginacion.at(i), kNulo,
                                              i < Clave.size() ? Clave.at(i) : kNulo))
            return false;
    return true;
}

void TZRBTableInterno::PrepararClave(const TZRBTable& T, const QVariantList& Clave, int N, TClaveBuscada& Salida)
{
    static const QVariant kNulo;
    const TZRBTable::TPrivado& d = *T.d;
    const int campos = std::min<int>(N, d.ColumnaPaginacion.size());
    // Each field's value made ready where it stays (no copy of its text).
    Salida.Campos.resize(std::max(campos, 0));
    for (int i = 0; i < campos; ++i) {
        const int columna = d.ColumnaPaginacion.at(i);
        const QVariant& b = i < Clave.size() ? Clave.at(i) : kNulo;
        const TColumnKind tipo =
            columna >= 0 && columna < d.Columnas.size() ? d.Columnas.at(columna).Kind : TColumnKind::Unknown;
        TClaveBuscada::TCampo& c = Salida.Campos[i];
        c.Columna = columna;
        c.Valor = &b;
        zrbTableIndices::PrepararBuscado(tipo, b, c.Preparado);
    }
    // A row is the one sought only when every field matches, so the order
    // they are compared in changes nothing but the work: numbers, a compare
    // of two doubles, go before texts, which are walked byte by byte (in a
    // key of a series and a number, the number tells most held rows apart).
    Salida.Orden.clear();
    for (int i = 0; i < campos; ++i)
        if (Salida.Campos[i].Preparado.Clase == zrbTableIndices::TValorBuscado::TClase::Numero)
            Salida.Orden.append(i);
    for (int i = 0; i < campos; ++i)
        if (Salida.Campos[i].Preparado.Clase != zrbTableIndices::TValorBuscado::TClase::Numero)
            Salida.Orden.append(i);
}

int TZRBTableInterno::PrimeraFilaConClave(const TZRBTable& T, const fw::dataset::TAlmacenFilas& Filas,
                                          const QVariantList& Clave, int N, int Desde, int Cuantas)
{
    TClaveBuscada preparada;
    PrepararClave(T, Clave, N, preparada);
    return PrimeraFilaConClave(T, Filas, preparada, Desde, Cuantas);
}

int TZRBTableInterno::PrimeraFilaConClave(const TZRBTable& T, const fw::dataset::TAlmacenFilas& Filas,
                                          const TClaveBuscada& Clave, int Desde, int Cuantas)
{
    const TZRBTable::TPrivado& d = *T.d;
    const int n = static_cast<int>(Filas.size());
    // With a number first, the rows whose number differs are passed over by
    // walking that column of the rows held; the others are looked at whole.
    const TClaveBuscada::TCampo* primero = Clave.Orden.isEmpty() ? nullptr : &Clave.Campos[Clave.Orden.at(0)];
    const bool numeroPrimero =
        primero && primero->Preparado.Clase == zrbTableIndices::TValorBuscado::TClase::Numero;
    for (int k = 0; k < Cuantas && k < n; ++k) {
        int fila = Desde + k < n ? Desde + k : Desde + k - n;
        if (numeroPrimero) {
            // Up to the end of the rows held, or of the rows asked for.
            const int hasta = fila + std::min(Cuantas - k, n - fila);
            const int hallada = Filas.PrimeraNoDistinta(fila, hasta, primero->Columna, primero->Preparado.Numero);
            k += hallada - fila;
            if (hallada == hasta) {
                --k; // the loop goes on from the row after the walk
                continue;
            }
            fila = hallada;
        }
        bool igual = true;
        for (const int campo : Clave.Orden) {
            const TClaveBuscada::TCampo& c = Clave.Campos[campo];
            const auto r = zrbTableIndices::CompararEnSitio(Filas, fila, c.Columna, c.Preparado);
            if (r == zrbTableIndices::TComparacionEnSitio::Igual)
                continue;
            if (r == zrbTableIndices::TComparacionEnSitio::NoSabe
                && zrbTableIndices::MismoValorClave(d.Columnas, c.Columna, Filas.Valor(fila, c.Columna), *c.Valor))
                continue;
            igual = false;
            break;
        }
        if (igual)
            return fila;
    }
    return -1;
}

bool TZRBTableInterno::MismaClave(const TZRBTable& T, const fw::dataset::TAlmacenFilas& Filas, int Indice,
                                  const QVariantList& Clave, int N)
{
    return MismaClaveDeClase(T, Filas, Indice, ClaveDeClase(T, Clave), N);
}

// ---- Order changes ----

void TZRBTable::SetTableName(const QString& Valor)
{
    if (Valor == fTableName)
        return;
    fTableName = Valor;
    d->CatalogoLeido = false;
    d->OrdenResuelto = false;
    fIndexName.clear();
}

// The rows held follow the new order from its first block.
void TZRBTableInterno::OrdenCambiado(TZRBTable& T, const QStringList& Antes)
{
    T.d->OrdenResuelto = false;
    if (!T.Active())
        return;
    ResolverOrden(T);
    if (T.d->CamposOrden == Antes)
        return;
    if (!T.fRange.isEmpty())
        T.CancelRange();
    else
        T.First();
}

void TZRBTable::SetIndexName(const QString& Valor)
{
    if (Valor.isEmpty() && fIndexName.isEmpty() && !fIndexFieldNames.isEmpty())
        return;
    const QStringList antes = d->CamposOrden;
    fIndexName = Valor;
    fIndexFieldNames.clear();
    TZRBTableInterno::OrdenCambiado(*this, antes);
}

void TZRBTable::SetIndexFieldNames(const QString& Valor)
{
    if (Valor.isEmpty() && fIndexFieldNames.isEmpty() && !fIndexName.isEmpty())
        return;
    const QStringList antes = d->CamposOrden;
    fIndexFieldNames = Valor;
    TZRBTableInterno::OrdenCambiado(*this, antes);
}

void TZRBTable::SetDescendingFields(const QString& Valor)
{
    if (Valor == fDescendingFields)
        return;
    fDescendingFields = Valor;
    d->OrdenResuelto = false;
    if (Active())
        First();
}

QStringList TZRBTable::NombresCamposIndice() const
{
    try {
        TZRBTableInterno::ResolverOrden(const_cast<TZRBTable&>(*this));
    } catch (const std::exception&) {
        return {};
    }
    return d->CamposOrden;
}

int TZRBTable::IndexFieldCount() const
{
    return static_cast<int>(NombresCamposIndice().size());
}

QStringList TZRBTable::ListaCamposIndices() const
{
    try {
        TZRBTableInterno::LeerCatalogo(const_cast<TZRBTable&>(*this));
    } catch (const std::exception&) {
        return {};
    }
    QStringList lineas;
    for (const fw::db::TIndexInfo& indice : d->Indices)
        lineas << indice.Name + QLatin1Char('=') + indice.Fields.join(QLatin1Char('|'));
    return lineas;
}

bool TZRBTable::EsIndiceUnico() const
{
    const QStringList orden = NombresCamposIndice();
    if (d->ClavePrimaria.isEmpty())
        return false;
    for (const QString& campo : d->ClavePrimaria)
        if (IndiceDe(orden, campo) < 0)
            return false;
    return true;
}
